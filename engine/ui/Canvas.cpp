/*
 * Lays out the UI objects under a canvas and turns them into draws, button areas, focus entries
 * and clicked calls for the GUI service. A canvas joins the service when enabled and leaves it
 * when disabled. Collect starts from the screen in canvas units and walks the tree depth first,
 * passing each object's rectangle down as the parent rectangle of its children. Rectangles stay in
 * canvas units during layout and are multiplied by ScaleFactor only for output. PixelRect reaches
 * the same rectangle for a single object by replaying its chain of parents.
 */
#include "engine/ui/Canvas.h"

#include "engine/scene/SceneObject.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/scene/World.h"
#include "engine/ui/Gui.h"
#include "engine/ui/UiButton.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/UiText.h"

#include <algorithm>
#include <cmath>

namespace nf {

void Canvas::RegisterType() {
    TypeRegistry::Get()
        .Add<Canvas>("Canvas")
        .Field("referenceResolution", &Canvas::referenceResolution)
        .Field("scaleWithScreen", &Canvas::scaleWithScreen)
        .Field("matchWidthOrHeight", &Canvas::matchWidthOrHeight)
        .Field("fitWhole", &Canvas::fitWhole)
        .Field("sortingOrder", &Canvas::sortingOrder);
}

void Canvas::OnEnable() {
    GuiService::Of(world()).AddCanvas(this);
}
// Looks the service up without adding one, so a world that has none is left as it is.
void Canvas::OnDisable() {
    if (auto* g = world().service<GuiService>()) g->RemoveCanvas(this);
}

float Canvas::ScaleFactor() const {
    if (!scaleWithScreen || referenceResolution.x <= 0 || referenceResolution.y <= 0) return 1;
    const Screen& s = world().screen();
    // Blending logarithms makes the mix geometric, and the clamp to 1 keeps them finite on an
    // empty screen. With an 800x600 reference on 1920x1080 the ratios are 2.4 and 1.8: matching
    // 0.5 gives about 2.08, fitWhole gives 1.8.
    const float lw = std::log2(float(std::max(s.width, 1)) / referenceResolution.x);
    const float lh = std::log2(float(std::max(s.height, 1)) / referenceResolution.y);
    if (fitWhole) return std::exp2(std::min(lw, lh));
    const float m = Clamp01(matchWidthOrHeight);
    return std::exp2(lw + (lh - lw) * m);
}

bool Canvas::IsRootCanvas() const {
    for (const SceneObject* o = object().Parent(); o; o = o->Parent())
        if (o->GetComponent<Canvas>()) return false;
    return true;
}

GuiRect Canvas::CanvasRect(const SceneObject& o) const {
    const float k = ScaleFactor();
    const Screen& s = world().screen();
    GuiRect root{0, 0, float(s.width) / k, float(s.height) / k};
    if (&o == &object()) return root;
    std::vector<const SceneObject*> chain;
    for (const SceneObject* p = &o; p && p != &object(); p = p->Parent())
        chain.push_back(p);
    GuiRect r = root;
    // The chain was gathered from the object upwards, so it is read backwards: each UiRect needs
    // its parent's finished rectangle.
    for (size_t i = chain.size(); i-- > 0;)
        if (const UiRect* u = chain[i]->GetComponent<UiRect>()) r = u->Place(r);
    return r;
}

GuiRect Canvas::PixelRect(const SceneObject& o) const {
    const float k = ScaleFactor();
    GuiRect r = CanvasRect(o);
    return {r.x * k, r.y * k, r.width * k, r.height * k};
}

void Canvas::Collect(GuiService& gui, std::vector<UiCall>& clicks, std::vector<UiFocusItem>* focus) const {
    CollectObject(object(), CanvasRect(object()), gui, clicks, focus);
}

void Canvas::CollectObject(const SceneObject& o, GuiRect parent, GuiService& gui, std::vector<UiCall>& clicks,
                           std::vector<UiFocusItem>* focus) const {
    // An inactive object ends the walk here, which hides its whole subtree.
    if (!o.ActiveInHierarchy()) return;
    GuiRect r = parent;
    if (&o != &object())
        if (const UiRect* u = o.GetComponent<UiRect>()) r = u->Place(parent);
    const float k = ScaleFactor();
    const GuiRect px{r.x * k, r.y * k, r.width * k, r.height * k};

    const UiButton* button = o.GetComponent<UiButton>();
    const bool dimmed = button && button->IsLive() && !button->interactable;
    for (const auto& c : o.Components()) {
        if (!c->IsLive()) continue;
        if (const auto* img = dynamic_cast<const UiImage*>(c.get())) {
            // A fill that is not finite counts as full. The same fraction cuts both rectangle and
            // uv, so 0.25 of a 200-unit image draws its left 50 units from the texture's left
            // quarter, cropped rather than squeezed.
            const float fill = Clamp01(std::isfinite(img->fillAmount) ? img->fillAmount : 1.0f);
            GuiDraw d;
            d.kind = GuiDraw::Kind::Image;
            d.rect = {px.x, px.y, px.width * fill, px.height};
            d.texture = img->sprite;
            d.uv = {0, 0, fill, 1};
            d.color = dimmed ? img->color * Color(0.78f, 0.78f, 0.78f, 0.5f) : img->color;
            d.style.background = d.color;
            gui.AddRetained(std::move(d));
            if (img->hidesHud) gui.CoverHud();
            const Screen& s = world().screen();
            // Canvas rectangles are in the screen's GUI units (its width and height), not window pixels.
            if (focus && px.x <= 1 && px.y <= 1 && px.x + px.width >= float(s.width) - 1 &&
                px.y + px.height >= float(s.height) - 1)
                focus->clear(); // a panel over the whole screen: what is under it takes no focus
        } else if (const auto* txt = dynamic_cast<const UiText*>(c.get())) {
            GuiDraw d;
            d.kind = GuiDraw::Kind::Text;
            d.rect = px;
            d.text = txt->text;
            d.color = txt->color;
            d.style.fontSize = std::max(1, int(std::lround(float(txt->fontSize) * k)));
            d.style.textColor = txt->color;
            d.style.alignment = txt->alignment;
            d.style.richText = txt->richText;
            if (txt->richText)
                d.runs = ParseRichText(txt->text, txt->color, float(d.style.fontSize));
            else if (!txt->text.empty())
                d.runs = {TextRun{txt->text, txt->color, float(d.style.fontSize), false, false}};
            gui.AddRetained(std::move(d));
        }
    }
    // Runs after the component loop, so a button whose own image covers the screen stays in the
    // focus list that image has just cleared.
    if (button && button->IsLive() && button->interactable) {
        gui.AddButtonRect(px);
        if (focus) focus->push_back({px, button->onClick, button->cancel});
        if (focus) focus->back().call.source = o.Path();
    }
    if (button && button->IsLive() && button->interactable && gui.Clicked(px)) {
        // The call is queued on a copy, not run, so no handler can change the tree during the
        // walk.
        UiCall call = button->onClick;
        call.source = o.Path();
        clicks.push_back(std::move(call));
    }
    // Children get r, not px; passing px would apply the scale again at each level.
    for (const SceneObject* ch : o.Children())
        CollectObject(*ch, r, gui, clicks, focus);
}

} // namespace nf
