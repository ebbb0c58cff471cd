#pragma once
// Retained UI: a Canvas draws the UI objects below it in every GUI pass, under the immediate
// draws (see engine/ui/Gui.h). Panels are shown and hidden by their objects' active flags.
//
// Layout is in canvas units: the canvas covers the screen, and with scaleWithScreen one unit
// is screen / referenceResolution pixels (width and height blended by matchWidthOrHeight,
// geometrically), so a layout made for 800x600 keeps its proportions on any screen. A UiRect
// places its object inside its parent's rectangle (an object without one fills its parent).
// Anchors and pivots run from (0, 0) at the top-left to (1, 1) at the bottom-right.

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/ui/GuiStyle.h"

#include <string>
#include <vector>

namespace nf {

class GuiService;
class World;

// A bound call: `method` sent to `target` (every component of that object), with `arg` when
// hasArg is set. A scene binds "LevelSelection(2)" as
//   {"target": {"ref": "Menu"}, "method": "LevelSelection", "arg": 2, "hasArg": true}.
struct UiCall {
    Ref<SceneObject> target;
    std::string method;
    int arg = 0;
    bool hasArg = false;
    std::string source; // the button's path, for error lines; not a scene field

    void Invoke(World& world) const;
};

// One canvas button that menu moves can reach.
struct UiFocusItem {
    GuiRect rect; // pixels from the screen's top-left
    UiCall call;  // source: the button's path
    bool cancel = false;
};

class Canvas : public Component {
public:
    Vec2 referenceResolution{800, 600}; // canvas units across the screen when scaling
    bool scaleWithScreen = true;        // false: one unit is one pixel
    float matchWidthOrHeight = 0;       // 0 follows the width, 1 the height
    int sortingOrder = 0;               // higher draws over lower

    void OnEnable() override;
    void OnDisable() override;

    float ScaleFactor() const; // pixels per canvas unit
    // The rectangle of an object under this canvas, in pixels from the screen's top-left.
    GuiRect PixelRect(const SceneObject& o) const;
    bool IsRootCanvas() const; // no canvas above it; nested canvases lay out as plain objects

    // Adds this canvas's draws to the pass and the calls of buttons clicked in it. `focus` gets
    // the buttons that menu moves can reach: those drawn after the last image that covers the
    // screen (a modal panel hides what is under it from the focus too).
    void Collect(GuiService& gui, std::vector<UiCall>& clicks,
                 std::vector<UiFocusItem>* focus = nullptr) const;

private:
    GuiRect CanvasRect(const SceneObject& o) const; // in canvas units
    void CollectObject(const SceneObject& o, GuiRect parent, GuiService& gui, std::vector<UiCall>& clicks,
                       std::vector<UiFocusItem>* focus) const;
};

class UiRect : public Component {
public:
    Vec2 anchorMin{0.5f, 0.5f}; // fractions of the parent, from its top-left
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f}; // the point of this rectangle that `position` places
    Vec2 position{0, 0};    // canvas units from the anchors' reference point (+y down)
    Vec2 size{100, 100};    // canvas units added to the anchors' span

    GuiRect Place(GuiRect parent) const;
};

class UiText : public Component {
public:
    std::string text;
    int fontSize = 14; // canvas units
    Color color{1, 1, 1, 1};
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool richText = true;
};

class UiImage : public Component {
public:
    std::string sprite; // texture path under content/; empty fills with the colour
    Color color{1, 1, 1, 1};
    float fillAmount = 1;  // 0..1, shown from the left edge
    bool hidesHud = false; // a full-screen panel: while shown, the immediate-mode HUD is not drawn
};

class UiButton : public Component {
public:
    bool interactable = true; // false: no clicks, and the object's image is dimmed
    UiCall onClick;
    bool cancel = false; // a menu's Back (Backspace, a controller's B) presses it
};

// A bound call made each time its object is shown (becomes active in the scene), as a button
// makes one on a click: a panel coming up tells the scene about it.
class UiShowCall : public Component {
public:
    UiCall onShow;

    void OnEnable() override;
};

} // namespace nf
