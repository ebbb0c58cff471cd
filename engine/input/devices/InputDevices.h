#pragma once
// Desktop devices feeding the input layer: keyboard, mouse and game controllers, bound to the
// game's names by an input map (content/input/input_map.json):
//   {"keyAxes":   [{"name": "Vertical", "positive": ["W", "UpArrow"], "negative": ["S", "DownArrow"]}],
//    "buttons":   [{"name": "Fire", "keys": [], "pointer": 0, "controller": ["RightTrigger"]},
//                  {"name": "Submit", "menu": true, "keys": ["Return"], "controller": ["A"]}],
//    "mouseAxes": [{"name": "Mouse X", "motion": "x", "scale": 0.1}],
//    "stickAxes": [{"name": "Mouse X", "stick": "RightX", "scale": 0.2, "deadZone": 0.15, "perSecond":
//    true}], "forward":   {"stick": "LeftY", "key": "W", "threshold": 0.7}}
// Look axes turn by motion: mouse motion is what moved this frame, and a "perSecond" stick
// gives its scale per 1/60 s, times the frame time, so it turns as fast at any frame rate.
// Neither feeds while time stands still (lookFrozen) and the mouse feeds none while the
// pointer is free. "forward": the stick pushed forward past the threshold also holds the key
// (running reads key W). A button's "latch" controller buttons switch it on with a click,
// until clicked again or until the forward push ends (left-stick click runs).
// Keys also reach the input layer as keys by their own names. Controller buttons: A B X Y Back
// Start LeftShoulder RightShoulder LeftStick RightStick DPadUp DPadDown DPadLeft DPadRight, and
// the triggers LeftTrigger RightTrigger (held past half way). Sticks: LeftX LeftY RightX RightY
// (+y is up, as the game's Vertical axis).
//
// Touch: SDL finger events become TouchEvents (normalized positions) for the on-screen
// controls; with mouseAsTouch the left mouse button acts as one more finger instead of a
// pointer button, so the controls can be tried on a desktop.
//
// Pointer capture: while the game plays a mission with no menu open it sets
// pointerCaptureWanted, and the window host captures the pointer (relative mouse motion) for
// looking. That is separate from the input layer's cursor lock, which only a component sets
// and which always captures. Escape gives the pointer back until the next click in the window
// (that click only re-captures; it does not fire), or until the game drops and sets the flag.

#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/input/devices/Touch.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace nf {

class InputDevices {
public:
    explicit InputDevices(Input& input);
    ~InputDevices();
    InputDevices(const InputDevices&) = delete;
    InputDevices& operator=(const InputDevices&) = delete;

    // Bad entries get one error line each (file, entry, field) and are left out.
    bool LoadMap(const std::string& path, Log& log);
    bool ParseMap(std::string_view json, std::string_view file, Log& log);

    // Starts SDL's controller and sensor subsystems (the window starts only video) and opens the
    // device's own gyroscope where it has one (phones, tablets). Controllers with a gyroscope
    // have it switched on as they connect. Either sets the input layer's gyroAvailable, and
    // their turn reaches Input::AddGyroTurn each frame (not while time stands still).
    void OpenDevices();

    // Takes an SDL_Event*; the event waits for the next BeginFrame.
    void HandleEvent(const void* sdlEvent);
    // Applies the events that arrived since the last call. Call once per frame after
    // Input::BeginFrame (as an input feeder): mouse motion axes hold this frame's motion only.
    void BeginFrame();

    // The finger events of the last BeginFrame, oldest first; taking them empties the list.
    std::vector<TouchEvent> TakeTouchEvents();

    bool mouseAsTouch = false;
    bool pointerCaptureWanted = false;
    float frameTime = 1.0f / 60; // the frame the next BeginFrame feeds, seconds
    bool lookFrozen = false;     // time stands still: look axes feed 0
    // The player's look options, per device: mouse motion and per-second sticks are scaled by
    // them (x across, y up; a negative y inverts).
    Vec2 mouseLookScale{1, 1};
    Vec2 stickLookScale{1, 1};
    // Whether the window should capture the pointer now (see above). Updated by BeginFrame.
    bool PointerCaptured() const;

    // Key bindings the player may change: the map's buttons with a "group". Keys conflict only
    // within a group (on foot, in a vehicle). A button with a "key" also holds that key name
    // while its keys are held (components that read a key: the flashlight's F, the weapon
    // slots' 1 and 2, pick-up E); such a key then reaches the input layer only through it, so
    // rebinding moves it.
    // Controller buttons rebind the same way, each action's "controller" list (or its "latch"
    // list, for an action the map latches). Buttons without a group are fixed; those marked
    // "menu" are read only by menus, so actions may share their pad buttons (A jumps and
    // confirms), while the pad buttons of a fixed button that acts in play (Pause's Start) are
    // reserved and cannot be bound to anything else.
    struct Binding {
        std::string name, group;
        std::vector<std::string> keys, defaults;
        std::vector<std::string> pad, padDefaults;
        bool latches = false; // its pad button switches it on and off
    };
    std::vector<Binding> Bindings() const;
    // Makes `key` the action's one key. Another action of its group that held the key takes
    // this action's old first key instead (or none). Returns that action's name, else "".
    std::string Rebind(std::string_view action, std::string_view key);
    bool SetKeys(std::string_view action, std::vector<std::string> keys); // false: no such binding
    // The same for a controller button (a name of PadButtonNames()); a reserved one is refused.
    std::string RebindPad(std::string_view action, std::string_view button);
    bool SetPadButtons(std::string_view action, std::vector<std::string> buttons);
    // The fixed button that holds a pad button for play, else "".
    std::string PadButtonReservedBy(std::string_view button) const;
    void ResetBindings(); // keys and controller buttons
    // The last key, or controller button or trigger, that went down since the last call, bound
    // or not (for rebinding).
    std::string TakeKeyPressed();
    std::string TakePadPressed();
    // Every controller button and trigger name, in SDL's order, the triggers last.
    static const std::vector<std::string>& PadButtonNames();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace nf
