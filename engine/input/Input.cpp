/*
 * Merges what several input sources feed under one name into a single state, and tells listeners
 * when that state changes. A setter writes the slot of its source, recomputes the combined value
 * and calls Notify only if the result differs; the getters read the combined value alone.
 * BeginFrame drops the this-frame flags, so it has to run before the sources feed, or their
 * presses are wiped before the game reads them. Apply sends an event back through the same
 * setters, so a replayed change reaches the listeners just as a live one does.
 */
#include "engine/input/Input.h"

#include <algorithm>
#include <cmath>

namespace nf {

namespace {

std::vector<std::string> BuildKeyNames() {
    std::vector<std::string> names;
    for (char c = 'A'; c <= 'Z'; ++c)
        names.emplace_back(1, c);
    for (char c = '0'; c <= '9'; ++c)
        names.emplace_back(1, c);
    for (int f = 1; f <= 12; ++f)
        names.push_back("F" + std::to_string(f));
    for (const char* n : {"Escape",       "Space",     "Return",     "Tab",       "Backspace",  "Delete",
                          "Insert",       "Home",      "End",        "PageUp",    "PageDown",   "UpArrow",
                          "DownArrow",    "LeftArrow", "RightArrow", "LeftShift", "RightShift", "LeftControl",
                          "RightControl", "LeftAlt",   "RightAlt",   "CapsLock",  "Minus",      "Equals",
                          "Comma",        "Period",    "Slash",      "Semicolon", "Quote",      "LeftBracket",
                          "RightBracket", "Backslash", "BackQuote"})
        names.emplace_back(n);
    // IsKeyName searches this list by halving, which needs sorted input. The order is by
    // character, so "F10" comes before "F2".
    std::sort(names.begin(), names.end());
    return names;
}

bool ValidPointer(int button) {
    return button >= 0 && button < kPointerButtonCount;
}

} // namespace

const std::vector<std::string>& Input::KeyNames() {
    // Built on the first call and kept for the life of the program, so callers may hold on to the
    // reference.
    static const std::vector<std::string> names = BuildKeyNames();
    return names;
}

bool Input::IsKeyName(std::string_view name) {
    const auto& names = KeyNames();
    // std::less<> compares a string with a string_view directly, so no temporary string is made
    // per lookup.
    return std::binary_search(names.begin(), names.end(), name, std::less<>{});
}

const char* CursorLockName(CursorLock lock) {
    switch (lock) {
    case CursorLock::None:
        return "none";
    case CursorLock::Locked:
        return "locked";
    case CursorLock::Confined:
        return "confined";
    }
    return "none";
}

// Reading.

const Input::Switch* Input::Find(const SwitchMap& map, std::string_view name) {
    // Null means the name was never fed; the getters turn that into false.
    auto it = map.find(name);
    return it == map.end() ? nullptr : &it->second;
}

float Input::GetAxis(std::string_view name) const {
    auto it = axes_.find(name);
    return it == axes_.end() ? 0.0f : it->second.value;
}

bool Input::GetButton(std::string_view name) const {
    const Switch* s = Find(buttons_, name);
    return s && s->held;
}
bool Input::GetButtonDown(std::string_view name) const {
    const Switch* s = Find(buttons_, name);
    return s && s->pressed;
}
bool Input::GetButtonUp(std::string_view name) const {
    const Switch* s = Find(buttons_, name);
    return s && s->released;
}

bool Input::GetKey(std::string_view name) const {
    const Switch* s = Find(keys_, name);
    return s && s->held;
}
bool Input::GetKeyDown(std::string_view name) const {
    const Switch* s = Find(keys_, name);
    return s && s->pressed;
}
bool Input::GetKeyUp(std::string_view name) const {
    const Switch* s = Find(keys_, name);
    return s && s->released;
}

bool Input::GetPointerButton(int button) const {
    // The range check comes first, so an index such as -1 or 3 reads false without touching the
    // array.
    return ValidPointer(button) && pointerButtons_[button].held;
}
bool Input::GetPointerButtonDown(int button) const {
    return ValidPointer(button) && pointerButtons_[button].pressed;
}
bool Input::GetPointerButtonUp(int button) const {
    return ValidPointer(button) && pointerButtons_[button].released;
}

// Frames.

void Input::AddGyroTurn(Vec2 degrees) {
    // One NaN would spoil the sum for the rest of the frame, so a reading with a bad component is
    // dropped whole.
    if (std::isfinite(degrees.x) && std::isfinite(degrees.y)) gyroTurn_ += degrees;
}

void Input::BeginFrame() {
    BeginFrame(frame_ + 1);
}

void Input::BeginFrame(int64_t frameIndex) {
    frame_ = frameIndex;
    gyroTurn_ = {};
    // held and bySource stay as they are: a button kept down over the frame change still reads
    // held, but no longer pressed.
    auto clear = [](Switch& s) { s.pressed = s.released = false; };
    for (auto& [name, s] : buttons_)
        clear(s);
    for (auto& [name, s] : keys_)
        clear(s);
    for (auto& s : pointerButtons_)
        clear(s);
    // The flag saves the scan in frames where no listener was removed.
    if (removedListener_) {
        std::erase_if(listeners_, [](const auto& l) { return !l.second; });
        removedListener_ = false;
    }
}

// Feeding.

bool Input::Feed(Switch& s, bool down, InputSource source) {
    // Say Keyboard and Controller both hold a button and Keyboard lets go: its slot turns false,
    // any_of still finds Controller, and the call returns false with no released flag set.
    s.bySource[static_cast<size_t>(source)] = down;
    bool held = std::any_of(s.bySource.begin(), s.bySource.end(), [](bool b) { return b; });
    if (held == s.held) return false;
    // Setting one flag leaves the other alone, so a press and release between two BeginFrame calls
    // shows both.
    s.held = held;
    (held ? s.pressed : s.released) = true;
    return true;
}

void Input::SetAxis(std::string_view name, float value, InputSource source) {
    if (!std::isfinite(value)) value = 0;
    auto it = axes_.find(name);
    if (it == axes_.end()) {
        if (value == 0) return; // an unfed axis already reads 0
        it = axes_.emplace(std::string(name), Axis{}).first;
    }
    Axis& a = it->second;
    a.bySource[static_cast<size_t>(source)] = value;
    float combined = 0;
    // The strict comparison keeps the earlier slot on a tie: Keyboard at -1 and Controller at 1
    // give -1.
    for (float v : a.bySource)
        if (std::fabs(v) > std::fabs(combined)) combined = v;
    // The slot above is already stored, so a weaker source that changed unnoticed takes over once
    // the stronger one drops.
    if (combined == a.value) return;
    a.value = combined;
    InputEvent e;
    e.kind = InputEvent::Kind::Axis;
    e.name = std::string(name);
    // Listeners get the winning value, which may come from a source other than the one that just
    // fed.
    e.value = combined;
    Notify(e);
}

void Input::SetButton(std::string_view name, bool down, InputSource source) {
    auto it = buttons_.find(name);
    if (it == buttons_.end()) {
        if (!down) return;
        it = buttons_.emplace(std::string(name), Switch{}).first;
    }
    // Past this line down equals the combined state as well: a press can only switch held on and a
    // release can only switch it off. The event can therefore carry down as it is.
    if (!Feed(it->second, down, source)) return;
    InputEvent e;
    e.kind = InputEvent::Kind::Button;
    e.name = std::string(name);
    e.down = down;
    Notify(e);
}

bool Input::SetKey(std::string_view name, bool down, InputSource source) {
    // False is returned only for a bad name; a known key whose state did not change still returns
    // true.
    if (!IsKeyName(name)) return false;
    auto it = keys_.find(name);
    if (it == keys_.end()) {
        if (!down) return true;
        it = keys_.emplace(std::string(name), Switch{}).first;
    }
    if (!Feed(it->second, down, source)) return true;
    InputEvent e;
    e.kind = InputEvent::Kind::Key;
    e.name = std::string(name);
    e.down = down;
    Notify(e);
    return true;
}

void Input::SetPointerButton(int button, bool down, InputSource source) {
    if (!ValidPointer(button)) return;
    if (!Feed(pointerButtons_[button], down, source)) return;
    InputEvent e;
    e.kind = InputEvent::Kind::Pointer;
    e.pointer = button;
    e.down = down;
    Notify(e);
}

void Input::SetPointerPosition(Vec2 pixels) {
    if (!std::isfinite(pixels.x) || !std::isfinite(pixels.y)) return;
    if (pixels == pointerPosition_) return;
    pointerPosition_ = pixels;
    InputEvent e;
    e.kind = InputEvent::Kind::PointerPos;
    e.position = pixels;
    Notify(e);
}

void Input::SetCursorLock(CursorLock lock) {
    // The field is public, so a value the game wrote directly counts as current, and setting the
    // same one again reports nothing.
    if (lock == cursorLock) return;
    cursorLock = lock;
    InputEvent e;
    e.kind = InputEvent::Kind::Cursor;
    e.cursor = lock;
    Notify(e);
}

void Input::NoteDevice(InputSource source) {
    // Script input never counts as the player touching a device.
    if (source != InputSource::Script) lastDevice_ = source;
}

void Input::QueueTouch(const TouchEvent& touch) {
    touches_.push_back(touch);
    if (!touch.normalized) return; // a mouse playing a finger; the recorder keeps screen fractions only
    InputEvent e;
    e.kind = InputEvent::Kind::Touch;
    e.pointer = int(touch.finger);
    e.phase = touch.phase;
    e.position = touch.position;
    Notify(e);
}

std::vector<TouchEvent> Input::TakeTouches() {
    std::vector<TouchEvent> out = std::move(touches_);
    // A moved-from vector is only promised to be valid, not empty, so it is cleared explicitly.
    touches_.clear();
    return out;
}

void Input::Apply(const InputEvent& event, InputSource source) {
    switch (event.kind) {
    case InputEvent::Kind::Touch: {
        // A touch has no source slot: it goes to the queue, marked normalized because events carry
        // screen fractions, and is reported to listeners from there.
        TouchEvent t;
        t.finger = event.pointer;
        t.phase = event.phase;
        t.position = event.position;
        t.normalized = true;
        QueueTouch(t);
        break;
    }
    case InputEvent::Kind::Axis:
        SetAxis(event.name, event.value, source);
        break;
    case InputEvent::Kind::Button:
        SetButton(event.name, event.down, source);
        break;
    case InputEvent::Kind::Key:
        SetKey(event.name, event.down, source);
        break;
    case InputEvent::Kind::Pointer:
        SetPointerButton(event.pointer, event.down, source);
        break;
    case InputEvent::Kind::PointerPos:
        SetPointerPosition(event.position);
        break;
    case InputEvent::Kind::Cursor:
        SetCursorLock(event.cursor);
        break;
    }
}

// Listeners.

int Input::AddListener(Listener listener) {
    int id = nextListenerId_++;
    listeners_.emplace_back(id, std::move(listener));
    return id;
}

void Input::RemoveListener(int id) {
    // Cleared now, erased at the next frame start, so removing inside a callback is safe.
    for (auto& [lid, fn] : listeners_)
        if (lid == id) {
            fn = nullptr;
            removedListener_ = true;
        }
}

void Input::Notify(const InputEvent& event) {
    // Index loop: a callback may add a listener, which can move the vector.
    for (size_t i = 0; i < listeners_.size(); ++i)
        if (listeners_[i].second) {
            // Called through a copy, because the callback may remove itself, which empties the
            // stored function, or add a listener, which may move it. A listener added here is also
            // reached by this same event, since the loop rereads the size.
            Listener fn = listeners_[i].second;
            fn(event);
        }
}

} // namespace nf
