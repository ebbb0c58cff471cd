#pragma once
// On-screen touch controls, drawn over the game by the GUI pass and fed into the input layer
// as InputSource::Touch. A TouchControls component is one set of controls (on foot, driving);
// its object's active flag shows and hides the set, so vehicle entry swaps sets by switching
// two objects (the set switched off lets go of everything its fingers held, at once). A set has:
//   - a movement stick (bottom-left by default) feeding "Horizontal" / "Vertical" in -1..1; a
//     floating stick centres itself where the finger lands inside `stickZone`. Pushed forward
//     past `forwardThreshold` it also holds `forwardKey` (W, which running reads), and pushed
//     out past the top of its ring it holds `stickEdgeButton` (Run);
//   - a look area (the right half by default) whose drags feed "Mouse X" / "Mouse Y" for the
//     frame they happen in, like mouse motion;
//   - buttons, each holding an input button ("Fire") or key ("1") while a finger is on it; a
//     toggle button is switched by a tap and goes off again when the stick is let go.
// Layout is in units of screen height / referenceHeight, or in millimetres of the display
// (`millimetres`, with Screen::UnitsPerMm), placed from an anchor given as a fraction of the
// screen inside the safe-area inset, from the top-left (0, 1 is the bottom-left corner), plus
// an offset in GUI units.
// Labels share one size per set: on a millimetre set a size on the display, never under the
// smallest that reads (16 window pixels) nor over the screen's own (20 units on 600 lines);
// where the display's size would not read (a low density), every millimetre set grows by the
// same factor, so sets shown together keep their places to each other. A label still too wide
// for its round button comes out smaller.
//
// A finger belongs to what it went down on until it comes up: buttons first, then the buttons
// the GUI drew in the last pass (pause, resume ...), then the stick, then the look area. A
// finger that lands on none of them acts as the pointer (button 0), so menus work by tapping.
// While game time stands still (time scale 0: pause, end screens) the sets neither draw nor
// take fingers, and every finger taps. The sets show while the last input came from a finger,
// on a touch device, or always with `alwaysShow`. Fingers come from the device back end each
// frame (TouchService::Of(world).Queue(devices.TakeTouchEvents()), after Input::BeginFrame) or
// from the input layer's touch queue (a scripted timeline), and are applied at the start of
// the next World::Frame, before any component runs.

#include "engine/input/devices/Touch.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/scene/World.h"
#include "engine/ui/GuiStyle.h"

#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace nf {

class Input;

struct TouchButton {
    std::string label;       // drawn on the button
    std::string button;      // input button held while pressed ("Fire"), or
    std::string key;         // input key held while pressed ("1")
    Vec2 anchor{1, 1};       // fraction of the screen from the top-left
    Vec2 position{-80, -80}; // centre, in units from the anchor (+y down)
    float size = 70;         // side of the square, in units
    bool toggle = false;     // a tap switches it on or off (Run)
    Vec2 offset{0, 0};       // GUI units added to the place: steps clear of HUD items that
                             // scale with the screen rather than with the millimetre
};

class TouchControls : public Component {
public:
    static void RegisterType();

    float referenceHeight = 600; // screen height that one unit per pixel is laid out for
    bool millimetres = false;    // units are millimetres of the display instead
    float safeInset = 0;         // units kept clear at every screen edge (notches, round corners)
    bool alwaysShow = false;     // shown whatever device was used last

    bool stick = true;
    Vec2 stickAnchor{0, 1};
    Vec2 stickPosition{120, -120}; // the rest centre
    Vec2 stickOffset{0, 0};        // GUI units added, as a button's offset
    float stickRadius = 70;
    bool floatingStick = false;            // centres where the finger lands inside stickZone
    Vec4 stickZone{0, 0.35f, 0.4f, 0.65f}; // x, y, width, height as fractions of the screen
    std::string horizontalAxis = "Horizontal";
    std::string verticalAxis = "Vertical";
    std::string forwardKey = "W"; // held while the stick is pushed forward past the threshold
    float forwardThreshold = 0.7f;
    std::string stickEdgeButton; // held while the finger is out past the top of the ring
    float stickEdgeReach = 1.2f; // radii above the centre that count as the top edge

    bool look = true;
    Vec4 lookArea{0.5f, 0, 0.5f, 1}; // x, y, width, height as fractions of the screen
    float lookSensitivity = 0.2f;    // axis value per unit dragged
    std::string lookXAxis = "Mouse X";
    std::string lookYAxis = "Mouse Y";

    std::vector<TouchButton> buttons;

    Color color{1, 1, 1, 0.35f}; // stick base and buttons; pressed parts draw brighter
    float guiDepth = 10;         // immediate-mode depth (a lower depth draws over)

    void OnEnable() override;
    void OnDisable() override;
    void OnGUI() override;

    // Layout in GUI units for the world's screen.
    float Unit() const;            // GUI units per layout unit, grown where the labels need it
    float PhysicalUnit() const;    // before that growth: what the inset and look drags go by
    int LabelSize() const;         // the labels' font size, GUI units
    int LabelSize(size_t i) const; // button i's: smaller where the player made the button smaller
    GuiRect SafeRect() const;      // the screen less the inset
    Vec2 StickRestCenter() const;  // where the stick sits while no finger holds it
    Vec2 StickCenter() const;      // where it is now
    float StickRadiusPixels() const;
    GuiRect StickRect() const;     // the ring at rest
    GuiRect StickZoneRect() const; // where a floating stick can be taken
    GuiRect LookRect() const;
    GuiRect ButtonRect(size_t i) const;
    // Every control's rectangle as drawn at rest: the stick ring, then the buttons.
    std::vector<GuiRect> ControlRects() const;

    // Whether the set shows and takes fingers now (device, time scale).
    bool Shown() const;

    // State the service keeps up to date.
    Vec2 StickValue() const { return stickValue_; } // +x right, +y up
    bool ButtonHeld(size_t i) const {
        return (i < held_.size() && held_[i] > 0) || (i < toggled_.size() && toggled_[i]);
    }

private:
    friend class TouchService;
    struct Fit {
        float unit = 1;
        int labelSize = 8;
        int smallestLabel = 8; // the size that still reads on this screen
    };
    Fit FitLabels() const;
    GuiRect ButtonRect(size_t i, const Fit& fit) const;
    int LabelSize(size_t i, const Fit& fit) const;
    Vec2 stickValue_{0};
    Vec2 stickCenter_{0}; // a floating stick's centre while held
    bool stickHeld_ = false;
    bool stickEdge_ = false; // the finger is out past the top of the ring
    Vec2 lookDrag_{0};       // units dragged this frame
    std::vector<int> held_;  // fingers on each button
    std::vector<char> toggled_;
};

class TouchService : public WorldService {
public:
    explicit TouchService(World& world) : world_(world) {}
    static TouchService& Of(World& world) { return world.GetOrAddService<TouchService>(); }

    int Order() const override { return -900; } // after the input layer opened the frame
    void BeginFrame() override;
    void OnClear() override;

    void Queue(const TouchEvent& e) { queue_.push_back(e); }
    void Queue(const std::vector<TouchEvent>& events);

    int FingersDown() const { return int(fingers_.size()); }

    // The player's options: look drags scaled per axis (a negative y inverts), and every set's
    // colour alpha scaled (the sets' own colours stay as the scene gave them).
    Vec2 lookScale{1, 1};
    float opacity = 1;
    // The player's layout (the options' touch layout editor): per control, by its label ("Stick"
    // for the stick), a move in GUI units, a size and an opacity factor; and left and right
    // swapped for every set. An empty layout leaves the scene's layout as it is.
    struct ControlLayout {
        Vec2 move{0};
        float size = 1;
        float opacity = 1;
    };
    std::map<std::string, ControlLayout, std::less<>> layout;
    bool mirror = false;
    const ControlLayout& LayoutOf(std::string_view label) const;

    void AddSet(TouchControls* set);
    void RemoveSet(TouchControls* set); // lets go of everything its fingers held

private:
    enum class Target { None, Pointer, Stick, Look, Button };
    struct Finger {
        Target target = Target::None;
        TouchControls* set = nullptr;
        size_t button = 0;
        Vec2 last{};
    };
    void Down(int64_t id, Vec2 at, Input& in);
    void Move(Finger& f, Vec2 at, Input& in);
    void Up(int64_t id, Vec2 at, Input& in);
    void Release(Finger& f, Input* in);
    void Hold(std::string_view button, std::string_view key, bool down, Input* in);
    void Hold(const TouchButton& b, bool down, Input* in) { Hold(b.button, b.key, down, in); }
    void UpdateStick(TouchControls& set, Vec2 at, Input* in);
    void StickReleased(TouchControls& set, Input* in);
    bool OnGuiButton(Vec2 at) const;           // a button the GUI drew in its last pass lies under `at`
    void SetPointer(Input& in, Vec2 at) const; // `at` in GUI units; the input keeps pixels

    World& world_;
    std::vector<TouchEvent> queue_;
    std::vector<TouchControls*> sets_; // enabled sets, in the order they came
    std::map<int64_t, Finger> fingers_;
    std::map<std::string, int, std::less<>> namesHeld_; // fingers holding each button or key
    std::set<std::string, std::less<>> axesFed_;        // fed once, so they return to 0
    std::set<std::string, std::less<>> forwardKeys_;    // held by a stick pushed forward
};

} // namespace nf
