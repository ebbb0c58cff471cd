#pragma once
// The touch layout editor, opened from the options screen where the scene has on-screen
// controls: drag a control to move it, SMALLER / LARGER and FAINTER / STRONGER change the
// selected one, MIRROR swaps left and right for all, RESET puts the scene's layout back, DONE
// returns to the options. Keys and a controller: Submit picks the next control, the arrows or
// d-pad move it, Cancel is DONE. Changes are kept with the options (see OptionsService).
// Where the scene has no live controls (the main menu), it edits `preview` instead: a set
// left switched off, laid out as in play but never drawn by itself or given fingers.

#include "engine/core/math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

#include <cstdint>
#include <string>
#include <vector>

namespace nf {

class OptionsMenu;
class TouchControls;
struct GuiRect;

class TouchLayoutEditor : public Component {
public:
    static void RegisterType();

    bool open = false;
    float guiDepth = -60;       // over the options screen
    float step = 10;            // GUI units a key or d-pad press moves the selected control
    Ref<TouchControls> preview; // the set to edit where the scene has none in play

    void OnGUI() override;
    void Open();
    void Close();

    // The controls of the scene's sets by label, the stick first ("Stick").
    std::vector<std::string> Controls() const;
    const std::string& Selected() const { return selected_; }
    void Select(const std::string& label) { selected_ = label; }
    // Edits of the selected control, written through at once.
    void Move(Vec2 guiUnits);
    void Resize(int percentStep);
    void Fade(int percentStep);
    void Mirror();
    void Reset();
    // Where the control is drawn now, in GUI units; empty when the scene has no such control.
    GuiRect RectOf(const std::string& label) const;
    static bool AnyOpen(const World& world);

private:
    // The sets edited: the scene's live ones, else the preview.
    std::vector<const TouchControls*> Sets() const;
    int LabelSizeOf(const std::string& label) const; // the font size the control's label has in play
    int Extra(const std::string& label, const char* field, int fallback) const;
    void SetExtra(const std::string& label, const char* field, int value);

    std::string selected_;
    int64_t openedFrame_ = -1;
    bool dragging_ = false;
    Vec2 dragLast_{0};
    Vec2 dragMoved_{0};
};

} // namespace nf
