#include "engine/ui/TouchControls.h"

#include "engine/input/Input.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/ui/Gui.h"
#include "engine/ui/TextMeasure.h"

#include <algorithm>
#include <cmath>

namespace nf {

void TouchControls::RegisterType() {
    RecordBuilder<TouchButton>("TouchButton")
        .Field("label", &TouchButton::label)
        .Field("button", &TouchButton::button)
        .Field("key", &TouchButton::key)
        .Field("anchor", &TouchButton::anchor)
        .Field("position", &TouchButton::position)
        .Field("size", &TouchButton::size)
        .Field("toggle", &TouchButton::toggle)
        .Field("offset", &TouchButton::offset);
    TypeRegistry::Get()
        .Add<TouchControls>("TouchControls")
        .Field("referenceHeight", &TouchControls::referenceHeight)
        .Field("millimetres", &TouchControls::millimetres)
        .Field("safeInset", &TouchControls::safeInset)
        .Field("alwaysShow", &TouchControls::alwaysShow)
        .Field("stick", &TouchControls::stick)
        .Field("stickAnchor", &TouchControls::stickAnchor)
        .Field("stickPosition", &TouchControls::stickPosition)
        .Field("stickOffset", &TouchControls::stickOffset)
        .Field("stickRadius", &TouchControls::stickRadius)
        .Field("floatingStick", &TouchControls::floatingStick)
        .Field("stickZone", &TouchControls::stickZone)
        .Field("horizontalAxis", &TouchControls::horizontalAxis)
        .Field("verticalAxis", &TouchControls::verticalAxis)
        .Field("forwardKey", &TouchControls::forwardKey)
        .Field("forwardThreshold", &TouchControls::forwardThreshold)
        .Field("stickEdgeButton", &TouchControls::stickEdgeButton)
        .Field("stickEdgeReach", &TouchControls::stickEdgeReach)
        .Field("look", &TouchControls::look)
        .Field("lookArea", &TouchControls::lookArea)
        .Field("lookSensitivity", &TouchControls::lookSensitivity)
        .Field("lookXAxis", &TouchControls::lookXAxis)
        .Field("lookYAxis", &TouchControls::lookYAxis)
        .Field("buttons", &TouchControls::buttons)
        .Field("color", &TouchControls::color)
        .Field("guiDepth", &TouchControls::guiDepth);
}

namespace {
// At least 1 by 1, even for a window with no area, so a height-based Unit() stays above zero and
// can be divided by.
Vec2 ScreenSize(const World& w) {
    return {float(std::max(w.screen().width, 1)), float(std::max(w.screen().height, 1))};
}
constexpr float kStickReach = 1.5f; // a finger this many radii from the centre still takes the stick

// Null without a GUI service or a writable input. Hold and Release accept that null: they still
// update their own state but send nothing.
Input* WritableInput(const World& w) {
    return w.service<GuiService>() ? w.service<GuiService>()->writableInput() : nullptr;
}
} // namespace

void TouchControls::OnEnable() {
    // held_ and toggled_ run parallel to buttons, one entry for each index.
    held_.assign(buttons.size(), 0);
    toggled_.assign(buttons.size(), 0);
    TouchService::Of(world()).AddSet(this);
}

void TouchControls::OnDisable() {
    // RemoveSet reads toggled_ and stickEdge_ to know which names to let go, so it must run before
    // they are reset below. The service is looked up rather than added, as there is nothing to
    // leave if it does not exist.
    if (auto* s = world().service<TouchService>()) s->RemoveSet(this);
    stickValue_ = lookDrag_ = Vec2(0);
    stickHeld_ = stickEdge_ = false;
    held_.assign(buttons.size(), 0);
    toggled_.assign(buttons.size(), 0);
}

float TouchControls::PhysicalUnit() const {
    if (millimetres) return world().screen().UnitsPerMm();
    const float h = ScreenSize(world()).y;
    return referenceHeight > 0 && std::isfinite(referenceHeight) ? h / referenceHeight : 1.0f;
}

float TouchControls::Unit() const {
    return FitLabels().unit;
}

int TouchControls::LabelSize() const {
    return FitLabels().labelSize;
}

GuiRect TouchControls::SafeRect() const {
    const Vec2 s = ScreenSize(world());
    const float inset = std::isfinite(safeInset)
                            ? std::clamp(safeInset * PhysicalUnit(), 0.0f, std::min(s.x, s.y) * 0.25f)
                            : 0;
    return {inset, inset, s.x - 2 * inset, s.y - 2 * inset};
}

namespace {
Vec2 Anchored(const GuiRect& r, Vec2 anchor) {
    return {r.x + anchor.x * r.width, r.y + anchor.y * r.height};
}
GuiRect Fraction(Vec2 screen, Vec4 f) {
    return {f.x * screen.x, f.y * screen.y, f.z * screen.x, f.w * screen.y};
}
} // namespace

namespace {
// Null when no service exists; the callers then use the scene's layout unchanged.
const TouchService* LayoutService(const World& w) {
    return const_cast<World&>(w).service<TouchService>();
}
// The player's layout on a scene place: mirrored about the screen's middle, then moved.
Vec2 Placed(const World& w, const GuiRect& safe, Vec2 anchor, Vec2 position, Vec2 offset,
            std::string_view label) {
    const TouchService* s = LayoutService(w);
    // An anchor x of 0 with position x 120 becomes anchor 1 with -120, the same distance from the
    // other edge. The player's own move is added after this and is not mirrored.
    if (s && s->mirror) {
        anchor.x = 1 - anchor.x;
        position.x = -position.x;
        offset.x = -offset.x;
    }
    return Anchored(safe, anchor) + position + offset + (s ? s->LayoutOf(label).move : Vec2(0));
}
float SizeOf(const World& w, std::string_view label) {
    const TouchService* s = LayoutService(w);
    return s ? std::clamp(s->LayoutOf(label).size, 0.25f, 4.0f) : 1.0f;
}
} // namespace

const TouchService::ControlLayout& TouchService::LayoutOf(std::string_view label) const {
    // Callers get a reference, so the default has to outlive the call.
    static const ControlLayout none;
    auto it = layout.find(label);
    return it == layout.end() ? none : it->second;
}

Vec2 TouchControls::StickRestCenter() const {
    return Placed(world(), SafeRect(), stickAnchor, stickPosition * Unit(), stickOffset, "Stick");
}

// Only a held floating stick is measured from where the finger landed; a fixed one keeps its rest
// centre even while held.
Vec2 TouchControls::StickCenter() const {
    return floatingStick && stickHeld_ ? stickCenter_ : StickRestCenter();
}

float TouchControls::StickRadiusPixels() const {
    // UpdateStick divides by this, so it must not reach zero.
    return std::max(1.0f, stickRadius * Unit() * SizeOf(world(), "Stick"));
}

GuiRect TouchControls::StickRect() const {
    const Vec2 c = StickRestCenter();
    const float r = StickRadiusPixels();
    return {c.x - r, c.y - r, 2 * r, 2 * r};
}

GuiRect TouchControls::StickZoneRect() const {
    const TouchService* s = LayoutService(world());
    Vec4 z = stickZone;
    // The width is subtracted as well because x is the left edge: x 0 with width 0.4 becomes 0.6,
    // covering 0.6 to 1.
    if (s && s->mirror) z.x = 1 - z.x - z.z;
    return Fraction(ScreenSize(world()), z);
}

GuiRect TouchControls::LookRect() const {
    const TouchService* s = LayoutService(world());
    Vec4 a = lookArea;
    if (s && s->mirror) a.x = 1 - a.x - a.z;
    return Fraction(ScreenSize(world()), a);
}

namespace {
constexpr float kLabelSize = 20;           // units of a 600-line screen, as the HUD's texts
constexpr float kLabelMm = 2.4f;           // a millimetre set's labels: "Crouch" fits 9.5 mm
constexpr float kSmallestLabelPixels = 16; // window pixels: the smallest baked font, drawn sharp
constexpr float kLabelFill = 0.9f;         // of a round button's radius, for a label's corners
constexpr float kMostGrowth = 4;           // a set never grows past this for its labels

// Half the diagonal of a label's text box: a round button of this radius just holds it.
float LabelReach(std::string_view label, int size, float pixelsPerUnit) {
    const Vec2 t = MeasureText(label, float(size), pixelsPerUnit);
    return 0.5f * std::sqrt(t.x * t.x + t.y * t.y);
}
} // namespace

TouchControls::Fit TouchControls::FitLabels() const {
    const float base = PhysicalUnit();
    const float k = TextPixelsPerUnit(world().screen());
    Fit fit;
    fit.unit = base;
    const int screenSize =
        std::max(8, int(std::lround(kLabelSize * (millimetres ? ScreenSize(world()).y / 600.0f : base))));
    fit.smallestLabel = std::clamp(int(std::ceil(kSmallestLabelPixels / k)), 1, screenSize);
    fit.labelSize = screenSize;
    if (millimetres) {
        // Labels of a size on the display, as the buttons; where that would not read, every
        // millimetre set grows alike, so sets shown together keep their places to each other.
        const float wanted = kLabelMm * base;
        fit.labelSize = std::clamp(int(std::floor(wanted + 1e-3f)), fit.smallestLabel, screenSize);
        if (wanted < float(fit.smallestLabel))
            fit.unit = base * std::min(float(fit.smallestLabel) / wanted, kMostGrowth);
    }
    // Labels longer than the buttons were made for come out smaller, below the size that reads
    // well if need be (and where the set could not grow enough): inside their buttons still. The
    // set's size goes by the buttons as the scene sized them; one the player made smaller
    // shrinks its own label only.
    auto fits = [&](int size) {
        for (const TouchButton& b : buttons) {
            if (b.label.empty() || !(b.size > 0) || !std::isfinite(b.size)) continue;
            if (LabelReach(b.label, size, k) > kLabelFill * 0.5f * b.size * fit.unit) return false;
        }
        return true;
    };
    while (fit.labelSize > std::max(1, fit.smallestLabel / 2) && !fits(fit.labelSize))
        --fit.labelSize;
    return fit;
}

int TouchControls::LabelSize(size_t i) const {
    return LabelSize(i, FitLabels());
}

int TouchControls::LabelSize(size_t i, const Fit& fit) const {
    if (i >= buttons.size()) return fit.labelSize;
    const TouchButton& b = buttons[i];
    const float factor = SizeOf(world(), b.label);
    if (factor >= 1 || b.label.empty()) return fit.labelSize;
    // The player's choice: a smaller label, down to half the size that reads well as above,
    // keeps the text off the buttons around.
    const float k = TextPixelsPerUnit(world().screen());
    const float room = kLabelFill * 0.5f * b.size * fit.unit * factor;
    const int smallest = std::max(1, fit.smallestLabel / 2);
    int size = fit.labelSize;
    while (size > smallest && LabelReach(b.label, size, k) > room)
        --size;
    return size;
}

GuiRect TouchControls::ButtonRect(size_t i) const {
    return ButtonRect(i, FitLabels());
}

GuiRect TouchControls::ButtonRect(size_t i, const Fit& fit) const {
    if (i >= buttons.size()) return {};
    const TouchButton& b = buttons[i];
    const Vec2 c = Placed(world(), SafeRect(), b.anchor, b.position * fit.unit, b.offset, b.label);
    const float side = std::max(1.0f, b.size * fit.unit * SizeOf(world(), b.label));
    return {c.x - side * 0.5f, c.y - side * 0.5f, side, side};
}

std::vector<GuiRect> TouchControls::ControlRects() const {
    std::vector<GuiRect> out;
    if (stick) out.push_back(StickRect());
    const Fit fit = FitLabels();
    for (size_t i = 0; i < buttons.size(); ++i)
        out.push_back(ButtonRect(i, fit));
    return out;
}

// Stopped time wins over alwaysShow. Down asks this too, so a set that is not drawn takes no
// fingers.
bool TouchControls::Shown() const {
    if (world().time().timeScale <= 0) return false; // a menu or an end screen has the screen
    if (alwaysShow) return true;
    const Input* in = WritableInput(world());
    return in && (in->touchDevice || in->LastDevice() == InputSource::Touch);
}

void TouchControls::OnGUI() {
    if (!Shown()) return;
    Gui& g = Gui::Of(world());
    const float savedDepth = g.depth;
    g.depth = guiDepth;
    GuiStyle style = g.skin().box;
    style.alignment = TextAnchor::MiddleCenter;
    style.richText = false;
    const float opacity = std::max(0.0f, TouchService::Of(world()).opacity);
    const Color color(Vec3(this->color), std::min(1.0f, this->color.w * opacity));
    const Color bright(Vec3(color), std::min(1.0f, color.w * 2));

    if (stick) {
        const Vec2 c = StickCenter();
        const float r = StickRadiusPixels();
        const float a = TouchService::Of(world()).LayoutOf("Stick").opacity;
        style.background = stickEdge_ ? bright : color;
        style.background.w = std::min(1.0f, style.background.w * a);
        style.rounding = r;
        g.Box({c.x - r, c.y - r, 2 * r, 2 * r}, "", style);
        const Vec2 knob = c + Vec2(stickValue_.x, -stickValue_.y) * r * 0.6f;
        const float k = r * 0.8f;
        style.background = bright;
        style.rounding = k * 0.5f;
        g.Box({knob.x - k * 0.5f, knob.y - k * 0.5f, k, k}, "", style);
    }
    const Fit fit = FitLabels();
    for (size_t i = 0; i < buttons.size(); ++i) {
        const GuiRect r = ButtonRect(i, fit);
        style.background = ButtonHeld(i) ? bright : color;
        style.background.w =
            std::min(1.0f, style.background.w * TouchService::Of(world()).LayoutOf(buttons[i].label).opacity);
        style.rounding = r.width * 0.5f;
        style.fontSize = LabelSize(i, fit);
        g.Box(r, buttons[i].label, style);
    }
    g.depth = savedDepth;
}

void TouchService::Queue(const std::vector<TouchEvent>& events) {
    queue_.insert(queue_.end(), events.begin(), events.end());
}

void TouchService::AddSet(TouchControls* set) {
    // A set enabled twice is listed once. New sets go to the back, which Down searches first.
    if (std::find(sets_.begin(), sets_.end(), set) == sets_.end()) sets_.push_back(set);
}

void TouchService::RemoveSet(TouchControls* set) {
    Input* in = WritableInput(world_);
    // Releasing a stick finger already clears the toggles and the edge flag, so the steps below
    // only let go of what is still set.
    for (auto& [id, f] : fingers_)
        if (f.set == set) Release(f, in); // the finger stays down but drives nothing
    // Toggled buttons let go too.
    for (size_t i = 0; i < set->toggled_.size() && i < set->buttons.size(); ++i)
        if (set->toggled_[i]) {
            set->toggled_[i] = 0;
            Hold(set->buttons[i], false, in);
        }
    if (set->stickEdge_ && !set->stickEdgeButton.empty()) Hold(set->stickEdgeButton, "", false, in);
    set->stickEdge_ = false;
    std::erase(sets_, set);
}

void TouchService::OnClear() {
    Input* in = WritableInput(world_);
    // The finger entries stay, but with no set pointer, so a later Move or Up cannot reach a set
    // that is gone.
    for (auto& [id, f] : fingers_)
        Release(f, in);
    sets_.clear();
    queue_.clear();
}

// Counts holders by name across all fingers and sets, and tells the input only when a count leaves
// or reaches zero. Two fingers on "Fire" give 1, 2, 1, 0: a press at the first step, a release at
// the last, nothing between. Each hold therefore needs exactly one matching release.
void TouchService::Hold(std::string_view button, std::string_view key, bool down, Input* in) {
    for (std::string_view name : {button, key}) {
        if (name.empty()) continue;
        auto it = namesHeld_.find(name);
        if (it == namesHeld_.end()) it = namesHeld_.emplace(std::string(name), 0).first;
        int& n = it->second;
        const int before = n;
        n = std::max(0, n + (down ? 1 : -1));
        // The count has changed by now even without an input, so later releases still match.
        if (!in || (before > 0) == (n > 0)) continue;
        // Compares addresses, not text, to tell which of the two arguments this pass is handling.
        if (name.data() == key.data())
            in->SetKey(name, n > 0, InputSource::Touch);
        else
            in->SetButton(name, n > 0, InputSource::Touch);
    }
}

void TouchService::StickReleased(TouchControls& set, Input* in) {
    set.stickValue_ = Vec2(0);
    set.stickHeld_ = false;
    if (set.stickEdge_ && !set.stickEdgeButton.empty()) Hold(set.stickEdgeButton, "", false, in);
    set.stickEdge_ = false;
    // Letting go of the stick stops a toggled run.
    for (size_t i = 0; i < set.toggled_.size() && i < set.buttons.size(); ++i)
        if (set.toggled_[i]) {
            set.toggled_[i] = 0;
            Hold(set.buttons[i], false, in);
        }
}

// Undoes what Down did for the finger's target. A look finger has nothing to undo, and a finger
// already released has no target, so a second call does nothing.
void TouchService::Release(Finger& f, Input* in) {
    switch (f.target) {
    case Target::Button:
        // The button list may have shrunk while the finger was down, so the index is checked
        // before each use.
        if (f.button < f.set->held_.size()) f.set->held_[f.button] = std::max(0, f.set->held_[f.button] - 1);
        // A toggle keeps its hold when the finger lifts; the next tap or the release of the stick
        // ends it.
        if (f.button < f.set->buttons.size() && !f.set->buttons[f.button].toggle)
            Hold(f.set->buttons[f.button], false, in);
        break;
    case Target::Stick:
        StickReleased(*f.set, in);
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

void TouchService::UpdateStick(TouchControls& set, Vec2 at, Input* in) {
    // The offset in radii. It is kept unclamped for the edge test, since the default reach of 1.2
    // lies beyond the clamped length of 1. With radius 70, a finger 105 above the centre gives raw
    // y -1.5, a stick value of (0, 1) and the edge on.
    const Vec2 raw = (at - set.StickCenter()) / set.StickRadiusPixels();
    Vec2 d = raw;
    const float len = glm::length(d);
    if (len > 1) d /= len;
    set.stickValue_ = {d.x, -d.y}; // screen y grows down, the axis up
    // Out past the top of the ring, within 45 degrees of straight up.
    const bool edge = -raw.y >= set.stickEdgeReach && -raw.y >= std::fabs(raw.x);
    // Hold is called only on a change, so a finger resting past the edge counts once, not once per
    // move.
    if (edge != set.stickEdge_ && !set.stickEdgeButton.empty()) Hold(set.stickEdgeButton, "", edge, in);
    set.stickEdge_ = edge;
}

bool TouchService::OnGuiButton(Vec2 at) const {
    const GuiService* g = world_.service<GuiService>();
    if (!g) return false;
    return std::any_of(g->ButtonRects().begin(), g->ButtonRects().end(),
                       [&](const GuiRect& r) { return r.Contains(at); });
}

void TouchService::SetPointer(Input& in, Vec2 at) const {
    // Reverses the division by guiScale in BeginFrame.
    const float k = world_.screen().guiScale;
    in.SetPointerPosition(k > 0 ? at * k : at);
}

void TouchService::Down(int64_t id, Vec2 at, Input& in) {
    if (fingers_.count(id)) Up(id, at, in); // a lost "up": start over
    Finger f;
    f.last = at;
    // The set that came last lies on top.
    for (auto it = sets_.rbegin(); it != sets_.rend() && f.target == Target::None; ++it) {
        TouchControls& s = **it;
        if (!s.Shown()) continue;
        s.held_.resize(s.buttons.size()); // the list may have changed since OnEnable
        s.toggled_.resize(s.buttons.size());
        const TouchControls::Fit fit = s.FitLabels();
        for (size_t i = 0; i < s.buttons.size(); ++i) {
            if (!s.ButtonRect(i, fit).Contains(at)) continue;
            f = {Target::Button, &s, i, at};
            ++s.held_[i];
            if (s.buttons[i].toggle) {
                s.toggled_[i] = !s.toggled_[i];
                Hold(s.buttons[i], s.toggled_[i] != 0, &in);
            } else {
                Hold(s.buttons[i], true, &in);
            }
            break;
        }
        if (f.target != Target::None) break;
        if (OnGuiButton(at)) break; // the pause button and friends come before the stick and the look
        const bool taken = std::any_of(fingers_.begin(), fingers_.end(), [&](const auto& p) {
            return p.second.set == &s && p.second.target == Target::Stick;
        });
        const bool onStick = s.stick && !taken &&
                             (glm::length(at - s.StickRestCenter()) <= s.StickRadiusPixels() * kStickReach ||
                              (s.floatingStick && s.StickZoneRect().Contains(at)));
        if (onStick) {
            f = {Target::Stick, &s, 0, at};
            s.stickHeld_ = true;
            s.stickCenter_ = s.floatingStick ? at : s.StickRestCenter();
            UpdateStick(s, at, &in);
            break;
        }
        if (s.look && s.LookRect().Contains(at)) f = {Target::Look, &s, 0, at};
    }
    if (f.target == Target::None) {
        const bool pointerTaken = std::any_of(fingers_.begin(), fingers_.end(), [](const auto& p) {
            return p.second.target == Target::Pointer;
        });
        if (!pointerTaken) {
            f.target = Target::Pointer;
            SetPointer(in, at);
            in.SetPointerButton(0, true, InputSource::Touch);
        }
    }
    fingers_[id] = f;
}

void TouchService::Move(Finger& f, Vec2 at, Input& in) {
    switch (f.target) {
    case Target::Stick:
        UpdateStick(*f.set, at, &in);
        break;
    case Target::Look:
        // Added up, because several moves can arrive in one frame.
        f.set->lookDrag_ += at - f.last;
        break;
    case Target::Pointer:
        SetPointer(in, at);
        break;
    default:
        break;
    }
    f.last = at;
}

void TouchService::Up(int64_t id, Vec2 at, Input& in) {
    auto it = fingers_.find(id);
    if (it == fingers_.end()) return;
    // The last stretch of movement is applied while the finger still has its target, so a look
    // drag keeps its final step.
    Move(it->second, at, in);
    Release(it->second, &in);
    fingers_.erase(it);
}

void TouchService::BeginFrame() {
    Input* in = WritableInput(world_);
    if (!in) {
        queue_.clear();
        return;
    }
    std::vector<TouchEvent> scripted = in->TakeTouches();
    queue_.insert(queue_.end(), scripted.begin(), scripted.end());
    if (!queue_.empty()) in->NoteDevice(InputSource::Touch);

    // While time stands still the controls let go: every finger is a plain tap on the menus.
    if (world_.time().timeScale <= 0)
        for (auto& [id, f] : fingers_)
            if (f.target != Target::Pointer) Release(f, in);

    for (TouchControls* s : sets_)
        s->lookDrag_ = Vec2(0);
    const Vec2 screen = ScreenSize(world_);
    const float k = world_.screen().guiScale > 0 ? world_.screen().guiScale : 1.0f;
    for (const TouchEvent& e : queue_) {
        const Vec2 at = e.normalized ? e.position * screen : e.position / k;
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
    // not now go back to 0. A stick pushed forward also holds its forward key.
    std::map<std::string, float, std::less<>> values;
    for (const std::string& n : axesFed_)
        values[n] = 0;
    std::set<std::string, std::less<>> forward;
    for (TouchControls* s : sets_) {
        if (s->stick) {
            values[s->horizontalAxis] += s->stickValue_.x;
            values[s->verticalAxis] += s->stickValue_.y;
            if (!s->forwardKey.empty() && s->stickValue_.y >= s->forwardThreshold)
                forward.insert(s->forwardKey);
        }
        if (s->look) {
            // Per millimetre on a millimetre layout, so a drag turns as far on every screen.
            const Vec2 d = s->lookDrag_ / s->PhysicalUnit() * s->lookSensitivity * lookScale;
            values[s->lookXAxis] += d.x;
            values[s->lookYAxis] -= d.y; // dragging up looks up
        }
    }
    for (const auto& [name, v] : values) {
        if (name.empty()) continue;
        in->SetAxis(name, v, InputSource::Touch);
        axesFed_.insert(name);
    }
    for (const std::string& key : forwardKeys_)
        if (!forward.count(key)) in->SetKey(key, false, InputSource::Touch);
    for (const std::string& key : forward)
        in->SetKey(key, true, InputSource::Touch);
    forwardKeys_ = std::move(forward);
}

} // namespace nf
