/*
 * Lets the player rearrange the touch controls on a preview drawn at their real places. Controls
 * are known by label: selected_ holds one, and its offset, size and opacity are stored as option
 * extras under that label. OnGUI does the work of a pass in order: keys, dragging, preview,
 * toolbar. A drag lives in the touch service's layout until release, when Move stores it; the
 * other edits are stored at once. Open picks a selection, and Close hands the screen back to the
 * options menu.
 */
#include "game/flow/TouchLayoutEditor.h"

#include "engine/app/Options.h"
#include "engine/input/Input.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/scene/World.h"
#include "engine/ui/Gui.h"
#include "engine/ui/TouchControls.h"
#include "game/conventions/Conventions.h"
#include "game/flow/OptionsMenu.h"

#include <algorithm>
#include <cmath>

namespace nf {

void TouchLayoutEditor::RegisterType() {
    TypeRegistry::Get()
        .Add<TouchLayoutEditor>("TouchLayoutEditor")
        .Field("open", &TouchLayoutEditor::open)
        .Field("guiDepth", &TouchLayoutEditor::guiDepth)
        .Field("step", &TouchLayoutEditor::step)
        .Field("preview", &TouchLayoutEditor::preview)
        // Not "Open": it shares its object with the options screen, whose button sends that.
        .Handler<&TouchLayoutEditor::Open>(event::OpenTouchLayout)
        .Handler<&TouchLayoutEditor::Close>(event::CloseTouchLayout);
}

namespace {
const Color kEditorFocus{1, 0.82f, 0.2f, 1};

// Stick and x give the touch prefix followed by Stick.x, so controls with the same label share one
// stored entry.
std::string LayoutKey(const std::string& label, const char* field) {
    return std::string(kTouchPrefix) + label + "." + field;
}
} // namespace

bool TouchLayoutEditor::AnyOpen(const World& world) {
    for (const TouchLayoutEditor* e : world.FindObjectsOfType<TouchLayoutEditor>())
        if (e->IsLive() && e->open) return true;
    return false;
}

// The preview set stands in only when no live set exists, as over a menu. The pointers are
// gathered afresh on each call and not kept between passes.
std::vector<const TouchControls*> TouchLayoutEditor::Sets() const {
    std::vector<const TouchControls*> out;
    for (const TouchControls* set : world().FindObjectsOfType<TouchControls>())
        if (set->IsLive()) out.push_back(set);
    if (out.empty())
        if (const TouchControls* p = preview.get()) out.push_back(p);
    return out;
}

// Lists labels in the order found, which is also the order Submit steps through. Duplicates are
// dropped because they share their stored values, and empty labels because an empty selected_
// means no selection.
std::vector<std::string> TouchLayoutEditor::Controls() const {
    std::vector<std::string> out;
    auto add = [&](const std::string& label) {
        if (!label.empty() && std::find(out.begin(), out.end(), label) == out.end()) out.push_back(label);
    };
    for (const TouchControls* set : Sets()) {
        if (set->stick) add("Stick");
        for (const TouchButton& b : set->buttons)
            add(b.label);
    }
    return out;
}

// The first set with the label wins. An unknown label gives a default rectangle.
GuiRect TouchLayoutEditor::RectOf(const std::string& label) const {
    for (const TouchControls* set : Sets()) {
        if (label == "Stick" && set->stick) return set->StickRect();
        for (size_t i = 0; i < set->buttons.size(); ++i)
            if (set->buttons[i].label == label) return set->ButtonRect(i);
    }
    return {};
}

int TouchLayoutEditor::LabelSizeOf(const std::string& label) const {
    for (const TouchControls* set : Sets()) {
        if (label == "Stick" && set->stick) return set->LabelSize();
        for (size_t i = 0; i < set->buttons.size(); ++i)
            if (set->buttons[i].label == label) return set->LabelSize(i);
    }
    return 20;
}

void TouchLayoutEditor::Open() {
    open = true;
    openedFrame_ = world().time().frameCount; // the press that opened it is not an edit
    const auto controls = Controls();
    // The last selection survives a reopening as long as its control still exists; otherwise the
    // first control is taken, or none.
    if (std::find(controls.begin(), controls.end(), selected_) == controls.end())
        selected_ = controls.empty() ? std::string() : controls.front();
}

void TouchLayoutEditor::Close() {
    open = false;
    dragging_ = false;
    // Back to the options screen it was opened from.
    if (OptionsMenu* m = world().FindObjectOfType<OptionsMenu>()) m->open = true;
}

int TouchLayoutEditor::Extra(const std::string& label, const char* field, int fallback) const {
    // The cast is needed because the lookup takes a mutable world; here the service is only read.
    // Without a service the fallback is returned.
    const OptionsService* o = OptionsService::Of(const_cast<World&>(world()));
    return o ? o->GetExtra(LayoutKey(label, field), fallback) : fallback;
}

void TouchLayoutEditor::SetExtra(const std::string& label, const char* field, int value) {
    if (OptionsService* o = OptionsService::Of(world())) o->SetExtra(LayoutKey(label, field), value);
}

// Adds to the stored offset, rounding each axis to whole pixels: (2.6, -1.2) adds 3 and -1.
void TouchLayoutEditor::Move(Vec2 d) {
    if (selected_.empty()) return;
    SetExtra(selected_, "x", Extra(selected_, "x", 0) + int(std::lround(d.x)));
    SetExtra(selected_, "y", Extra(selected_, "y", 0) + int(std::lround(d.y)));
}

void TouchLayoutEditor::Resize(int percentStep) {
    // The clamp applies to the sum, so 245 with a step of 10 is stored as 250.
    if (!selected_.empty())
        SetExtra(selected_, "size", std::clamp(Extra(selected_, "size", 100) + percentStep, 50, 250));
}

void TouchLayoutEditor::Fade(int percentStep) {
    // From 100, four steps of -20 reach the floor of 20 and a fifth changes nothing.
    if (!selected_.empty())
        SetExtra(selected_, "alpha", std::clamp(Extra(selected_, "alpha", 100) + percentStep, 20, 300));
}

// One flag for the whole layout, so its key carries no label; it flips between 0 and 1.
void TouchLayoutEditor::Mirror() {
    if (OptionsService* o = OptionsService::Of(world()))
        o->SetExtra(std::string(kTouchPrefix) + "mirror",
                    o->GetExtra(std::string(kTouchPrefix) + "mirror", 0) ? 0 : 1);
}

void TouchLayoutEditor::Reset() {
    // The mirror flag has the same prefix as the per-control values, so it is erased with them.
    if (OptionsService* o = OptionsService::Of(world())) o->EraseExtras(kTouchPrefix);
}

void TouchLayoutEditor::OnGUI() {
    if (!open) return;
    Gui& g = Gui::Of(world());
    g.TakeMenuInput();
    g.CoverHud();
    const float savedDepth = g.depth;
    g.depth = guiDepth;
    const Screen& screen = world().screen();
    const float W = float(screen.width), H = float(screen.height);
    TouchService& touch = TouchService::Of(world());

    const MenuNav nav = world().time().frameCount == openedFrame_ ? MenuNav{} : g.Nav();
    if (nav.cancel) {
        Close();
        // The depth is shared drawing state, so this early way out has to restore it too.
        g.depth = savedDepth;
        return;
    }
    const auto controls = Controls();
    if (nav.submit && !controls.empty()) {
        auto it = std::find(controls.begin(), controls.end(), selected_);
        // Steps to the next control, wrapping from the last to the first; a selection no longer in
        // the list also restarts at the first.
        selected_ = (it == controls.end() || it + 1 == controls.end()) ? controls.front() : *(it + 1);
    }
    const Vec2 dir = nav.Direction();
    if (dir.x != 0 || dir.y != 0) Move(dir * step);

    // Over a mission the view shows through; over a menu, the menu steps back behind the preview.
    const std::vector<const TouchControls*> sets = Sets();
    const bool previewing = !sets.empty() && sets.front() == preview.get();
    GuiStyle back;
    back.background = {0.02f, 0.03f, 0.05f, previewing ? 0.9f : 0.55f};
    g.Box({0, 0, W, H}, "", back);

    // Dragging: the move shows at once and is written when the finger or button comes up.
    const GuiEvent& ev = g.CurrentEvent();
    const Vec2 p = g.PointerPosition();
    // The toolbar buttons end at y 72, so a press on them does not also grab a control lying
    // underneath.
    if (ev.type == GuiEvent::Type::MouseDown && p.y > 90) {
        // The loop runs on after a match: where controls overlap, the last one wins, which is also
        // the one drawn last below.
        for (const std::string& label : controls)
            if (RectOf(label).Contains(p)) {
                selected_ = label;
                dragging_ = true;
                dragLast_ = p;
                dragMoved_ = Vec2(0);
            }
    }
    if (dragging_) {
        const Vec2 d = p - dragLast_;
        dragLast_ = p;
        // The total is kept unrounded until release. Stored pass by pass, a slow drag of 0.4
        // pixels at a time would round to 0 and be lost.
        dragMoved_ += d;
        touch.layout[selected_].move += d;
        const Input* in = g.input();
        // Losing the input object ends the drag just as a release does.
        if (!in || !in->GetPointerButton(0)) {
            dragging_ = false;
            touch.layout[selected_].move -= dragMoved_; // the stored move replaces the live one
            // A drag of (30.4, -12) takes exactly that off the live offset and stores 30 and -12,
            // so the distance is not counted twice.
            Move(dragMoved_);
        }
    }

    GuiStyle box;
    box.alignment = TextAnchor::MiddleCenter;
    box.richText = false;
    for (const std::string& label : controls) {
        const GuiRect r = RectOf(label);
        // With both opacities at 1 this gives 0.35. A control faded to 0.2 would show at 0.07, so
        // the selected one is drawn at no less than 0.5.
        const float alpha = std::min(1.0f, 0.35f * touch.opacity * touch.LayoutOf(label).opacity);
        box.background =
            label == selected_ ? Color(0.75f, 0.55f, 0.15f, std::max(alpha, 0.5f)) : Color(1, 1, 1, alpha);
        box.rounding = r.width * 0.5f;
        box.fontSize = LabelSizeOf(label); // as in play, so the preview shows what fits
        g.Box(r, label, box);
        if (label == selected_) {
            GuiStyle f;
            f.background = kEditorFocus;
            f.rounding = 0;
            // Four bars 3 pixels thick just outside the control; the top and bottom ones reach 3
            // further on each side to close the corners.
            g.Box({r.x - 3, r.y - 3, r.width + 6, 3}, "", f);
            g.Box({r.x - 3, r.y + r.height, r.width + 6, 3}, "", f);
            g.Box({r.x - 3, r.y, 3, r.height}, "", f);
            g.Box({r.x + r.width, r.y, 3, r.height}, "", f);
        }
    }

    // The toolbar.
    const char* tools[] = {"SMALLER", "LARGER", "FAINTER", "STRONGER", "MIRROR", "RESET", "DONE"};
    // Seven buttons with gaps of 8 share the width: 800 gives about 100.6 each, while 1920 hits
    // the cap of 170.
    const float bw = std::min(170.0f, (W - 40) / 7 - 8);
    // The added 8 discounts the gap after the last button, so at 1920 the row starts at 341.
    const float x0 = (W - (bw + 8) * 7 + 8) / 2;
    GuiStyle tool = g.skin().button;
    tool.background = {0.25f, 0.27f, 0.32f, 0.95f};
    tool.fontSize = 20;
    tool.richText = false;
    // The press is only noted while drawing and carried out once the depth is restored.
    int pressed = -1;
    for (int i = 0; i < 7; ++i)
        if (g.Button({x0 + float(i) * (bw + 8), 16, bw, 56}, tools[i], tool)) pressed = i;
    GuiStyle label = g.skin().label;
    label.alignment = TextAnchor::MiddleCenter;
    label.fontSize = 20;
    label.richText = false;
    g.Label({0, 76, W, 28},
            selected_.empty() ? "No on-screen controls here" : "Selected: " + selected_ + "  (drag to move)",
            label);
    g.depth = savedDepth;
    // The case numbers are positions in tools, so reordering the captions means reordering these.
    switch (pressed) {
    case 0:
        Resize(-10);
        break;
    case 1:
        Resize(10);
        break;
    case 2:
        Fade(-20);
        break;
    case 3:
        Fade(20);
        break;
    case 4:
        Mirror();
        break;
    case 5:
        Reset();
        break;
    case 6:
        Close();
        break;
    default:
        break;
    }
}

} // namespace nf
