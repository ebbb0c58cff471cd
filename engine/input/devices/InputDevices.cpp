/*
 * Turns queued SDL events into named keys, buttons, axes, touches and gyro turns on an Input,
 * guided by a JSON map. HandleEvent just stores events; BeginFrame replays them in arrival order,
 * sending mouse motion, clicks and the wheel through its own branches and the rest through
 * Impl::Apply, and then Refresh sets the per-frame axes. The handlers keep held sets (keysHeld,
 * padHeld, mouseHeld, sticks) that FeedButtons and Refresh read to work out each button and axis,
 * so a binding can change while a key is down. OpenDevices has to succeed before controller or
 * gyro events can arrive, and a map has to be parsed before buttons and axes have names to feed.
 */
#include "engine/input/devices/InputDevices.h"

#include "engine/core/JsonText.h"
#include <SDL.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <set>
#include <utility>

namespace nf {
namespace {

// Names a physical key position, so the result does not follow the user's keyboard layout. Letters
// and the digits 1 to 9 are consecutive in SDL's numbering: SDL_SCANCODE_C is A + 2 and gives "C".
std::string KeyName(SDL_Scancode sc) {
    if (sc >= SDL_SCANCODE_A && sc <= SDL_SCANCODE_Z)
        return std::string(1, char('A' + (sc - SDL_SCANCODE_A)));
    if (sc >= SDL_SCANCODE_1 && sc <= SDL_SCANCODE_9)
        return std::string(1, char('1' + (sc - SDL_SCANCODE_1)));
    // SDL numbers 0 after 9, so the offset from 1 used above cannot reach it.
    if (sc == SDL_SCANCODE_0) return "0";
    // F5 is F1 + 4, giving "F" and 1 + 4. F13 and up are numbered elsewhere and end in the default
    // case.
    if (sc >= SDL_SCANCODE_F1 && sc <= SDL_SCANCODE_F12)
        return "F" + std::to_string(1 + (sc - SDL_SCANCODE_F1));
    switch (sc) {
    case SDL_SCANCODE_ESCAPE:
        return "Escape";
    case SDL_SCANCODE_SPACE:
        return "Space";
    case SDL_SCANCODE_RETURN:
        return "Return";
    case SDL_SCANCODE_TAB:
        return "Tab";
    case SDL_SCANCODE_BACKSPACE:
        return "Backspace";
    case SDL_SCANCODE_DELETE:
        return "Delete";
    case SDL_SCANCODE_INSERT:
        return "Insert";
    case SDL_SCANCODE_HOME:
        return "Home";
    case SDL_SCANCODE_END:
        return "End";
    case SDL_SCANCODE_PAGEUP:
        return "PageUp";
    case SDL_SCANCODE_PAGEDOWN:
        return "PageDown";
    case SDL_SCANCODE_UP:
        return "UpArrow";
    case SDL_SCANCODE_DOWN:
        return "DownArrow";
    case SDL_SCANCODE_LEFT:
        return "LeftArrow";
    case SDL_SCANCODE_RIGHT:
        return "RightArrow";
    case SDL_SCANCODE_LSHIFT:
        return "LeftShift";
    case SDL_SCANCODE_RSHIFT:
        return "RightShift";
    case SDL_SCANCODE_LCTRL:
        return "LeftControl";
    case SDL_SCANCODE_RCTRL:
        return "RightControl";
    case SDL_SCANCODE_LALT:
        return "LeftAlt";
    case SDL_SCANCODE_RALT:
        return "RightAlt";
    case SDL_SCANCODE_CAPSLOCK:
        return "CapsLock";
    case SDL_SCANCODE_MINUS:
        return "Minus";
    case SDL_SCANCODE_EQUALS:
        return "Equals";
    case SDL_SCANCODE_COMMA:
        return "Comma";
    case SDL_SCANCODE_PERIOD:
        return "Period";
    case SDL_SCANCODE_SLASH:
        return "Slash";
    case SDL_SCANCODE_SEMICOLON:
        return "Semicolon";
    case SDL_SCANCODE_APOSTROPHE:
        return "Quote";
    case SDL_SCANCODE_LEFTBRACKET:
        return "LeftBracket";
    case SDL_SCANCODE_RIGHTBRACKET:
        return "RightBracket";
    case SDL_SCANCODE_BACKSLASH:
        return "Backslash";
    case SDL_SCANCODE_GRAVE:
        return "BackQuote";
    default:
        // An empty name means the key is not supported; Apply drops such events.
        return {};
    }
}

// Indexed by SDL_GameControllerButton, so the order must stay SDL's. The null at index 5 is the
// guide button, which is ignored; buttons numbered after DPadRight fail the size check in Apply.
const char* kControllerButtons[] = {"A",
                                    "B",
                                    "X",
                                    "Y",
                                    "Back",
                                    nullptr,
                                    "Start",
                                    "LeftStick",
                                    "RightStick",
                                    "LeftShoulder",
                                    "RightShoulder",
                                    "DPadUp",
                                    "DPadDown",
                                    "DPadLeft",
                                    "DPadRight"};
// Indexed by SDL_GameControllerAxis, so the order matters here too. The two trigger names also
// serve as button names once a trigger is past half way.
const char* kControllerAxes[] = {"LeftX", "LeftY", "RightX", "RightY", "LeftTrigger", "RightTrigger"};

// Exact, case-sensitive match against the 14 named buttons and the 2 triggers.
bool IsPadButton(const std::string& name) {
    const auto& all = InputDevices::PadButtonNames();
    return std::find(all.begin(), all.end(), name) != all.end();
}

// Reads +1 while a positive key is held, -1 for a negative one and 0 when both or neither are.
struct KeyAxis {
    std::string name;
    std::vector<std::string> positive, negative;
};
struct ButtonBinding {
    std::string name;
    std::vector<std::string> keys;
    // The keys as the map gave them, kept so that ResetBindings can undo rebinding.
    std::vector<std::string> defaultKeys;
    std::string key;   // a key name held with the button (components that read keys)
    std::string group; // rebindable within this group; empty: fixed
    // Index into mouseHeld, or -1 when no mouse button is bound.
    int pointer = -1;
    std::vector<std::string> controller; // controller button or trigger names
    std::vector<std::string> latch;      // controller buttons that switch it on and off
    // Flipped by each press of a latch button. The end of a forward push, a removed pad and
    // changes to the pad bindings switch it off.
    bool latched = false;
    bool latches = false; // the map gave it latch buttons: its pad buttons are those
    bool menu = false;    // read only by menus, so playing actions may share its pad buttons
    std::vector<std::string> defaultPad;
    // The choice rests on latches, which is set at load, and not on whether latch is empty. A
    // latching action whose list was emptied therefore still gets its next buttons as latch
    // buttons.
    std::vector<std::string>& Pad() { return latches ? latch : controller; }
    const std::vector<std::string>& Pad() const { return latches ? latch : controller; }
};
struct MouseAxis {
    std::string name;
    char motion = 'x'; // x, y or w(heel)
    float scale = 1;
};
struct StickAxis {
    std::string name;
    std::string stick;
    // Values inside the dead zone become 0 and the rest pass through without rescaling: with 0.15,
    // a push of 0.14 reads 0 and one of 0.16 reads 0.16.
    float scale = 1, deadZone = 0.15f;
    bool perSecond = false; // a look axis: scale per 1/60 s, times the frame time
};
// Holds a key down while a stick is pushed to the threshold or beyond. An empty stick name
// switches this off.
struct ForwardKey {
    std::string stick;
    std::string key;
    float threshold = 0.7f;
};

} // namespace

struct InputDevices::Impl {
    Input& input;
    std::vector<SDL_Event> queue;
    std::vector<KeyAxis> keyAxes;
    std::vector<ButtonBinding> buttons;
    std::vector<MouseAxis> mouseAxes;
    std::vector<StickAxis> stickAxes;
    ForwardKey forward;
    bool forwardHeld = false;
    // Physical keys now down, by name. Button state is worked out from this set and not from
    // single events, so two keys on one button overlap correctly: letting go of one leaves it
    // held.
    std::set<std::string> keysHeld;
    std::set<std::string, std::less<>> keyTargets; // key names fed only through a button's "key"
    // Just the latest press is kept; a second one before the take replaces it.
    std::string keyPressed;                        // for TakeKeyPressed
    std::string padPressed;                        // for TakePadPressed
    std::set<std::string> padHeld;                 // controller buttons and triggers past half way
    // Last value of each axis by name, with up positive for the Y axes. One map serves all pads,
    // and a missing name counts as 0.
    std::map<std::string, float> sticks;
    // Keyed by joystick instance id, which is what the removal event carries.
    std::map<int, SDL_GameController*> pads;
    std::vector<SDL_Sensor*> sensors; // the device's own gyroscopes
    bool subsystems = false;          // OpenDevices started SDL's controller and sensor parts
    // The last reported rate, which stays in force until another sensor event arrives.
    Vec3 gyroRate{0};                 // radians per second about x (pitch), y (yaw), z (roll)
    std::array<bool, kPointerButtonCount> mouseHeld{};
    std::vector<TouchEvent> touches;
    bool mouseFingerDown = false;
    bool captureReleased = false; // Escape gave the pointer back
    bool swallowUp = false;       // the re-capturing click's release
    explicit Impl(Input& i) : input(i) {}

    void Apply(const SDL_Event& e);
    void MouseButton(const SDL_Event& e, const InputDevices& owner);
    // Buttons follow every key, mouse and pad event as it comes, so a press and release inside
    // one frame still reads as pressed and released in that frame.
    void FeedButtons();
    // Runs once per frame after the queue is drained, to set the axes and feed the buttons again.
    void Refresh(Vec3 mouse, float frameTime, bool lookFrozen, Vec2 mouseScale, Vec2 stickScale);
};

InputDevices::InputDevices(Input& input) : impl_(std::make_unique<Impl>(input)) {}
// Pads and sensors are closed while their subsystems still run. SDL counts subsystem starts, so
// the quit is made only when OpenDevices succeeded and matches that one start.
InputDevices::~InputDevices() {
    for (auto& [id, pad] : impl_->pads)
        SDL_GameControllerClose(pad);
    for (SDL_Sensor* s : impl_->sensors)
        SDL_SensorClose(s);
    if (impl_->subsystems) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER | SDL_INIT_SENSOR);
}

// A second call after success does nothing, while a call after a failure tries again.
void InputDevices::OpenDevices() {
    Impl& m = *impl_;
    if (m.subsystems) return;
    // Without these no controller event ever arrives; failing leaves keyboard, mouse and touch.
    m.subsystems = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER | SDL_INIT_SENSOR) == 0;
    if (!m.subsystems) return;
    for (int i = 0; i < SDL_NumSensors(); ++i)
        if (SDL_SensorGetDeviceType(i) == SDL_SENSOR_GYRO)
            if (SDL_Sensor* s = SDL_SensorOpen(i)) m.sensors.push_back(s);
    // Set here for the device's own gyroscope; a pad with one sets it when it is connected.
    if (!m.sensors.empty()) m.input.gyroAvailable = true;
}

// An unreadable file gives false before anything is cleared, so the current bindings stay.
bool InputDevices::LoadMap(const std::string& path, Log& log) {
    std::string text, why;
    if (!ReadTextFile(path, text, why)) {
        log.Error(path + ": cannot open the input map");
        return false;
    }
    return ParseMap(text, path, log);
}

// Text that is not a JSON object leaves the old map in place and returns false. Past that point
// the old lists are replaced, and an entry with a bad field costs one log line and that entry
// alone. Held keys and pad buttons are kept, so they act on the new bindings at the next feed.
bool InputDevices::ParseMap(std::string_view text, std::string_view file, Log& log) {
    nlohmann::json j;
    std::string why;
    if (!ParseJsonObject(text, j, why)) {
        log.Error(std::string(file) + ": the input map is " +
                  (why == "not a JSON object" ? why : "refused: " + why));
        return false;
    }
    Impl& m = *impl_;
    m.keyAxes.clear();
    m.buttons.clear();
    m.mouseAxes.clear();
    m.stickAxes.clear();
    m.forward = {};
    auto bad = [&](const char* list, size_t i, const char* field) {
        log.Error(std::string(file) + ": " + list + "[" + std::to_string(i) + "]: bad field \"" + field +
                  "\"");
    };
    // An absent field is fine and leaves the list empty. On failure out may already hold the names
    // before the bad one, so callers must drop the whole entry.
    auto names = [&](const nlohmann::json& e, const char* field, std::vector<std::string>& out, bool keys) {
        if (!e.contains(field)) return true;
        const auto& a = e[field];
        if (!a.is_array()) return false;
        for (const auto& n : a) {
            if (!n.is_string() || (keys && !Input::IsKeyName(n.get<std::string>()))) return false;
            out.push_back(n.get<std::string>());
        }
        return true;
    };
    // A missing list, or one that is not an array, reads as empty without an error.
    auto list = [&](const char* key) {
        return j.contains(key) && j[key].is_array() ? j[key] : nlohmann::json::array();
    };
    // Also refuses entries that are not objects, so it has to pass before other fields of the
    // entry are looked up.
    auto name = [&](const nlohmann::json& e, std::string& out) {
        if (!e.is_object() || !e.contains("name") || !e["name"].is_string()) return false;
        out = e["name"].get<std::string>();
        return !out.empty();
    };
    // An absent field keeps the default already in out.
    auto number = [&](const nlohmann::json& e, const char* field, float& out) {
        if (!e.contains(field)) return true;
        return JsonFloat(e[field], out); // finite and within float range
    };
    auto entries = list("keyAxes");
    for (size_t i = 0; i < entries.size(); ++i) {
        KeyAxis a;
        if (!name(entries[i], a.name))
            bad("keyAxes", i, "name");
        else if (!names(entries[i], "positive", a.positive, true))
            bad("keyAxes", i, "positive");
        else if (!names(entries[i], "negative", a.negative, true))
            bad("keyAxes", i, "negative");
        else
            m.keyAxes.push_back(std::move(a));
    }
    entries = list("buttons");
    for (size_t i = 0; i < entries.size(); ++i) {
        ButtonBinding b;
        if (!name(entries[i], b.name)) {
            bad("buttons", i, "name");
            continue;
        }
        if (!names(entries[i], "keys", b.keys, true)) {
            bad("buttons", i, "keys");
            continue;
        }
        if (!names(entries[i], "controller", b.controller, false)) {
            bad("buttons", i, "controller");
            continue;
        }
        if (!names(entries[i], "latch", b.latch, false)) {
            bad("buttons", i, "latch");
            continue;
        }
        const auto& e = entries[i];
        if (e.contains("key") && (!e["key"].is_string() || !Input::IsKeyName(e["key"].get<std::string>()))) {
            bad("buttons", i, "key");
            continue;
        }
        if (e.contains("group") && !e["group"].is_string()) {
            bad("buttons", i, "group");
            continue;
        }
        if (e.contains("menu") && !e["menu"].is_boolean()) {
            bad("buttons", i, "menu");
            continue;
        }
        // The names helper checks key names but not controller names, so both pad lists are
        // checked here. An unknown button drops the entry.
        if (!std::all_of(b.controller.begin(), b.controller.end(), IsPadButton)) {
            bad("buttons", i, "controller");
            continue;
        }
        if (!std::all_of(b.latch.begin(), b.latch.end(), IsPadButton)) {
            bad("buttons", i, "latch");
            continue;
        }
        // value() throws when a field is present with the wrong type; the type checks above rule
        // that out.
        b.key = e.value("key", std::string());
        b.group = e.value("group", std::string());
        b.menu = e.value("menu", false);
        b.defaultKeys = b.keys;
        // Must be set before the next line, because Pad() picks its list by it.
        b.latches = !b.latch.empty();
        b.defaultPad = b.Pad();
        if (entries[i].contains("pointer")) {
            const auto& p = entries[i]["pointer"];
            // The number becomes an index into mouseHeld, hence the bound at kPointerButtonCount.
            if (!p.is_number_integer() || p.get<int>() < 0 || p.get<int>() >= kPointerButtonCount) {
                bad("buttons", i, "pointer");
                continue;
            }
            b.pointer = p.get<int>();
        }
        m.buttons.push_back(std::move(b));
    }
    // Built from the accepted buttons only. Apply does not pass these keys on directly: with keys
    // ["F"] and key "E", pressing F holds E for the game, while the physical E key does not set
    // it.
    m.keyTargets.clear();
    for (const ButtonBinding& b : m.buttons)
        if (!b.key.empty()) m.keyTargets.insert(b.key);
    entries = list("mouseAxes");
    for (size_t i = 0; i < entries.size(); ++i) {
        MouseAxis a;
        const auto& e = entries[i];
        // Worked out before name() has checked the entry, so it needs its own object test. A
        // missing motion gives an empty string, which is refused below.
        std::string motion = e.is_object() && e.contains("motion") && e["motion"].is_string()
                                 ? e["motion"].get<std::string>()
                                 : "";
        if (!name(e, a.name))
            bad("mouseAxes", i, "name");
        else if (motion != "x" && motion != "y" && motion != "wheel")
            bad("mouseAxes", i, "motion");
        else if (!number(e, "scale", a.scale))
            bad("mouseAxes", i, "scale");
        else {
            a.motion = motion == "wheel" ? 'w' : motion[0];
            m.mouseAxes.push_back(std::move(a));
        }
    }
    entries = list("stickAxes");
    for (size_t i = 0; i < entries.size(); ++i) {
        StickAxis a;
        const auto& e = entries[i];
        // The stick must be one of kControllerAxes, since Refresh looks its value up by that name
        // and reads the name's last letter. Triggers are accepted as well.
        const bool stickOk =
            e.is_object() && e.contains("stick") && e["stick"].is_string() &&
            std::find_if(std::begin(kControllerAxes), std::end(kControllerAxes), [&](const char* n) {
                return e["stick"].get<std::string>() == n;
            }) != std::end(kControllerAxes);
        if (!name(e, a.name))
            bad("stickAxes", i, "name");
        else if (!stickOk)
            bad("stickAxes", i, "stick");
        else if (!number(e, "scale", a.scale))
            bad("stickAxes", i, "scale");
        else if (!number(e, "deadZone", a.deadZone))
            bad("stickAxes", i, "deadZone");
        else if (e.contains("perSecond") && !e["perSecond"].is_boolean())
            bad("stickAxes", i, "perSecond");
        else {
            a.perSecond = e.value("perSecond", false);
            a.stick = e["stick"].get<std::string>();
            m.stickAxes.push_back(std::move(a));
        }
    }
    if (j.contains("forward")) {
        const auto& f = j["forward"];
        // Filled in a local and copied only when its fields pass, so a bad one leaves the forward
        // key off. The threshold must be above 0, because a stick at rest reads 0 and would
        // otherwise count as pushed.
        ForwardKey fk;
        auto badForward = [&](const char* field) {
            log.Error(std::string(file) + ": forward: bad field \"" + field + "\"");
        };
        const bool stickOk =
            f.is_object() && f.contains("stick") && f["stick"].is_string() &&
            std::find_if(std::begin(kControllerAxes), std::end(kControllerAxes), [&](const char* n) {
                return f["stick"].get<std::string>() == n;
            }) != std::end(kControllerAxes);
        if (!stickOk)
            badForward("stick");
        else if (!f.contains("key") || !f["key"].is_string() ||
                 !Input::IsKeyName(f["key"].get<std::string>()))
            badForward("key");
        else if (!number(f, "threshold", fk.threshold) || !(fk.threshold > 0))
            badForward("threshold");
        else {
            fk.stick = f["stick"].get<std::string>();
            fk.key = f["key"].get<std::string>();
            m.forward = fk;
        }
    }
    // True means the text was usable, even if some entries were logged and left out.
    return true;
}

// The pointer must be to an SDL_Event; it is copied, so the caller may reuse its own. Null is
// ignored, and nothing takes effect until BeginFrame.
void InputDevices::HandleEvent(const void* sdlEvent) {
    if (sdlEvent) impl_->queue.push_back(*static_cast<const SDL_Event*>(sdlEvent));
}

void InputDevices::Impl::Apply(const SDL_Event& e) {
    switch (e.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        // Auto-repeat is not a new press, and would otherwise fill keyPressed again while a key is
        // held.
        if (e.key.repeat) break;
        const std::string k = KeyName(e.key.keysym.scancode);
        if (k.empty()) break;
        const bool down = e.type == SDL_KEYDOWN;
        if (down) {
            input.NoteDevice(InputSource::Keyboard);
            keyPressed = k;
        }
        // Keys in keyTargets get their state from FeedButtons; setting them here as well would let
        // the physical key act beside the binding.
        if (!keyTargets.count(k)) input.SetKey(k, down, InputSource::Keyboard);
        if (down)
            keysHeld.insert(k);
        else
            keysHeld.erase(k);
        // Gives the mouse back at this point in the queue, so motion queued after Escape no longer
        // turns the view.
        if (down && k == "Escape") captureReleased = true;
        // Must follow the change to keysHeld, which it reads.
        FeedButtons();
        break;
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
        TouchEvent t;
        t.finger = int64_t(e.tfinger.fingerId);
        t.phase = e.type == SDL_FINGERDOWN ? TouchEvent::Phase::Down
                  : e.type == SDL_FINGERUP ? TouchEvent::Phase::Up
                                           : TouchEvent::Phase::Move;
        t.position = {e.tfinger.x, e.tfinger.y};
        // SDL reports fingers as fractions of the window. The mouse finger made in MouseButton
        // carries pixels and does not set this.
        t.normalized = true;
        touches.push_back(t);
        break;
    }
    case SDL_CONTROLLERDEVICEADDED:
        // In this event "which" is a device index, while later events use the instance id; the pad
        // is therefore stored under the id read back from its joystick.
        if (SDL_GameController* pad = SDL_GameControllerOpen(e.cdevice.which)) {
            pads[int(SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad)))] = pad;
            // A pad sends gyro readings only after its sensor is enabled, so availability depends
            // on both calls.
            if (SDL_GameControllerHasSensor(pad, SDL_SENSOR_GYRO) &&
                SDL_GameControllerSetSensorEnabled(pad, SDL_SENSOR_GYRO, SDL_TRUE) == 0)
                input.gyroAvailable = true;
        }
        break;
    case SDL_CONTROLLERDEVICEREMOVED:
        if (auto it = pads.find(e.cdevice.which); it != pads.end()) {
            SDL_GameControllerClose(it->second);
            pads.erase(it);
            // A pad that is gone sends no releases. The held state is not kept per pad, so it is
            // dropped for all of them, and the Refresh that ends this frame passes the releases
            // on.
            sticks.clear();
            padHeld.clear();
            for (ButtonBinding& b : buttons)
                b.latched = false;
        }
        break;
    case SDL_CONTROLLERSENSORUPDATE:
        if (e.csensor.sensor == SDL_SENSOR_GYRO)
            gyroRate = {e.csensor.data[0], e.csensor.data[1], e.csensor.data[2]};
        break;
    case SDL_SENSORUPDATE:
        // OpenDevices opens gyroscopes only, so the sensor kind is not tested here.
        gyroRate = {e.sensor.data[0], e.sensor.data[1], e.sensor.data[2]};
        break;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
        // Skips buttons outside the table and the null guide entry before the name is used.
        if (e.cbutton.button < std::size(kControllerButtons) && kControllerButtons[e.cbutton.button]) {
            if (e.type == SDL_CONTROLLERBUTTONDOWN) {
                input.NoteDevice(InputSource::Controller);
                padPressed = kControllerButtons[e.cbutton.button];
                padHeld.insert(kControllerButtons[e.cbutton.button]);
                // The press flips the latch and the release leaves it alone: a first press turns
                // the button on, a second turns it off.
                for (ButtonBinding& b : buttons)
                    if (std::find(b.latch.begin(), b.latch.end(), kControllerButtons[e.cbutton.button]) !=
                        b.latch.end())
                        b.latched = !b.latched;
            } else
                padHeld.erase(kControllerButtons[e.cbutton.button]);
            FeedButtons();
        }
        break;
    case SDL_CONTROLLERAXISMOTION:
        if (e.caxis.axis < std::size(kControllerAxes)) {
            const char* n = kControllerAxes[e.caxis.axis];
            // The raw range is -32768 to 32767, so full left would come out slightly below -1
            // without the clamp.
            float v = std::max(-1.0f, float(e.caxis.value) / 32767.0f);
            // SDL's Y axes grow downwards; negating them makes up positive.
            if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY || e.caxis.axis == SDL_CONTROLLER_AXIS_RIGHTY)
                v = -v;
            sticks[n] = v;
            // Small drift of a resting stick must not switch the active device to the controller.
            if (std::fabs(v) > 0.5f) input.NoteDevice(InputSource::Controller);
            if (e.caxis.axis >= SDL_CONTROLLER_AXIS_TRIGGERLEFT) {
                if (v > 0.5f) {
                    // Axis events keep coming while a trigger moves, so only the crossing counts
                    // as a press: 0.6 followed by 0.8 sets padPressed once.
                    if (!padHeld.count(n)) padPressed = n;
                    padHeld.insert(n);
                } else
                    padHeld.erase(n);
                FeedButtons();
            }
        }
        break;
    default:
        break;
    }
}

void InputDevices::Impl::MouseButton(const SDL_Event& e, const InputDevices& owner) {
    if (e.button.which == SDL_TOUCH_MOUSEID) return; // fingers come as finger events
    // Other mouse buttons map to -1 and are dropped.
    const int b = e.button.button == SDL_BUTTON_LEFT     ? 0
                  : e.button.button == SDL_BUTTON_RIGHT  ? 1
                  : e.button.button == SDL_BUTTON_MIDDLE ? 2
                                                         : -1;
    if (b < 0) return;
    const bool down = e.type == SDL_MOUSEBUTTONDOWN;
    const Vec2 at{float(e.button.x), float(e.button.y)};
    // As a finger, the left button goes to the touch list alone; the pointer button and its
    // bindings do not see it.
    if (b == 0 && owner.mouseAsTouch) {
        touches.push_back(
            {TouchEvent::kMouseFinger, down ? TouchEvent::Phase::Down : TouchEvent::Phase::Up, at});
        mouseFingerDown = down;
        return;
    }
    // The click that takes the pointer back after Escape must not also act in the game. Its
    // release is swallowed below, so no release arrives without a press.
    if (b == 0 && down && owner.pointerCaptureWanted && captureReleased) {
        captureReleased = false;
        swallowUp = true;
        return;
    }
    if (b == 0 && !down && swallowUp) {
        swallowUp = false;
        return;
    }
    if (down) input.NoteDevice(InputSource::Mouse);
    // The position goes first, so that the button change is seen where the click happened.
    input.SetPointerPosition(at);
    input.SetPointerButton(b, down, InputSource::Mouse);
    mouseHeld[size_t(b)] = down;
    FeedButtons();
}

// Reports each button's state separately for keyboard, mouse and controller, computed from the
// held sets. It depends on no event, so it can be called again after any change to bindings or
// held state.
void InputDevices::Impl::FeedButtons() {
    auto held = [&](const std::vector<std::string>& keys) {
        return std::any_of(keys.begin(), keys.end(),
                           [&](const std::string& k) { return keysHeld.count(k) > 0; });
    };
    for (const ButtonBinding& b : buttons) {
        input.SetButton(b.name, held(b.keys), InputSource::Keyboard);
        if (!b.key.empty()) input.SetKey(b.key, held(b.keys), InputSource::Keyboard);
        if (b.pointer >= 0) input.SetButton(b.name, mouseHeld[size_t(b.pointer)], InputSource::Mouse);
        // Either the latch or a held controller button is enough. With latch ["LeftStick"], one
        // press keeps this true after the stick button comes up, until the next press.
        const bool pad = b.latched || std::any_of(b.controller.begin(), b.controller.end(),
                                                  [&](const std::string& n) { return padHeld.count(n) > 0; });
        input.SetButton(b.name, pad, InputSource::Controller);
        if (!b.key.empty()) input.SetKey(b.key, pad, InputSource::Controller);
    }
}

void InputDevices::Impl::Refresh(Vec3 mouse, float frameTime, bool lookFrozen, Vec2 mouseScale,
                                 Vec2 stickScale) {
    // The forward push first: its end lets go of latched buttons before they are fed.
    if (!forward.stick.empty()) {
        // The count test avoids adding an empty entry for a stick that has not moved yet.
        const float v = sticks.count(forward.stick) ? sticks[forward.stick] : 0.0f;
        const bool pushed = v >= forward.threshold;
        if (forwardHeld && !pushed)
            for (ButtonBinding& b : buttons)
                b.latched = false;
        // The key is set only on a change, so a stick at rest does not keep writing a release.
        if (pushed != forwardHeld) input.SetKey(forward.key, pushed, InputSource::Controller);
        forwardHeld = pushed;
    }
    auto held = [&](const std::vector<std::string>& keys) {
        return std::any_of(keys.begin(), keys.end(),
                           [&](const std::string& k) { return keysHeld.count(k) > 0; });
    };
    for (const KeyAxis& a : keyAxes)
        input.SetAxis(a.name, (held(a.positive) ? 1.0f : 0.0f) - (held(a.negative) ? 1.0f : 0.0f),
                      InputSource::Keyboard);
    // Fed again because latches and pad state can change without a feed, as when a pad is removed
    // or the forward push ends.
    FeedButtons();
    for (const MouseAxis& a : mouseAxes) {
        // The wheel is neither stopped by lookFrozen nor scaled by the look setting; those apply
        // to motion alone.
        const bool motion = a.motion != 'w';
        const float v = motion ? (lookFrozen        ? 0.0f
                                  : a.motion == 'x' ? mouse.x * mouseScale.x
                                                    : mouse.y * mouseScale.y)
                               : mouse.z;
        // Set even without motion, so last frame's movement does not linger on the axis.
        input.SetAxis(a.name, v * a.scale, InputSource::Mouse);
    }
    // Frame time in units of 1/60 s: 1/30 s gives 2, a negative time gives 0, and a time that is
    // not finite counts as one unit.
    const float frames = std::isfinite(frameTime) ? std::max(0.0f, frameTime) * 60.0f : 1.0f;
    for (const StickAxis& a : stickAxes) {
        float v = sticks.count(a.stick) ? sticks[a.stick] : 0.0f;
        if (std::fabs(v) < a.deadZone) v = 0;
        // Makes the turn per second independent of frame rate: a push of 0.5 gives 0.5 per frame
        // at 60 fps and 1.0 at 30 fps, before scaling. Names ending in 'Y' take the vertical look
        // scale, all others the horizontal one.
        if (a.perSecond)
            v = lookFrozen ? 0.0f : v * frames * (a.stick.back() == 'Y' ? stickScale.y : stickScale.x);
        input.SetAxis(a.name, v * a.scale, InputSource::Controller);
    }
}

// Built once on first use and not changed afterwards, so the returned reference stays valid.
const std::vector<std::string>& InputDevices::PadButtonNames() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> out;
        for (const char* n : kControllerButtons)
            if (n) out.push_back(n);
        out.push_back("LeftTrigger");
        out.push_back("RightTrigger");
        return out;
    }();
    return names;
}

// Returns copies of the rebindable actions; a button without a group is fixed and left out.
std::vector<InputDevices::Binding> InputDevices::Bindings() const {
    std::vector<Binding> out;
    for (const ButtonBinding& b : impl_->buttons)
        if (!b.group.empty())
            out.push_back({b.name, b.group, b.keys, b.defaultKeys, b.Pad(), b.defaultPad, b.latches});
    return out;
}

namespace {
// Makes `name` the one entry of `target`'s list; another binding of its group that held it
// takes target's old first entry instead (a swap, so one change leaves nothing unbound that
// was bound). Returns that binding's name, else "".
template <class ListOf>
std::string SwapInto(std::vector<ButtonBinding>& buttons, ButtonBinding& target, const std::string& name,
                     ListOf list) {
    // With Jump on [Space] and Fire on [F, G] in one group, moving Jump to F erases F from Fire,
    // puts Space at its front for [Space, G], leaves Jump on [F] and returns "Fire".
    std::string loser;
    std::vector<std::string>& mine = list(target);
    for (ButtonBinding& other : buttons) {
        if (&other == &target || other.group != target.group) continue;
        std::vector<std::string>& theirs = list(other);
        auto k = std::find(theirs.begin(), theirs.end(), name);
        if (k == theirs.end()) continue;
        theirs.erase(k);
        if (!mine.empty() && mine.front() != name &&
            std::find(theirs.begin(), theirs.end(), mine.front()) == theirs.end())
            theirs.insert(theirs.begin(), mine.front());
        // If several bindings held the name, each gives it up and the last one is returned.
        loser = other.name;
    }
    // Done after the loop, which still needs the old first entry. Any further entries of the
    // target are dropped.
    mine = {name};
    return loser;
}
} // namespace

// An empty result covers a refused key, an unknown or fixed action, and a change that took the key
// from no other action.
std::string InputDevices::Rebind(std::string_view action, std::string_view key) {
    if (!Input::IsKeyName(key)) return {};
    auto& buttons = impl_->buttons;
    auto it = std::find_if(buttons.begin(), buttons.end(),
                           [&](const ButtonBinding& b) { return !b.group.empty() && b.name == action; });
    if (it == buttons.end()) return {};
    std::string loser = SwapInto(buttons, *it, std::string(key),
                                 [](ButtonBinding& b) -> std::vector<std::string>& { return b.keys; });
    // Applies the new binding to keys that are down right now, without waiting for the next event.
    impl_->FeedButtons();
    return loser;
}

// Finds a fixed, non-menu button that uses this controller button, which rebinding must then leave
// alone. Menu buttons do not reserve theirs.
std::string InputDevices::PadButtonReservedBy(std::string_view button) const {
    for (const ButtonBinding& b : impl_->buttons)
        if (b.group.empty() && !b.menu &&
            std::find(b.controller.begin(), b.controller.end(), button) != b.controller.end())
            return b.name;
    return {};
}

// Works as Rebind does, but also refuses reserved buttons. The swap uses Pad(), so a button can
// move between a latching action and a held one, and each keeps its own way of reacting.
std::string InputDevices::RebindPad(std::string_view action, std::string_view button) {
    const std::string name(button);
    if (!IsPadButton(name) || !PadButtonReservedBy(button).empty()) return {};
    auto& buttons = impl_->buttons;
    auto it = std::find_if(buttons.begin(), buttons.end(),
                           [&](const ButtonBinding& b) { return !b.group.empty() && b.name == action; });
    if (it == buttons.end()) return {};
    std::string loser =
        SwapInto(buttons, *it, name, [](ButtonBinding& b) -> std::vector<std::string>& { return b.Pad(); });
    for (ButtonBinding& b : buttons)
        b.latched = false; // a latch moved away must not stay on
    impl_->FeedButtons();
    return loser;
}

bool InputDevices::SetPadButtons(std::string_view action, std::vector<std::string> pad) {
    for (ButtonBinding& b : impl_->buttons)
        if (!b.group.empty() && b.name == action) {
            // Unknown and reserved names are dropped quietly. The list may end up empty, which
            // unbinds the action and still returns true.
            std::erase_if(pad, [&](const std::string& n) {
                return !IsPadButton(n) || !PadButtonReservedBy(n).empty();
            });
            b.Pad() = std::move(pad);
            b.latched = false;
            impl_->FeedButtons();
            return true;
        }
    return false;
}

// Replaces the whole list without the swap that Rebind does, so two actions may share a key
// afterwards. False means there is no rebindable action of that name.
bool InputDevices::SetKeys(std::string_view action, std::vector<std::string> keys) {
    for (ButtonBinding& b : impl_->buttons)
        if (!b.group.empty() && b.name == action) {
            std::erase_if(keys, [](const std::string& k) { return !Input::IsKeyName(k); });
            b.keys = std::move(keys);
            impl_->FeedButtons();
            return true;
        }
    return false;
}

void InputDevices::ResetBindings() {
    for (ButtonBinding& b : impl_->buttons) {
        b.keys = b.defaultKeys;
        // Pad() picks the same list as at load, because latches does not change after parsing.
        b.Pad() = b.defaultPad;
        b.latched = false;
    }
    impl_->FeedButtons();
}

// Empties the stored name as it returns it. BeginFrame does not clear it, so a caller that starts
// waiting for a key can first receive one pressed earlier.
std::string InputDevices::TakeKeyPressed() {
    return std::exchange(impl_->keyPressed, std::string());
}

std::string InputDevices::TakePadPressed() {
    return std::exchange(impl_->padPressed, std::string());
}

// Take these after BeginFrame and before the next one, which discards what is left. The clear
// gives the moved-from list a known empty state.
std::vector<TouchEvent> InputDevices::TakeTouchEvents() {
    std::vector<TouchEvent> out = std::move(impl_->touches);
    impl_->touches.clear();
    return out;
}

// A cursor locked through Input counts as captured even after Escape; the release by Escape
// affects only the capture asked for by pointerCaptureWanted.
bool InputDevices::PointerCaptured() const {
    return impl_->input.cursorLock == CursorLock::Locked || (pointerCaptureWanted && !impl_->captureReleased);
}

void InputDevices::BeginFrame() {
    Impl& m = *impl_;
    m.touches.clear();
    // A release by Escape lasts until the game stops wanting the capture or a click takes it.
    if (!pointerCaptureWanted) m.captureReleased = m.swallowUp = false;
    Vec3 mouse{0}; // x, y motion in pixels (+y up, as looking up), wheel steps
    // Strict queue order matters: Escape or a re-capturing click changes what PointerCaptured says
    // for the motion events after it.
    for (const SDL_Event& e : m.queue) {
        if (e.type == SDL_MOUSEMOTION && e.motion.which != SDL_TOUCH_MOUSEID) {
            const Vec2 at{float(e.motion.x), float(e.motion.y)};
            if (mouseAsTouch) {
                // The mouse is a finger: it drags the touch controls instead of looking.
                if (m.mouseFingerDown)
                    m.touches.push_back({TouchEvent::kMouseFinger, TouchEvent::Phase::Move, at});
            } else if (PointerCaptured()) { // a free pointer is on its way to a button, not looking
                mouse.x += float(e.motion.xrel);
                // SDL's y grows downwards, so a yrel of -3 adds 3 to the upward motion.
                mouse.y -= float(e.motion.yrel);
                if (e.motion.xrel != 0 || e.motion.yrel != 0)
                    m.input.NoteDevice(InputSource::Mouse); // looking with it
            }
            m.input.SetPointerPosition(at);
        } else if (e.type == SDL_MOUSEBUTTONDOWN || e.type == SDL_MOUSEBUTTONUP) {
            m.MouseButton(e, *this);
        } else if (e.type == SDL_MOUSEWHEEL) {
            mouse.z += float(e.wheel.y);
        } else {
            m.Apply(e);
        }
    }
    // Cleared after the loop, which reads the events in place.
    m.queue.clear();
    // Needs the motion summed over the whole queue and the final held state, so it comes after the
    // last event.
    m.Refresh(mouse, frameTime, lookFrozen, mouseLookScale, stickLookScale);
    // The gyroscope's rate over this frame: turning the device right (clockwise seen from
    // above, a negative yaw rate) turns the view right; tilting its top back looks up.
    if (!lookFrozen && (m.gyroRate.x != 0 || m.gyroRate.y != 0) && std::isfinite(frameTime)) {
        // Converts radians per second into degrees for this frame. A yaw rate of -1 over 0.02 s
        // gives k of about 1.146 and a turn of 1.146 degrees to the right.
        const float k = std::max(0.0f, frameTime) * 57.29578f;
        m.input.AddGyroTurn({-m.gyroRate.y * k, m.gyroRate.x * k});
    }
}

} // namespace nf
