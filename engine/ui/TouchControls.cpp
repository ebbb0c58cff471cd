#include "engine/ui/TouchControls.h"

#include "engine/input/Input.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Gui.h"

#include <algorithm>
#include <cmath>

namespace nf {

namespace {
Vec2 ScreenSize(const World& w) {
    return {float(std::max(w.screen().width, 1)), float(std::max(w.screen().height, 1))};
}
constexpr float kStickReach = 1.5f; // a finger this many radii from the centre still takes the stick
} // namespace

void TouchControls::OnEnable() {
    held_.assign(buttons.size(), 0);
    TouchService::Of(world()).AddSet(this);
}

void TouchControls::OnDisable() {
    if (auto* s = world().service<TouchService>()) s->RemoveSet(this);
    stickValue_ = lookDrag_ = Vec2(0);
    held_.assign(buttons.size(), 0);
}

float TouchControls::Unit() const {
    const float h = ScreenSize(world()).y;
    return referenceHeight > 0 && std::isfinite(referenceHeight) ? h / referenceHeight : 1.0f;
}

Vec2 TouchControls::StickCenter() const {
    return stickAnchor * ScreenSize(world()) + stickPosition * Unit();
}

float TouchControls::StickRadiusPixels() const {
    return std::max(1.0f, stickRadius * Unit());
}

GuiRect TouchControls::LookRect() const {
    const Vec2 s = ScreenSize(world());
    return {lookArea.x * s.x, lookArea.y * s.y, lookArea.z * s.x, lookArea.w * s.y};
}

GuiRect TouchControls::ButtonRect(size_t i) const {
    if (i >= buttons.size()) return {};
    const TouchButton& b = buttons[i];
    const Vec2 c = b.anchor * ScreenSize(world()) + b.position * Unit();
    const float side = std::max(1.0f, b.size * Unit());
    return {c.x - side * 0.5f, c.y - side * 0.5f, side, side};
}

void TouchControls::OnGUI() {
    Gui& g = Gui::Of(world());
    const float savedDepth = g.depth;
    g.depth = guiDepth;
    const float u = Unit();
    GuiStyle style = g.skin().box;
    style.alignment = TextAnchor::MiddleCenter;
    style.richText = false;
    style.fontSize = std::max(8, int(std::lround(20 * u)));
    const Color bright(Vec3(color), std::min(1.0f, color.w * 2));

    if (stick) {
        const Vec2 c = StickCenter();
        const float r = StickRadiusPixels();
        style.background = color;
        g.Box({c.x - r, c.y - r, 2 * r, 2 * r}, "", style);
        const Vec2 knob = c + Vec2(stickValue_.x, -stickValue_.y) * r * 0.6f;
        const float k = r * 0.8f;
        style.background = bright;
        g.Box({knob.x - k * 0.5f, knob.y - k * 0.5f, k, k}, "", style);
    }
    for (size_t i = 0; i < buttons.size(); ++i) {
        style.background = ButtonHeld(i) ? bright : color;
        g.Box(ButtonRect(i), buttons[i].label, style);
    }
    g.depth = savedDepth;
}

void TouchService::Queue(const std::vector<TouchEvent>& events) {
    queue_.insert(queue_.end(), events.begin(), events.end());
}

void TouchService::AddSet(TouchControls* set) {
    if (std::find(sets_.begin(), sets_.end(), set) == sets_.end()) sets_.push_back(set);
}

void TouchService::RemoveSet(TouchControls* set) {
    Input* in = world_.service<GuiService>() ? world_.service<GuiService>()->writableInput() : nullptr;
    for (auto& [id, f] : fingers_)
        if (f.set == set) Release(f, in); // the finger stays down but drives nothing
    std::erase(sets_, set);
}

void TouchService::OnClear() {
    Input* in = world_.service<GuiService>() ? world_.service<GuiService>()->writableInput() : nullptr;
    for (auto& [id, f] : fingers_)
        Release(f, in);
    sets_.clear();
    queue_.clear();
}

void TouchService::Hold(const TouchButton& b, bool down, Input* in) {
    for (const std::string* name : {&b.button, &b.key}) {
        if (name->empty()) continue;
        int& n = namesHeld_[*name];
        const int before = n;
        n = std::max(0, n + (down ? 1 : -1));
        if (!in || (before > 0) == (n > 0)) continue;
        if (name == &b.key)
            in->SetKey(*name, n > 0, InputSource::Touch);
        else
            in->SetButton(*name, n > 0, InputSource::Touch);
    }
}

void TouchService::Release(Finger& f, Input* in) {
    switch (f.target) {
    case Target::Button:
        if (f.button < f.set->held_.size()) f.set->held_[f.button] = std::max(0, f.set->held_[f.button] - 1);
        if (f.button < f.set->buttons.size()) Hold(f.set->buttons[f.button], false, in);
        break;
    case Target::Stick:
        f.set->stickValue_ = Vec2(0);
        break;
    case Target::Pointer:
        if (in) in->SetPointerButton(0, false, InputSource::Touch);
        break;
    default:
        break;
    }
    f.target = Target::None;
    f.set = nullptr;
}

void TouchService::UpdateStick(TouchControls& set, Vec2 at) {
    Vec2 d = (at - set.StickCenter()) / set.StickRadiusPixels();
    const float len = glm::length(d);
    if (len > 1) d /= len;
    set.stickValue_ = {d.x, -d.y}; // screen y grows down, the axis up
}

void TouchService::Down(int64_t id, Vec2 at, Input& in) {
    if (fingers_.count(id)) Up(id, at, in); // a lost "up": start over
    Finger f;
    f.last = at;
    // The set that came last lies on top.
    for (auto it = sets_.rbegin(); it != sets_.rend() && f.target == Target::None; ++it) {
        TouchControls& s = **it;
        s.held_.resize(s.buttons.size()); // the list may have changed since OnEnable
        for (size_t i = 0; i < s.buttons.size(); ++i) {
            if (!s.ButtonRect(i).Contains(at)) continue;
            f = {Target::Button, &s, i, at};
            ++s.held_[i];
            Hold(s.buttons[i], true, &in);
            break;
        }
        if (f.target != Target::None) break;
        if (s.stick && glm::length(at - s.StickCenter()) <= s.StickRadiusPixels() * kStickReach) {
            const bool taken = std::any_of(fingers_.begin(), fingers_.end(), [&](const auto& p) {
                return p.second.set == &s && p.second.target == Target::Stick;
            });
            if (!taken) {
                f = {Target::Stick, &s, 0, at};
                UpdateStick(s, at);
                break;
            }
        }
        if (s.look && s.LookRect().Contains(at)) f = {Target::Look, &s, 0, at};
    }
    if (f.target == Target::None) {
        const bool pointerTaken = std::any_of(fingers_.begin(), fingers_.end(), [](const auto& p) {
            return p.second.target == Target::Pointer;
        });
        if (!pointerTaken) {
            f.target = Target::Pointer;
            in.SetPointerPosition(at);
            in.SetPointerButton(0, true, InputSource::Touch);
        }
    }
    fingers_[id] = f;
}

void TouchService::Move(Finger& f, Vec2 at, Input& in) {
    switch (f.target) {
    case Target::Stick:
        UpdateStick(*f.set, at);
        break;
    case Target::Look:
        f.set->lookDrag_ += at - f.last;
        break;
    case Target::Pointer:
        in.SetPointerPosition(at);
        break;
    default:
        break;
    }
    f.last = at;
}

void TouchService::Up(int64_t id, Vec2 at, Input& in) {
    auto it = fingers_.find(id);
    if (it == fingers_.end()) return;
    Move(it->second, at, in);
    Release(it->second, &in);
    fingers_.erase(it);
}

void TouchService::BeginFrame() {
    Input* in = world_.service<GuiService>() ? world_.service<GuiService>()->writableInput() : nullptr;
    if (!in) {
        queue_.clear();
        return;
    }
    for (TouchControls* s : sets_)
        s->lookDrag_ = Vec2(0);
    const Vec2 screen = ScreenSize(world_);
    for (const TouchEvent& e : queue_) {
        const Vec2 at = e.normalized ? e.position * screen : e.position;
        if (!std::isfinite(at.x) || !std::isfinite(at.y)) continue;
        switch (e.phase) {
        case TouchEvent::Phase::Down:
            Down(e.finger, at, *in);
            break;
        case TouchEvent::Phase::Move:
            if (auto it = fingers_.find(e.finger); it != fingers_.end()) Move(it->second, at, *in);
            break;
        case TouchEvent::Phase::Up:
            Up(e.finger, at, *in);
            break;
        }
    }
    queue_.clear();

    // Axes: sticks hold their deflection, look drags last one frame; names fed before and
    // not now go back to 0.
    std::map<std::string, float, std::less<>> values;
    for (const std::string& n : axesFed_)
        values[n] = 0;
    for (TouchControls* s : sets_) {
        if (s->stick) {
            values[s->horizontalAxis] += s->stickValue_.x;
            values[s->verticalAxis] += s->stickValue_.y;
        }
        if (s->look) {
            const Vec2 d = s->lookDrag_ / s->Unit() * s->lookSensitivity;
            values[s->lookXAxis] += d.x;
            values[s->lookYAxis] -= d.y; // dragging up looks up
        }
    }
    for (const auto& [name, v] : values) {
        if (name.empty()) continue;
        in->SetAxis(name, v, InputSource::Touch);
        axesFed_.insert(name);
    }
}

} // namespace nf
