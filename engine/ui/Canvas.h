#pragma once
// Retained UI: a Canvas draws the UI objects below it in every GUI pass, under the immediate
// draws (see engine/ui/Gui.h). Panels are shown and hidden by their objects' active flags.
//
// Layout is in canvas units: the canvas covers the screen, and with scaleWithScreen one unit
// is screen / referenceResolution pixels (width and height blended by matchWidthOrHeight,
// geometrically), so a layout made for 800x600 keeps its proportions on any screen. With
// fitWhole the tighter of the two ratios rules instead, so the whole reference rectangle stays
// on screen: a screen of another shape spreads its spare room between the anchors rather than
// pushing the bottom rows or the sides off. A UiRect places its object inside its parent's
// rectangle (an object without one fills its parent).
// Anchors and pivots run from (0, 0) at the top-left to (1, 1) at the bottom-right.

#include "engine/scene/Component.h"
#include "engine/ui/GuiStyle.h"
#include "engine/ui/UiCall.h"

#include <vector>

namespace nf {

class GuiService;

class Canvas : public Component {
public:
    static void RegisterType();

    Vec2 referenceResolution{800, 600}; // canvas units across the screen when scaling
    bool scaleWithScreen = true;        // false: one unit is one pixel
    float matchWidthOrHeight = 0;       // 0 follows the width, 1 the height
    bool fitWhole = false;              // the tighter of width and height rules (see above)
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

} // namespace nf
