#pragma once
#include "engine/core/math.h"
#include "engine/input/devices/Touch.h"

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace nf {

enum class CursorLock { None, Locked, Confined };

// Who fed a value. Several sources may drive one name in the same frame; the order here only
// breaks ties between axes of equal magnitude (the earlier source wins).
enum class InputSource : uint8_t { Script, Keyboard, Mouse, Controller, Touch };
inline constexpr int kInputSourceCount = 5;
inline constexpr int kPointerButtonCount = 3; // 0 left, 1 right, 2 middle

// One change of the combined state, as a recorder sees it. Only real changes are reported: a
// second source pressing a button that is already held reports nothing.
struct InputEvent {
    enum class Kind { Axis, Button, Key, Pointer, PointerPos, Cursor, Touch };
    Kind kind = Kind::Button;
    std::string name;                                  // axis, button or key name
    int pointer = 0;                                   // pointer button index; touch: the finger
    TouchEvent::Phase phase = TouchEvent::Phase::Down; // touch
    bool down = false;                                 // button, key, pointer
    float value = 0;                                   // axis
    Vec2 position{}; // pointer position; touch: 0..1 of the screen from the top-left
    CursorLock cursor = CursorLock::None;
};

// The input state the game reads each frame. Back ends and the script timeline feed it after
// BeginFrame; components read it during the frame. Names the game never fed read as 0 / false.
//
// Combination rules, per name:
// - a button, key or pointer button is held while any source holds it; "down this frame" and
//   "up this frame" follow the combined state, so a press and a release inside one frame read
//   both as down and up, and not held afterwards;
// - an axis reads the value of the source with the largest magnitude (a stick at 0.3 does not
//   hide a key at 1); values hold until their source changes them;
// - the pointer position is one value, last write wins.
class Input {
public:
    using Listener = std::function<void(const InputEvent&)>;

    // Reading.
    float GetAxis(std::string_view name) const;
    bool GetButton(std::string_view name) const;
    bool GetButtonDown(std::string_view name) const;
    bool GetButtonUp(std::string_view name) const;
    bool GetKey(std::string_view name) const;
    bool GetKeyDown(std::string_view name) const;
    bool GetKeyUp(std::string_view name) const;
    bool GetPointerButton(int button) const;
    bool GetPointerButtonDown(int button) const;
    bool GetPointerButtonUp(int button) const;
    Vec2 PointerPosition() const { return pointerPosition_; } // pixels from the top-left corner

    // The game reads and writes these; a window back end applies them. Writing the fields
    // directly is not reported to listeners; SetCursorLock is (the script timeline uses it).
    CursorLock cursorLock = CursorLock::None;
    bool cursorVisible = true;
    // The game wants the desktop pointer captured for looking (a mission in play, no menu
    // open). Unlike cursorLock it is not the lock state the game's rules read; the desktop
    // back end captures while it is set, until Escape gives the pointer back.
    bool pointerCaptureWanted = false;

    // The device the player touched last (a key, a click, a stick, a finger); Script while no
    // device has been used. On-screen touch controls show while it is Touch, or always on a
    // touch device.
    InputSource LastDevice() const { return lastDevice_; }
    void NoteDevice(InputSource source);
    bool touchDevice = false; // the platform is a phone or tablet: touch controls always shown

    // Gyro aim: how far the device turned this frame, in degrees (x: yaw to the right, y: pitch
    // up), summed over the readings that arrived since BeginFrame, which clears it. Back ends
    // (a phone's sensor, a browser's device orientation) add to it and set gyroAvailable.
    void AddGyroTurn(Vec2 degrees);
    Vec2 GyroTurn() const { return gyroTurn_; }
    bool gyroAvailable = false;

    // Fingers for the on-screen controls, in arrival order; Apply of a Touch event queues one.
    void QueueTouch(const TouchEvent& touch);
    std::vector<TouchEvent> TakeTouches();

    // Frames. BeginFrame clears the this-frame flags; call it once per frame before any source
    // feeds. The plain form counts frames from 0; the other follows the frame loop's own count.
    void BeginFrame();
    void BeginFrame(int64_t frameIndex);
    int64_t Frame() const { return frame_; } // -1 before the first BeginFrame

    // Feeding. Non-finite axis values read as 0. SetKey ignores names that are not key names
    // (see IsKeyName) and returns false for them; pointer indices outside 0..2 are ignored.
    void SetAxis(std::string_view name, float value, InputSource source = InputSource::Script);
    void SetButton(std::string_view name, bool down, InputSource source = InputSource::Script);
    bool SetKey(std::string_view name, bool down, InputSource source = InputSource::Script);
    void SetPointerButton(int button, bool down, InputSource source = InputSource::Script);
    void SetPointerPosition(Vec2 pixels);
    void SetCursorLock(CursorLock lock);
    void Apply(const InputEvent& event, InputSource source = InputSource::Script);

    // Every combined change, in the order it happened. The id removes the listener again.
    int AddListener(Listener listener);
    void RemoveListener(int id);

    // Key names: "A".."Z", "0".."9", "F1".."F12", "Escape", "Space", "Return", "Tab", "Backspace",
    // "Delete", "Insert", "Home", "End", "PageUp", "PageDown", the arrows "UpArrow" "DownArrow"
    // "LeftArrow" "RightArrow", "LeftShift" "RightShift" "LeftControl" "RightControl" "LeftAlt"
    // "RightAlt", "CapsLock", and "Minus" "Equals" "Comma" "Period" "Slash" "Semicolon" "Quote"
    // "LeftBracket" "RightBracket" "Backslash" "BackQuote". Case matters.
    static bool IsKeyName(std::string_view name);
    static const std::vector<std::string>& KeyNames();

private:
    struct Switch {
        std::array<bool, kInputSourceCount> bySource{};
        bool held = false;
        bool pressed = false;  // went down this frame
        bool released = false; // went up this frame
    };
    struct Axis {
        std::array<float, kInputSourceCount> bySource{};
        float value = 0;
    };
    using SwitchMap = std::map<std::string, Switch, std::less<>>;

    // Returns true when the combined held state changed.
    static bool Feed(Switch& s, bool down, InputSource source);
    static const Switch* Find(const SwitchMap& map, std::string_view name);
    void Notify(const InputEvent& event);

    SwitchMap buttons_;
    SwitchMap keys_;
    std::map<std::string, Axis, std::less<>> axes_;
    std::array<Switch, kPointerButtonCount> pointerButtons_{};
    Vec2 pointerPosition_{};
    int64_t frame_ = -1;
    InputSource lastDevice_ = InputSource::Script;
    std::vector<TouchEvent> touches_;
    Vec2 gyroTurn_{};

    std::vector<std::pair<int, Listener>> listeners_;
    int nextListenerId_ = 1;
    bool removedListener_ = false;
};

const char* CursorLockName(CursorLock lock); // "none", "locked", "confined"

} // namespace nf
