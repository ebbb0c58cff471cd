/*
 * Draws the options screen and handles its input in the same pass, with OnGUI as the centre. Each
 * pass first feeds a waiting key capture, then builds the rows, applies menu moves, and draws
 * tabs, rows and the bottom buttons, where presses act at once. Rows come in two kinds, option
 * rows and key rows, told apart by whether their option pointer is null. Focus, row page and
 * capture state live in members and so carry over from pass to pass.
 */
#include "game/flow/OptionsMenu.h"

#include "engine/app/InputService.h"
#include "engine/app/KeyBindingsService.h"
#include "engine/app/Options.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/scene/World.h"
#include "engine/ui/Gui.h"
#include "game/conventions/Conventions.h"
#include "game/flow/TouchLayoutEditor.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace nf {

void OptionsMenu::RegisterType() {
    TypeRegistry::Get()
        .Add<OptionsMenu>("OptionsMenu")
        .Field("open", &OptionsMenu::open)
        .Field("page", &OptionsMenu::page)
        .Field("guiDepth", &OptionsMenu::guiDepth)
        .Field("rowHeightMm", &OptionsMenu::rowHeightMm)
        .Handler<&OptionsMenu::Open>(event::Open)
        .Handler<&OptionsMenu::Close>(event::Close);
}

namespace {

// Works on a copy, so the skin's own style stays as it is. The default background has alpha 0, for
// texts that sit on a box drawn before them.
GuiStyle OptionsStyle(const GuiStyle& base, int fontSize, TextAnchor align, Color background = {0, 0, 0, 0}) {
    GuiStyle s = base;
    s.fontSize = fontSize;
    s.alignment = align;
    s.background = background;
    s.richText = false;
    return s;
}

const Color kButton{0.25f, 0.27f, 0.32f, 0.95f};
const Color kTabOn{0.75f, 0.55f, 0.15f, 0.95f};
const Color kFocus{1, 0.82f, 0.2f, 1};

// Four strips just outside the rectangle, so the control itself stays uncovered. The top and
// bottom strips also fill the corners: for x 100 and width 200 they start at 97 and are 206 wide.
void FocusFrame(Gui& g, GuiRect r) {
    const float t = 3;
    GuiStyle s;
    s.background = kFocus;
    s.rounding = 0;
    g.Box({r.x - t, r.y - t, r.width + 2 * t, t}, "", s);
    g.Box({r.x - t, r.y + r.height, r.width + 2 * t, t}, "", s);
    g.Box({r.x - t, r.y, t, r.height}, "", s);
    g.Box({r.x + r.width, r.y, t, r.height}, "", s);
}

} // namespace

// The names do double duty as tab captions and as keys: PageOptions compares them with each
// option's group, and \"Keys\" selects the binding rows. Renaming one here alone would empty its
// page.
const std::vector<std::string>& OptionsMenu::Pages() {
    static const std::vector<std::string> pages = {"Controls", "Keys", "Display", "Sound", "Comfort"};
    return pages;
}

// A page number outside the list gives no options. Options marked desktopOnly are left out on a
// touch device, so the row count of a page can differ between devices.
std::vector<const OptionInfo*> OptionsMenu::PageOptions(int pageIndex) const {
    std::vector<const OptionInfo*> out;
    if (pageIndex < 0 || pageIndex >= int(Pages().size())) return out;
    const Input& in = const_cast<World&>(world()).GetOrAddService<InputService>().input();
    for (const OptionInfo& o : AllOptions())
        if (Pages()[size_t(pageIndex)] == o.group && !(o.desktopOnly && in.touchDevice)) out.push_back(&o);
    return out;
}

// An action missing from the table is shown under its own name, so a new binding still gets a
// readable row. The names on the left must match the binding names exactly.
std::string OptionsMenu::ActionLabel(const std::string& action) {
    static const std::pair<const char*, const char*> labels[] = {{"Fire", "Fire"},
                                                                 {"Fire2", "Aim"},
                                                                 {"Reload", "Reload"},
                                                                 {"switchFireMode", "Fire mode"},
                                                                 {"Jump", "Jump"},
                                                                 {"Run", "Run"},
                                                                 {"Crouch", "Crouch"},
                                                                 {"Prone", "Prone"},
                                                                 {"Use", "Use, pick up"},
                                                                 {"Flashlight", "Flashlight"},
                                                                 {"Slot1", "Weapon 1"},
                                                                 {"Slot2", "Weapon 2"},
                                                                 {"Brake", "Brake (vehicle)"}};
    for (const auto& [name, label] : labels)
        if (action == name) return label;
    return action;
}

std::string OptionsMenu::PadLabel(const std::string& button) {
    static const std::pair<const char*, const char*> labels[] = {
        {"LeftShoulder", "LB"},      {"RightShoulder", "RB"},        {"LeftTrigger", "LT"},
        {"RightTrigger", "RT"},      {"LeftStick", "L-stick click"}, {"RightStick", "R-stick click"},
        {"DPadUp", "D-pad up"},      {"DPadDown", "D-pad down"},     {"DPadLeft", "D-pad left"},
        {"DPadRight", "D-pad right"}};
    for (const auto& [name, label] : labels)
        if (button == name) return label;
    return button;
}

// Key rows carry a null option and the action's name; option rows carry the option and an empty
// action. OnGUI relies on this to choose between the two layouts and between StartCapture and
// Step.
std::vector<OptionsMenu::Row> OptionsMenu::Rows() const {
    std::vector<Row> rows;
    OptionsService* service = OptionsService::Of(const_cast<World&>(world()));
    if (page >= 0 && page < int(Pages().size()) && Pages()[size_t(page)] == "Keys") {
        auto& bindings = KeyBindingsService::Of(const_cast<World&>(world()));
        for (const InputDevices::Binding& b : bindings.Bindings()) {
            std::string keys;
            for (const std::string& k : b.keys)
                keys += (keys.empty() ? "" : ", ") + k;
            // The mouse buttons are text added here and do not come from the binding's key list.
            // Fire with the key F reads \"F, left mouse\", and with no key at all \"Left mouse\".
            if (b.name == "Fire") keys += keys.empty() ? "Left mouse" : ", left mouse";
            if (b.name == "Fire2") keys += keys.empty() ? "Right mouse" : ", right mouse";
            std::string pad;
            for (const std::string& p : b.pad)
                pad += (pad.empty() ? "" : ", ") + PadLabel(p);
            // Added only when a controller button is bound, so an action without one still shows
            // \"(none)\".
            if (b.latches && !pad.empty()) pad += " (on/off)";
            rows.push_back({ActionLabel(b.name), keys.empty() ? "(none)" : keys, nullptr, b.name,
                            pad.empty() ? "(none)" : pad});
        }
        return rows;
    }
    for (const OptionInfo* o : PageOptions(page))
        rows.push_back({o->label, OptionValueText(*o, service ? service->Value(*o) : 0), o, {}});
    return rows;
}

// A non-empty capturing_ is what marks the wait; the passes that follow call Capture until it
// clears the name. Starting again while a message shows removes that message.
void OptionsMenu::StartCapture(const std::string& action, bool pad) {
    auto& bindings = KeyBindingsService::Of(world());
    // The press that chose the row is not the new key or button.
    (void)bindings.TakeKeyPressed();
    (void)bindings.TakePadPressed();
    capturing_ = action;
    capturePad_ = pad;
    message_.clear();
}

// Polls once per pass and returns with the wait still on when nothing fitting was pressed. Both
// presses are taken whichever one is wanted, so a stray press of the other kind is used up here.
void OptionsMenu::Capture() {
    auto& bindings = KeyBindingsService::Of(world());
    const std::string key = bindings.TakeKeyPressed();
    const std::string button = bindings.TakePadPressed();
    // Cancel is the way back on a controller, so it never becomes a binding from here; a
    // swap can still hand its button to an action.
    const bool cancel =
        key == "Escape" || (Gui::Of(world()).Nav().cancel && (capturePad_ || !button.empty()));
    if (cancel) {
        capturing_.clear();
        return;
    }
    if (capturePad_ ? button.empty() : key.empty()) return;
    // Ends the wait before anything is bound, so a reserved button closes the capture as well. The
    // name moves into a local because the calls and messages below still need it.
    const std::string action = std::exchange(capturing_, std::string());
    if (!capturePad_) {
        // Rebind returns the action that lost this key, or an empty string when there was none to
        // report.
        const std::string loser = bindings.Rebind(action, key);
        if (!loser.empty())
            message_ = key + " moved from " + ActionLabel(loser) + " to " + ActionLabel(action);
        return;
    }
    if (const std::string owner = bindings.PadReservedBy(button); !owner.empty()) {
        message_ = PadLabel(button) + " is kept for " + ActionLabel(owner) + "; " + ActionLabel(action) +
                   " stays as it was";
        return;
    }
    const std::string loser = bindings.RebindPad(action, button);
    if (!loser.empty())
        message_ = PadLabel(button) + " moved from " + ActionLabel(loser) + " to " + ActionLabel(action);
}

// Asks for a live component as well as the flag, so a menu that is not live does not count even
// with open still set.
bool OptionsMenu::AnyOpen(const World& world) {
    for (const OptionsMenu* m : world.FindObjectsOfType<OptionsMenu>())
        if (m->IsLive() && m->open) return true;
    return false;
}

void OptionsMenu::Open() {
    open = true;
    focusRow_ = -1; // the page tabs: left and right pick a page first
    focusColumn_ = 0;
    // page is a registered field and can arrive with a number from the scene. OnGUI uses it
    // directly as an index into Pages(), so it has to lie within 0 to 4.
    page = std::clamp(page, 0, int(Pages().size()) - 1);
}

void OptionsMenu::OpenLayoutEditor(TouchLayoutEditor& editor) {
    open = false; // the editor brings the screen back when it is done
    editor.Open();
}

void OptionsMenu::Close() {
    open = false;
}

// Wrapping jumps to the opposite end rather than carrying the excess over: in a range of 0 to 2
// with step 1, going up from 2 gives 3 and then 0. Without wrap the value is handed to Set even
// when it lies past the range.
void OptionsMenu::Step(const OptionInfo& info, int direction, bool wrap) {
    OptionsService* service = OptionsService::Of(world());
    if (!service) return;
    int v = service->Value(info) + direction * info.step;
    if (wrap && v > info.max) v = info.min;
    if (wrap && v < info.min) v = info.max;
    service->Set(info, v);
}

void OptionsMenu::OnGUI() {
    if (!open) return;
    OptionsService* service = OptionsService::Of(world());
    Gui& g = Gui::Of(world());
    g.TakeMenuInput();
    g.CoverHud();
    // The depth belongs to the shared Gui, so each return below has to put it back, or whatever
    // draws next would inherit this screen's depth.
    const float savedDepth = g.depth;
    g.depth = guiDepth;

    const Screen& screen = world().screen();
    const float W = float(screen.width), H = float(screen.height);
    // The lower bound on guiScale keeps the division defined when the scale is 0.
    const float mm = screen.PixelsPerMm() / std::max(screen.guiScale, 0.01f); // GUI units per mm
    const Input& in = world().GetOrAddService<InputService>().input();
    const bool touch = in.touchDevice || in.LastDevice() == InputSource::Touch;
    // On touch a row is at least rowHeightMm tall in real size, whatever the pixel density;
    // otherwise 52 units apply. The font follows the row: 52 * 0.45 = 23.4 gives size 23.
    const float rowH = std::max(52.0f, touch ? rowHeightMm * mm : 0.0f);
    const float margin = std::max(24.0f, W * 0.03f);
    const int font = int(std::clamp(rowH * 0.45f, 20.0f, 34.0f));

    g.Box({0, 0, W, H}, "",
          OptionsStyle(g.skin().box, 0, TextAnchor::UpperCenter, {0.04f, 0.05f, 0.07f, 0.99f}));
    g.Label({0, 8, W, 56}, "OPTIONS", OptionsStyle(g.skin().label, 44, TextAnchor::MiddleCenter));

    // The pass that ends a capture still counts as capturing: its key is not a menu move.
    const bool capturing = !capturing_.empty();
    if (capturing) Capture();
    const std::vector<Row> items = Rows();
    const int n = int(items.size());
    // Where the scene has on-screen controls, their layout editor is one more bottom button.
    TouchLayoutEditor* layoutEditor = world().FindObjectOfType<TouchLayoutEditor>();
    // Dropping the pointer here lets one null check decide the rest: the number of bottom buttons,
    // the range of focusColumn_ and what column 1 means.
    if (layoutEditor && (!layoutEditor->IsLive() || layoutEditor->Controls().empty())) layoutEditor = nullptr;
    const MenuNav& nav = capturing ? MenuNav{} : g.Nav();
    // A mouse press hides the focus frame but keeps focusRow_, so the next menu move brings the
    // frame back where it was left.
    if (g.CurrentEvent().type == GuiEvent::Type::MouseDown) focusShown_ = false;

    // Menu moves: the first shows the focus, later ones move it or change the value.
    const bool moved = nav.up || nav.down || nav.left || nav.right || nav.submit;
    if (!capturing && (nav.cancel || in.GetButtonDown(button::Pause))) {
        Close();
        g.depth = savedDepth;
        return;
    }
    if (moved && !focusShown_) {
        focusShown_ = true;
    } else if (moved) {
        // Rows run from -1 (tabs) through 0 to n - 1 (items) to n (bottom buttons) and go round at
        // both ends. With 5 items, up from -1 lands on 5 and down from 5 lands on -1.
        if (nav.up) focusRow_ = focusRow_ <= -1 ? n : focusRow_ - 1;
        if (nav.down) focusRow_ = focusRow_ >= n ? -1 : focusRow_ + 1;
        // The row can be left over from a longer list: row 12 on a page that now has 5 items
        // becomes 5, the bottom buttons.
        focusRow_ = std::clamp(focusRow_, -1, n);
        const int dx = int(nav.right) - int(nav.left);
        // Without the layout button only columns 0 and 1 exist, so a column 2 kept from earlier
        // falls back to BACK.
        if (focusRow_ == n && !layoutEditor) focusColumn_ = std::min(focusColumn_, 1);
        if (focusRow_ == -1 && dx != 0) {
            // Adding the page count before the remainder keeps the left step from going negative:
            // from page 0 it is (0 - 1 + 5) % 5 = 4.
            page = (page + dx + int(Pages().size())) % int(Pages().size());
        } else if (focusRow_ == n && dx != 0) {
            focusColumn_ = std::clamp(focusColumn_ + dx, 0, layoutEditor ? 2 : 1);
        } else if (focusRow_ >= 0 && focusRow_ < n && dx != 0 && items[size_t(focusRow_)].option) {
            const OptionInfo& o = *items[size_t(focusRow_)].option;
            // Percent options do not wrap, so one step too many does not throw a full value to its
            // minimum. Other kinds cycle through their choices.
            Step(o, dx, o.kind != OptionInfo::Kind::Percent);
        } else if (focusRow_ >= 0 && focusRow_ < n && dx != 0) {
            // A key row has two buttons instead of a value: right picks the controller one, left
            // the keyboard one. Submit then starts the capture for the picked side.
            keyColumn_ = dx > 0 ? 1 : 0;
        }
        if (nav.submit && focusRow_ >= 0 && focusRow_ < n) {
            const Row& row = items[size_t(focusRow_)];
            if (!row.option)
                StartCapture(row.action, keyColumn_ == 1);
            else if (row.option->kind != OptionInfo::Kind::Percent)
                Step(*row.option, 1, true);
        }
        if (nav.submit && focusRow_ == n) {
            if (focusColumn_ == 0) {
                if (service) service->ResetOptions();
                KeyBindingsService::Of(world()).ResetAll();
            } else if (focusColumn_ == 1 && layoutEditor) {
                OpenLayoutEditor(*layoutEditor);
                g.depth = savedDepth;
                return;
            } else {
                Close();
                g.depth = savedDepth;
                return;
            }
        }
    }

    // Page tabs.
    const float tabW = std::min(260.0f, (W - 2 * margin) / float(Pages().size()) - 8);
    // Each tab takes its width plus a gap of 8, and the final + 8 removes the gap after the last
    // one so that the strip is centred. At W 1200 the tabs are 217.6 wide and start at 40.
    const float tabsX = (W - (tabW + 8) * float(Pages().size()) + 8) / 2;
    const float tabsY = 72;
    for (size_t i = 0; i < Pages().size(); ++i) {
        const GuiRect r{tabsX + float(i) * (tabW + 8), tabsY, tabW, rowH};
        const bool on = int(i) == page;
        const GuiStyle tab =
            OptionsStyle(g.skin().button, font, TextAnchor::MiddleCenter, on ? kTabOn : kButton);
        // Button stands first in the condition so that the tab is drawn during a capture too; only
        // its press is ignored then. The other buttons below keep the same order.
        if (g.Button(r, Pages()[i], tab) && !capturing) {
            page = int(i);
            focusRow_ = -1;
        }
        if (focusShown_ && focusRow_ == -1 && on) FocusFrame(g, r);
    }

    // Option rows, in one column or two on a wide screen.
    const bool keysPage = Pages()[size_t(page)] == "Keys";
    // The Keys page heads its two columns of buttons.
    const float headH = keysPage && n > 0 ? float(font) + 8 : 0.0f;
    const float top = tabsY + rowH + 24 + headH;
    const float bottomY = H - rowH - 16;
    const int columns = W >= 1100 ? 2 : 1;
    const float gap = 24;
    const float colW = (W - 2 * margin - gap * float(columns - 1)) / float(columns);
    // Rows are rowH tall with 10 between them.
    const int perColumn = std::max(1, int((bottomY - 12 - top + 10) / (rowH + 10)));
    const int capacity = perColumn * columns;
    // Too many rows for the places: the last place shows the next rows instead.
    const bool paged = n > capacity && capacity > 1;
    const int perPage = paged ? capacity - 1 : capacity;
    // Rounds up: 20 rows in 16 places leave 15 per page, and (20 + 14) / 15 gives 2 pages.
    const int rowPages = paged ? (n + perPage - 1) / perPage : 1;
    if (rowPageOf_ != page) rowPage_ = 0;
    rowPageOf_ = page;
    // A visible focus decides the row page, so moving down past the last row shown turns the page
    // by itself. With 15 rows per page, row 17 is on row page 1.
    if (focusShown_ && focusRow_ >= 0 && focusRow_ < n) rowPage_ = focusRow_ / perPage;
    rowPage_ = std::clamp(rowPage_, 0, rowPages - 1);
    const int first = rowPage_ * perPage;
    if (paged) {
        const GuiRect more{margin + float(columns - 1) * (colW + gap),
                           top + float(perColumn - 1) * (rowH + 10), colW, rowH};
        const std::string label =
            "MORE (" + std::to_string(rowPage_ + 1) + " / " + std::to_string(rowPages) + ")";
        if (g.Button(more, label, OptionsStyle(g.skin().button, font, TextAnchor::MiddleCenter, kButton)) &&
            !capturing) {
            rowPage_ = (rowPage_ + 1) % rowPages;
            // The focus moves along to the first row of the new page; left behind, it would pull
            // rowPage_ back on the next pass.
            if (focusShown_ && focusRow_ >= 0 && focusRow_ < n) focusRow_ = rowPage_ * perPage;
        }
    }
    if (n == 0 && keysPage)
        g.Label({margin, top, W - 2 * margin, rowH},
                "Keys and controller buttons are bound in the game's window.",
                OptionsStyle(g.skin().label, font, TextAnchor::MiddleCenter));
    // A key row: the action, then its key and its controller button, each a button that waits
    // for the new one.
    auto keyRects = [&](float x, float y) {
        const float w = colW * 0.3f - 6;
        return std::pair<GuiRect, GuiRect>{{x + colW * 0.38f, y + 4, w, rowH - 8},
                                           {x + colW * 0.38f + w + 6, y + 4, w, rowH - 8}};
    };
    if (headH > 0)
        for (int c = 0; c < columns && c * perColumn < n - first; ++c) {
            const auto [keyRect, padRect] = keyRects(margin + float(c) * (colW + gap), top - headH);
            const GuiStyle head =
                OptionsStyle(g.skin().label, std::max(16, font - 6), TextAnchor::MiddleCenter);
            g.Label({keyRect.x, top - headH, keyRect.width, headH}, "KEYBOARD", head);
            g.Label({padRect.x, top - headH, padRect.width, headH}, "CONTROLLER", head);
        }
    for (int i = first; i < n && i < first + perPage; ++i) {
        const Row& item = items[size_t(i)];
        const int slot = i - first;
        // Places fill downwards first, then to the right: with 8 per column, slot 10 is the third
        // row of the second column.
        const float x = margin + float(slot / perColumn) * (colW + gap);
        const float y = top + float(slot % perColumn) * (rowH + 10);
        const GuiRect row{x, y, colW, rowH};
        g.Box(row, "", OptionsStyle(g.skin().box, 0, TextAnchor::MiddleLeft, {1, 1, 1, 0.06f}));
        g.Label({x + 12, y, colW * (item.option ? 0.48f : 0.36f), rowH}, item.label,
                OptionsStyle(g.skin().label, font, TextAnchor::MiddleLeft));
        const float ctrlX = x + colW * 0.5f, ctrlW = colW * 0.5f - 8;
        if (!item.option) {
            const auto [keyRect, padRect] = keyRects(x, y);
            const bool waitingKey = capturing_ == item.action && !capturePad_;
            const bool waitingPad = capturing_ == item.action && capturePad_;
            const int keyFont = std::max(16, font - 4);
            if (g.Button(keyRect, waitingKey ? "Press a key..." : item.value,
                         OptionsStyle(g.skin().button, keyFont, TextAnchor::MiddleCenter,
                                      waitingKey ? kTabOn : kButton)) &&
                !capturing) {
                StartCapture(item.action, false);
                // Remembers the clicked row, so that menu moves later continue from it instead of
                // from an older place.
                focusRow_ = i;
                keyColumn_ = 0;
            }
            if (g.Button(padRect, waitingPad ? "Press a button..." : item.pad,
                         OptionsStyle(g.skin().button, keyFont, TextAnchor::MiddleCenter,
                                      waitingPad ? kTabOn : kButton)) &&
                !capturing) {
                StartCapture(item.action, true);
                focusRow_ = i;
                keyColumn_ = 1;
            }
            if (focusShown_ && focusRow_ == i) FocusFrame(g, keyColumn_ == 1 ? padRect : keyRect);
            continue;
        }
        const OptionInfo& info = *item.option;
        const int value = service ? service->Value(info) : 0;
        const GuiRect minus{ctrlX, y + 4, rowH - 8, rowH - 8};
        const GuiRect plus{ctrlX + ctrlW - (rowH - 8), y + 4, rowH - 8, rowH - 8};
        const GuiRect valueRect{minus.x + minus.width + 6, y + 4, plus.x - minus.x - minus.width - 12,
                                rowH - 8};
        const bool wraps = info.kind != OptionInfo::Kind::Percent;
        if (g.Button(minus, "-",
                     OptionsStyle(g.skin().button, font + 6, TextAnchor::MiddleCenter, kButton)) &&
            !capturing) {
            Step(info, -1, wraps);
            focusRow_ = i;
        }
        if (g.Button(plus, "+", OptionsStyle(g.skin().button, font + 6, TextAnchor::MiddleCenter, kButton)) &&
            !capturing) {
            Step(info, 1, wraps);
            focusRow_ = i;
        }
        // A share shows as a bar; tapping the bar sets it there.
        g.Box(valueRect, "", OptionsStyle(g.skin().box, font, TextAnchor::MiddleCenter, {0, 0, 0, 0.45f}));
        g.AddButtonRect(valueRect);
        // The range check keeps the share from dividing by zero. For a range of 50 to 150, a value
        // of 75 fills a quarter of the bar.
        if (info.kind == OptionInfo::Kind::Percent && info.max > info.min) {
            const float share = float(value - info.min) / float(info.max - info.min);
            g.Box({valueRect.x, valueRect.y, valueRect.width * share, valueRect.height}, "",
                  OptionsStyle(g.skin().box, 0, TextAnchor::MiddleCenter, {0.75f, 0.55f, 0.15f, 0.7f}));
            if (g.Clicked(valueRect) && service && !capturing) {
                const float at = Clamp01((g.PointerPosition().x - valueRect.x) / valueRect.width);
                const float steps = float(info.max - info.min) / float(info.step);
                // Rounds to a whole number of steps from the minimum, so a tap gives the same
                // values as the buttons. With 0 to 100 in steps of 5, a tap at 0.43 is 8.6 steps,
                // rounded to 9, which sets 45.
                service->Set(info, info.min + int(std::lround(at * steps)) * info.step);
                focusRow_ = i;
            }
        } else if (g.Clicked(valueRect) && !capturing) {
            Step(info, 1, true);
            focusRow_ = i;
        }
        g.Label(valueRect, item.value, OptionsStyle(g.skin().label, font, TextAnchor::MiddleCenter));
        if (focusShown_ && focusRow_ == i) FocusFrame(g, row);
    }
    // Asks the member, not the local capturing, because a key row above may have started a capture
    // in this very pass. The result of the last capture stays on show until the next one begins.
    if (!capturing_.empty() || !message_.empty())
        g.Label({margin, bottomY - rowH * 0.7f, W - 2 * margin, rowH * 0.6f},
                capturing_.empty() ? message_
                : capturePad_
                    ? "Press the controller button for " + ActionLabel(capturing_) +
                          " (B or Escape leaves it as it was)"
                    : "Press the key for " + ActionLabel(capturing_) + " (Escape leaves it as it was)",
                OptionsStyle(g.skin().label, std::max(16, font - 4), TextAnchor::MiddleCenter));

    // Bottom row.
    const int bottomCount = layoutEditor ? 3 : 2;
    const float bw = std::min(320.0f, (W - 2 * margin) / float(bottomCount) - 24);
    // Centred like the tabs, with gaps of 24: three buttons of 320 at W 1200 start at 96. With two
    // buttons BACK takes the place that layoutRect has with three.
    const float bx = (W - (bw + 24) * float(bottomCount) + 24) / 2;
    const GuiRect reset{bx, bottomY, bw, rowH};
    const GuiRect layoutRect{bx + bw + 24, bottomY, bw, rowH};
    const GuiRect back{bx + (bw + 24) * float(bottomCount - 1), bottomY, bw, rowH};
    const GuiStyle bottom = OptionsStyle(g.skin().button, font, TextAnchor::MiddleCenter, kButton);
    if (g.Button(reset, "RESET TO DEFAULTS", bottom) && !capturing) {
        if (service) service->ResetOptions();
        KeyBindingsService::Of(world()).ResetAll();
    }
    // The press is only noted here and acted on after BACK and the focus frame are drawn, so the
    // pass that opens the editor still shows the full bottom row.
    const bool layoutPressed = layoutEditor && g.Button(layoutRect, "TOUCH LAYOUT", bottom) && !capturing;
    const bool backPressed = g.Button(back, "BACK", bottom);
    if (focusShown_ && focusRow_ == n)
        FocusFrame(g, focusColumn_ == 0 ? reset : (focusColumn_ == 1 && layoutEditor) ? layoutRect : back);
    if (layoutPressed) {
        g.depth = savedDepth;
        OpenLayoutEditor(*layoutEditor);
        return;
    }
    g.depth = savedDepth;
    if (backPressed && !capturing) Close();
}

} // namespace nf
