#pragma once
// The GUI pass of one world. Components draw through it inside OnGUI:
//
//   void Hud::OnGUI() {
//       Gui& gui = Gui::Of(world());
//       gui.color = {1, 1, 1, alpha};         // drawing colour, alpha fades
//       gui.depth = -1;                       // lower depth draws over
//       gui.DrawTexture({0, 0, 1920, 1080}, overlay);
//       if (gui.Button({10, 10, 200, 60}, "Resume")) Resume();
//       if (gui.CurrentEvent().IsKeyDown("Escape")) Pause();
//   }
//
// Every draw of a pass is kept as a GuiDraw record (what tests read, in final draw order).
// At the end of the pass the records are sorted and drawn through Dear ImGui into the GL
// context that is current then; with no current context (headless) only the records exist.
// Order of the final picture: retained canvases first (by sortingOrder, then hierarchy), then
// the immediate draws by depth, highest first, so a lower depth lands on top; equal depths
// keep call order. Colour, depth and skin go back to white, 0 and the default skin at the
// start of every pass. Rectangles are GUI units; the screen shows Screen::guiScale pixels each.

#include "engine/core/math.h"
#include "engine/scene/Field.h"
#include "engine/scene/Ref.h"
#include "engine/scene/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/GuiStyle.h"
#include "engine/ui/RichText.h"
#include "engine/ui/UiCall.h"

#include <string>
#include <string_view>
#include <vector>

namespace nf {

class Input;
class Canvas;

// The input event of this pass: the first key that went down (or up) this frame, else a
// pointer press or release, else None.
struct GuiEvent {
    enum class Type { None, KeyDown, KeyUp, MouseDown, MouseUp };
    Type type = Type::None;
    std::string key; // key name as the input layer spells it ("Escape", "Space", "A")
    int button = 0;  // pointer button for mouse events
    Vec2 mousePosition{};
    bool IsKeyDown(std::string_view k) const { return type == Type::KeyDown && key == k; }
};

// Menu moves of this pass, from the input layer's named buttons (MenuUp, MenuDown, MenuLeft,
// MenuRight, Submit, Cancel: arrows, Return and Backspace, a controller's d-pad, A and B) and a
// stick or key axis crossing half way.
struct MenuNav {
    bool up = false, down = false, left = false, right = false, submit = false, cancel = false;
    bool Any() const { return up || down || left || right || submit || cancel; }
    Vec2 Direction() const { return {float(right) - float(left), float(down) - float(up)}; } // +y down
};

struct GuiDraw {
    enum class Kind { Box, Label, Texture, Button, Text, Image };
    Kind kind = Kind::Label;
    GuiRect rect;              // pixels from the top-left corner
    std::string text;          // as given, tags included
    std::vector<TextRun> runs; // the text split by its rich-text tags, colours final
    std::string texture;       // content path; empty for a plain fill
    Vec4 uv{0, 0, 1, 1};       // u0, v0, u1, v1 of the texture shown
    Color color{1, 1, 1, 1};   // drawing colour (images: their colour times the drawing colour)
    GuiStyle style;
    float depth = 0;
    bool retained = false; // drawn by a canvas
    int sequence = 0;      // call order within the pass
};

class GuiService : public WorldService {
public:
    explicit GuiService(World& world);
    static GuiService& Of(World& world) { return world.GetOrAddService<GuiService>(); }

    int Order() const override { return 100; } // after the cameras' services
    void BeginGui() override;
    void AfterComponentGui() override;
    void EndGui() override;
    void OnClear() override { canvases_.clear(); }

    // Where pointer and key state come from; null reads as no input. The touch controls feed
    // the same input layer, so it is held writable.
    void SetInput(Input* input) { input_ = input; }
    const Input* input() const { return input_; }
    Input* writableInput() const { return input_; }

    // Drawing state, reset each pass. Colour and content colour also go back to white after
    // every component's OnGUI, so one component's fade never leaks into the next.
    Color color{1, 1, 1, 1};        // tints everything drawn
    Color contentColor{1, 1, 1, 1}; // tints text on top of `color`
    float depth = 0;
    void SetSkin(const GuiSkin* skin) { skin_ = skin; }
    const GuiSkin& skin() const { return skin_ ? *skin_ : GuiSkin::Default(); }

    const GuiEvent& CurrentEvent() const { return event_; }
    const MenuNav& Nav() const { return nav_; }
    std::string navHorizontalAxis = "Horizontal"; // the axes a stick moves the menu focus by
    std::string navVerticalAxis = "Vertical";
    // A modal immediate-mode panel (the options screen) has the menu input this pass: canvas
    // buttons take no click and no focus move.
    void TakeMenuInput() { menuInputTaken_ = true; }
    // The canvas button that menu moves have reached, by object path; empty before any. Its frame
    // shows from the first move until the pointer is used.
    const std::string& FocusedButton() const { return focusPath_; }
    bool FocusShown() const { return focusShown_; }
    bool KeyDown(std::string_view key) const; // any key that went down this frame

    // Immediate drawing.
    void Label(GuiRect r, std::string_view text) { Label(r, text, skin().label); }
    void Label(GuiRect r, std::string_view text, const GuiStyle& style);
    void DrawTexture(GuiRect r, std::string_view texturePath);
    template <class T> void DrawTexture(GuiRect r, const Asset<T>& texture) { DrawTexture(r, texture.path); }
    void Box(GuiRect r, std::string_view text = {}) { Box(r, text, skin().box); }
    void Box(GuiRect r, std::string_view text, const GuiStyle& style);
    // True in the pass where the pointer comes up over the button after going down over it.
    bool Button(GuiRect r, std::string_view text) { return Button(r, text, skin().button); }
    bool Button(GuiRect r, std::string_view text, const GuiStyle& style);

    // Pointer state of this pass, in GUI units (the input layer keeps window pixels).
    Vec2 PointerPosition() const;
    bool Clicked(GuiRect r) const; // pointer went down and came up over r

    // The draws of the last finished pass in final draw order (the recording back end).
    const std::vector<GuiDraw>& Draws() const { return finished_; }
    std::vector<const GuiDraw*> DrawsOfKind(GuiDraw::Kind kind) const;
    const GuiDraw* FindDraw(std::string_view text) const; // first draw whose text contains `text`
    bool DrewToScreen() const { return drewToScreen_; }   // the last pass reached a GL context

    // Where the last pass had buttons that take a click (immediate and canvas buttons); touch
    // controls give a finger that lands on one to the pointer.
    const std::vector<GuiRect>& ButtonRects() const { return finishedButtons_; }
    void AddButtonRect(GuiRect r) { buttons_.push_back(r); }

    // A full-screen panel (pause, mission complete, game over) shows: the immediate draws of
    // this pass at depth 0 or above (crosshair, HUD texts) are left out of the picture, and
    // immediate buttons take no click in the next pass. Overlays meant to stay on top of a
    // panel draw at a negative depth, and their buttons take clicks.
    void CoverHud() { hudCovered_ = true; }
    bool HudHidden() const { return hudHiddenLast_; } // in the last finished pass

    // Retained UI, used by Canvas.
    void AddCanvas(Canvas* c);
    void RemoveCanvas(Canvas* c);
    void AddRetained(GuiDraw d);

private:
    void Add(GuiDraw d);
    void NavigateCanvases(const std::vector<UiFocusItem>& items, std::vector<UiCall>& clicks);
    GuiDraw TextDraw(GuiDraw::Kind kind, GuiRect r, std::string_view text, const GuiStyle& style) const;

    World& world_;
    Input* input_ = nullptr;
    const GuiSkin* skin_ = nullptr;
    GuiEvent event_;
    bool pointerArmed_ = false; // pointer went down in an earlier pass, still held
    Vec2 pointerDownAt_{};
    bool pointerDownNow_ = false, pointerUpNow_ = false;
    std::vector<GuiDraw> pass_, retained_, finished_;
    std::vector<GuiRect> buttons_, finishedButtons_;
    std::vector<Ref<Canvas>> canvases_;
    int sequence_ = 0;
    bool drewToScreen_ = false;
    bool hudCovered_ = false, hudHiddenLast_ = false;
    MenuNav nav_;
    Vec2 navStick_{0};
    bool menuInputTaken_ = false;
    std::string focusPath_;
    bool focusShown_ = false;
};

using Gui = GuiService;

} // namespace nf
