/*
 * Keeps a copied icon for each registered object and moves the copies over the map in every GUI
 * pass. Records hold references to both the copy and its owner, so either may vanish first;
 * BeginGui drops such records before it uses the rest. Views add and remove themselves, and the
 * icons follow one that is live with an enabled camera, or are hidden when there is none.
 */
#include "engine/app/MinimapIcons.h"

#include "engine/app/MinimapView.h"
#include "engine/render/Camera.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiRect.h"

#include <algorithm>

namespace nf {

void MinimapIcons::Register(SceneObject& owner, const UiImage* image) {
    MinimapIcons& self = Of(owner.world());
    SceneObject& icon = owner.world().CreateObject("MapIcon " + owner.name, &self.IconRoot());
    auto& rect = icon.AddComponent<UiRect>();
    // Both anchors sit on one corner and the pivot in the middle, so the position set in BeginGui
    // is the icon's centre.
    rect.anchorMin = rect.anchorMax = {0, 0};
    rect.pivot = {0.5f, 0.5f};
    rect.size = {kDefaultIconSize, kDefaultIconSize};
    auto& copy = icon.AddComponent<UiImage>();
    if (image) {
        copy.sprite = image->sprite;
        copy.color = image->color;
        copy.fillAmount = image->fillAmount;
        if (const UiRect* r = image->GetComponent<UiRect>()) rect.size = r->size;
    }
    icon.SetActive(false); // shown once placed
    self.records_.push_back({MakeRef(&copy), MakeRef(&owner)});
}

void MinimapIcons::Remove(SceneObject& owner) {
    // Looks the service up without creating it: where no registry exists there is nothing to
    // remove.
    if (auto* self = owner.world().service<MinimapIcons>()) self->Drop(owner);
}

void MinimapIcons::Drop(SceneObject& owner) {
    std::erase_if(records_, [&](const MapObject& r) {
        if (r.owner.get() != &owner) return false;
        if (UiImage* icon = r.icon.get()) {
            icon->object().SetActive(false); // gone from this frame's picture at once
            world_.Destroy(icon->object());
        }
        return true;
    });
}

void MinimapIcons::OnObjectDestroyed(SceneObject& o) {
    Drop(o);
}

void MinimapIcons::OnClear() {
    records_.clear();
    views_.clear();
    // With the root reference reset, the next Register builds a new canvas through IconRoot.
    root_ = {};
}

void MinimapIcons::AddView(MinimapView* v) {
    views_.push_back(MakeRef(v));
}

void MinimapIcons::RemoveView(MinimapView* v) {
    // References whose view is already gone are swept out along with the one asked for.
    std::erase_if(views_, [&](const Ref<MinimapView>& r) { return r.get() == v || !r.get(); });
}

// Created on first use, and again if the old root has been destroyed.
SceneObject& MinimapIcons::IconRoot() {
    if (SceneObject* r = root_.get()) return *r;
    SceneObject& r = world_.CreateObject("MinimapIcons");
    auto& canvas = r.AddComponent<Canvas>();
    canvas.scaleWithScreen = false; // icons are placed in GUI units
    root_ = MakeRef(&r);
    return r;
}

void MinimapIcons::BeginGui() {
    // Records whose copy went with a scene change are stale.
    std::erase_if(records_, [](const MapObject& r) { return !r.icon.get() || !r.owner.get(); });
    if (records_.empty()) return;
    MinimapView* view = nullptr;
    // No break here: when several views qualify, the one added last wins.
    for (const auto& v : views_)
        if (MinimapView* m = v.get(); m && m->IsLive() && m->camera() && m->camera()->enabled()) view = m;
    const Screen& screen = world_.screen();
    for (const MapObject& r : records_) {
        UiImage* icon = r.icon.get();
        SceneObject* owner = r.owner.get();
        SceneObject& io = icon->object();
        // A hidden icon keeps its record, so it returns once the owner is active and a view is
        // available.
        if (!view || !owner->ActiveInHierarchy()) {
            io.SetActive(false);
            continue;
        }
        const Camera& cam = *view->camera();
        const PixelRect map = cam.GetPixelRect(); // bottom-left origin
        const Vec3 s = cam.WorldToScreenPoint(owner->Position());
        // Capped at half the shorter side so the lower clamp bound cannot pass the upper one,
        // which std::clamp forbids. On a 100 by 60 map an inset of 40 becomes 30, pinning y to the
        // middle.
        const float inset = std::min(view->iconInset, 0.5f * std::min(map.width, map.height));
        const float x = std::clamp(s.x, map.x + inset, map.x + map.width - inset);
        const float y = std::clamp(s.y, map.y + inset, map.y + map.height - inset);
        // The camera's y counts up from the bottom and the rectangle's down from the top: on a
        // screen 720 high, y 700 becomes 20.
        if (auto* rect = io.GetComponent<UiRect>()) rect->position = {x, float(screen.height) - y};
        io.SetActive(true);
    }
}

} // namespace nf
