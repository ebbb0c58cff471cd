#pragma once
// The options screen, over the main menu or the pause menu: pages of options (controls,
// display, sound, comfort), each a row with its value between a minus and a plus button, and
// Reset and Back at the bottom. Pointer and touch press the buttons; keys and a controller move
// a highlighted row (up/down), change its value (left/right), press it (Submit) and leave
// (Cancel or Pause). Where a page has more rows than fit (tall touch rows on a phone, a small
// window), its last place is a MORE button that shows the next rows; the focus turns them too. While it
// shows, the canvases under it take no input. Values are written through at once (see OptionsService).

#include "engine/scene/Component.h"

#include <string>
#include <vector>

namespace nf {

struct GuiRect;
struct OptionInfo;
class TouchLayoutEditor;

class OptionsMenu : public Component {
public:
    static void RegisterType();

    bool open = false;     // shown
    int page = 0;          // index into Pages()
    float guiDepth = -50;  // over the pause panel and the HUD (a lower depth draws over)
    float rowHeightMm = 9; // rows and buttons at least this tall on a touch screen

    void OnGUI() override;
    void Open();
    void Close();

    static const std::vector<std::string>& Pages();
    // The options of a page as this device shows them (desktop-only ones left off on a phone).
    std::vector<const OptionInfo*> PageOptions(int pageIndex) const;
    // Focus: -1 the page tabs, 0..n-1 the options of the page, n the bottom row.
    int FocusRow() const { return focusRow_; }
    // True while any options screen of the world shows.
    static bool AnyOpen(const World& world);

    // The binding waiting for a key press (or, with CapturingPad, a controller button), or
    // empty. Escape, or the menu's Cancel (B, Backspace) while waiting for a controller button,
    // leaves it as it was; a controller button kept for play (Start pauses) is refused.
    const std::string& Capturing() const { return capturing_; }
    bool CapturingPad() const { return capturePad_; }
    const std::string& Message() const { return message_; }
    static std::string ActionLabel(const std::string& action);
    static std::string PadLabel(const std::string& button); // "RT", "D-pad up"

private:
    struct Row {
        std::string label;
        std::string value;
        const OptionInfo* option = nullptr; // or a key binding:
        std::string action;
        std::string pad; // a binding's controller buttons
    };
    std::vector<Row> Rows() const;
    void Step(const OptionInfo& info, int direction, bool wrap);
    void OpenLayoutEditor(TouchLayoutEditor& editor);
    void StartCapture(const std::string& action, bool pad);
    void Capture();

    int focusRow_ = 0;
    int focusColumn_ = 0; // in the tab row and the bottom row
    bool focusShown_ = false;
    int keyColumn_ = 0;  // on the Keys page: 0 the key, 1 the controller button
    int rowPage_ = 0;    // which rows show where the page has more than fit
    int rowPageOf_ = -1; // the page rowPage_ is for
    std::string capturing_;
    bool capturePad_ = false;
    std::string message_; // what the last rebinding moved
};

} // namespace nf
