/*
 * Feeds hand-made SDL events through InputDevices and checks what Input then reports under the
 * names in the input map. Each simulated frame opens the input frame, hands over the events, and
 * lets the devices turn their state into buttons and axes. Keys, sticks and triggers keep their
 * state until another event changes it, so many tests build on what an earlier frame left held.
 * Further tests cover when the pointer is captured and how a map with bad entries is reported.
 */
#include "engine/input/devices/InputDevices.h"

#include "tests/common/SdlEvents.h"

#include <SDL.h>
#include <gtest/gtest.h>

namespace nf {
namespace {

using testing::Key;
using testing::PadAxis;
using testing::PadButton;

// The tests run against the shipped input map, so changing a binding, scale or threshold in that
// file can fail them without any code change.
class Devices : public ::testing::Test {
protected:
    // EXPECT is used because googletest's ASSERT macros cannot be used in a constructor; a failed
    // load is reported and the test body still runs.
    Devices() { EXPECT_TRUE(devices.LoadMap(NF_CONTENT_DIR "/input/input_map.json", log)); }
    // The order matters: input.BeginFrame ends the previous frame's presses and releases, the
    // events update the devices, and devices.BeginFrame publishes the result to input. An empty
    // list is a real frame in which held controls stay held.
    void Frame(std::initializer_list<SDL_Event> events) {
        input.BeginFrame();
        for (const SDL_Event& e : events)
            devices.HandleEvent(&e);
        devices.BeginFrame();
    }
    Input input;
    // Built from input, so it has to be declared after it.
    InputDevices devices{input};
    Log log;
};

TEST_F(Devices, TheShippedMapLoadsCleanly) {
    // The message is evaluated only when the check fails, so front() is not called on an empty
    // log.
    EXPECT_EQ(log.ErrorCount(), 0) << log.Lines().front().text;
}

// Keyboard and controller reach the same names.
struct Binding {
    // Also becomes part of the googletest name, so it must be unique and use only letters, digits
    // and underscores.
    const char* name;
    // Both events must be presses or pushes; the test derives the matching release from them.
    SDL_Event keyboard;
    SDL_Event controller;
    const char* button; // or null for an axis
    const char* axis;
    // The axis reading expected at full deflection; not read when button is set.
    float value;
};
// Found by googletest through the argument's namespace; without it, failures would print the
// struct as raw bytes.
void PrintTo(const Binding& b, std::ostream* os) {
    *os << b.name;
}
class SameNames : public Devices, public ::testing::WithParamInterface<Binding> {};

TEST_P(SameNames, KeyboardAndControllerFeedTheName) {
    const Binding& b = GetParam();
    // The devices take turns, and each is released before the next one starts. Otherwise the
    // controller could pass on what the keyboard still holds, or show no new press because the
    // button is already down.
    for (const SDL_Event& e : {b.keyboard, b.controller}) {
        Frame({e});
        if (b.button) {
            EXPECT_TRUE(input.GetButtonDown(b.button)) << b.name;
        } else {
            EXPECT_NEAR(input.GetAxis(b.axis), b.value, 1e-3f) << b.name;
        }
        // Release: the key up or the stick back to the middle.
        SDL_Event off = e;
        // Turns the press into its own release by event type. Whatever is neither a key nor a
        // controller button is taken to be a stick, so a row with another kind of event would need
        // a branch here.
        if (off.type == SDL_KEYDOWN)
            off.type = SDL_KEYUP;
        else if (off.type == SDL_CONTROLLERBUTTONDOWN)
            off.type = SDL_CONTROLLERBUTTONUP;
        else
            off.caxis.value = 0;
        Frame({off});
        if (b.button)
            EXPECT_FALSE(input.GetButton(b.button)) << b.name;
        else
            EXPECT_EQ(input.GetAxis(b.axis), 0) << b.name;
    }
}

// SDL's stick y grows downwards, so a full push forward is -32768 and has to read as +1 on
// Vertical, the same as the W key.
INSTANTIATE_TEST_SUITE_P(
    Map, SameNames,
    ::testing::Values(Binding{"forward", Key(SDL_SCANCODE_W, true),
                              PadAxis(SDL_CONTROLLER_AXIS_LEFTY, -32768), nullptr, "Vertical", 1},
                      Binding{"back", Key(SDL_SCANCODE_DOWN, true), PadAxis(SDL_CONTROLLER_AXIS_LEFTY, 32767),
                              nullptr, "Vertical", -1},
                      Binding{"left", Key(SDL_SCANCODE_A, true), PadAxis(SDL_CONTROLLER_AXIS_LEFTX, -32768),
                              nullptr, "Horizontal", -1},
                      Binding{"jump", Key(SDL_SCANCODE_SPACE, true), PadButton(SDL_CONTROLLER_BUTTON_A, true),
                              "Jump", nullptr, 0},
                      Binding{"reload", Key(SDL_SCANCODE_R, true), PadButton(SDL_CONTROLLER_BUTTON_X, true),
                              "Reload", nullptr, 0},
                      Binding{"use", Key(SDL_SCANCODE_E, true), PadButton(SDL_CONTROLLER_BUTTON_Y, true),
                              "Use", nullptr, 0},
                      Binding{"crouch", Key(SDL_SCANCODE_C, true), PadButton(SDL_CONTROLLER_BUTTON_B, true),
                              "Crouch", nullptr, 0},
                      Binding{"fire_mode", Key(SDL_SCANCODE_B, true),
                              PadButton(SDL_CONTROLLER_BUTTON_DPAD_UP, true), "switchFireMode", nullptr, 0}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(Devices, StickDeadZoneAndTriggersAsButtons) {
    Frame({PadAxis(SDL_CONTROLLER_AXIS_LEFTX, 3000)}); // under the dead zone
    EXPECT_EQ(input.GetAxis("Horizontal"), 0);
    // 30000 of 32767 is about 0.92 and counts as pressed; 1000, about 0.03, counts as let go even
    // though the trigger is not fully back.
    Frame({PadAxis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 30000)});
    EXPECT_TRUE(input.GetButtonDown("Fire"));
    Frame({PadAxis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 1000)});
    EXPECT_TRUE(input.GetButtonUp("Fire"));
}

TEST_F(Devices, MouseMotionIsPerFrameAndKeysKeepTheirNames) {
    SDL_Event m{};
    m.type = SDL_MOUSEMOTION;
    m.motion.xrel = 30;
    m.motion.yrel = -10;
    m.motion.x = 400;
    m.motion.y = 300;
    devices.pointerCaptureWanted = true; // only a captured pointer looks
    // The same event twice in one frame has to add up: 30 + 30 = 60 across, and -10 - 10 = -20
    // turned round to 20.
    Frame({m, m});
    EXPECT_NEAR(input.GetAxis("Mouse X"), 60 * 0.006667f, 1e-5f);
    EXPECT_NEAR(input.GetAxis("Mouse Y"), 20 * 0.006667f, 1e-5f); // moving up looks up
    EXPECT_EQ(input.PointerPosition(), Vec2(400, 300));
    // Motion belongs to the frame it came in, so a frame without events reads zero instead of
    // repeating the last value.
    Frame({});
    EXPECT_EQ(input.GetAxis("Mouse X"), 0);

    Frame({Key(SDL_SCANCODE_ESCAPE, true), Key(SDL_SCANCODE_1, true)});
    EXPECT_TRUE(input.GetKeyDown("Escape"));
    EXPECT_TRUE(input.GetKeyDown("1"));
    // The system's auto-repeat sends further key-down events while a key is held. They must not
    // count as new presses, though the key still reads as held.
    SDL_Event repeat = Key(SDL_SCANCODE_ESCAPE, true);
    repeat.key.repeat = 1;
    Frame({repeat});
    EXPECT_FALSE(input.GetKeyDown("Escape"));
    EXPECT_TRUE(input.GetKey("Escape"));
}

// The position is fixed at (100, 50), which a later test reads back as the pointer position.
SDL_Event Click(uint8_t button, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.button = button;
    e.button.x = 100;
    e.button.y = 50;
    return e;
}

// Presses shorter than a frame still reach the bound buttons in that frame.
// Look axes: a free pointer (not captured) and a frozen game feed no look; a look stick gives
// its scale per 1/60 s, times the frame time; the stick pushed forward holds W.
TEST_F(Devices, LookFeedsOnlyWhileCapturedAndPlaying) {
    SDL_Event m{};
    m.type = SDL_MOUSEMOTION;
    m.motion.xrel = 50;
    Frame({m});
    EXPECT_EQ(input.GetAxis("Mouse X"), 0) << "free pointer";
    devices.pointerCaptureWanted = true;
    devices.lookFrozen = true;
    // Pushes the stick as well, so the freeze is checked for both sources. The stick stays pushed
    // for the loop below, which sends no events of its own.
    Frame({m, PadAxis(SDL_CONTROLLER_AXIS_RIGHTX, 32767)});
    EXPECT_EQ(input.GetAxis("Mouse X"), 0) << "frozen";
    devices.lookFrozen = false;
    // The expected look is 0.4444, 0.2222 and 0.1111: halving the frame time halves the step, so
    // turning speed does not depend on the frame rate. The first pass also shows that mouse motion
    // from the frozen frame was dropped and not saved up.
    for (float dt : {1.0f / 30, 1.0f / 60, 1.0f / 120}) {
        // Set before the frame runs, because the look value is worked out during it.
        devices.frameTime = dt;
        Frame({});
        EXPECT_NEAR(input.GetAxis("Mouse X"), 0.2222f * dt * 60, 1e-5f) << dt;
    }
}

TEST_F(Devices, StickForwardHoldsWAndTheClickLatchesRun) {
    Frame({PadAxis(SDL_CONTROLLER_AXIS_LEFTY, -16000)}); // under the threshold
    EXPECT_FALSE(input.GetKey("W"));
    // The stick is still short of the threshold here, yet the latch holds. What clears it is a
    // push coming to its end, not the lack of one.
    Frame({PadButton(SDL_CONTROLLER_BUTTON_LEFTSTICK, true),
           PadButton(SDL_CONTROLLER_BUTTON_LEFTSTICK, false)});
    EXPECT_TRUE(input.GetButton("Run")) << "a click latches";
    Frame({PadAxis(SDL_CONTROLLER_AXIS_LEFTY, -32768)});
    EXPECT_TRUE(input.GetKey("W"));
    EXPECT_TRUE(input.GetButton("Run"));
    Frame({PadAxis(SDL_CONTROLLER_AXIS_LEFTY, 0)});
    EXPECT_FALSE(input.GetKey("W"));
    EXPECT_FALSE(input.GetButton("Run")) << "the push ended";
    Frame({Key(SDL_SCANCODE_W, true)});
    EXPECT_FALSE(input.GetButton("Run")) << "W alone does not run";
    // W is still down from the frame before, so only Shift is new.
    Frame({Key(SDL_SCANCODE_LSHIFT, true)});
    EXPECT_TRUE(input.GetButton("Run"));
}

TEST_F(Devices, APressAndReleaseInsideOneFrameReachTheButton) {
    // Covers mouse, keyboard and controller at once. Each bound name must report both the press
    // and the release, and not be held afterwards; looking only at the final state would lose the
    // whole tap.
    Frame({Click(SDL_BUTTON_LEFT, true), Click(SDL_BUTTON_LEFT, false), Key(SDL_SCANCODE_SPACE, true),
           Key(SDL_SCANCODE_SPACE, false), PadButton(SDL_CONTROLLER_BUTTON_X, true),
           PadButton(SDL_CONTROLLER_BUTTON_X, false)});
    for (const char* name : {"Fire", "Jump", "Reload"}) {
        EXPECT_TRUE(input.GetButtonDown(name)) << name;
        EXPECT_TRUE(input.GetButtonUp(name)) << name;
        EXPECT_FALSE(input.GetButton(name)) << name;
    }
    EXPECT_TRUE(input.GetPointerButtonDown(0));
    EXPECT_EQ(input.PointerPosition(), Vec2(100, 50));
    Frame({});
    EXPECT_FALSE(input.GetButtonDown("Fire"));
    // Pointer presses fed by another source (a finger on the GUI) do not fire.
    input.BeginFrame();
    // Goes straight to input, past the devices, which is why the frame is written out by hand
    // instead of calling Frame.
    input.SetPointerButton(0, true, InputSource::Touch);
    devices.BeginFrame();
    EXPECT_FALSE(input.GetButton("Fire"));
}

TEST_F(Devices, PointerCaptureFollowsTheGameEscapeAndClicks) {
    EXPECT_FALSE(devices.PointerCaptured());
    devices.pointerCaptureWanted = true; // a mission is played, no menu open
    Frame({});
    EXPECT_TRUE(devices.PointerCaptured());
    EXPECT_EQ(input.cursorLock, CursorLock::None); // the input layer's lock is left alone

    // Escape frees the pointer although pointerCaptureWanted is still true, so the wish alone does
    // not decide.
    Frame({Key(SDL_SCANCODE_ESCAPE, true)});
    EXPECT_FALSE(devices.PointerCaptured());
    EXPECT_TRUE(input.GetKeyDown("Escape")); // the game still sees the key

    // The click that takes the pointer back does not shoot.
    Frame({Click(SDL_BUTTON_LEFT, true)});
    EXPECT_TRUE(devices.PointerCaptured());
    EXPECT_FALSE(input.GetButton("Fire"));
    // The release of the capturing click is held back too; otherwise the game would see Fire let
    // go without ever being pressed.
    Frame({Click(SDL_BUTTON_LEFT, false)});
    EXPECT_FALSE(input.GetButtonUp("Fire"));
    Frame({Click(SDL_BUTTON_LEFT, true)});
    EXPECT_TRUE(input.GetButtonDown("Fire"));

    // A menu opening and closing again captures anew, even after Escape.
    Frame({Key(SDL_SCANCODE_ESCAPE, true)});
    // Dropping the wish and raising it again clears the effect of Escape, with no click needed.
    devices.pointerCaptureWanted = false;
    Frame({});
    EXPECT_FALSE(devices.PointerCaptured());
    devices.pointerCaptureWanted = true;
    Frame({});
    EXPECT_TRUE(devices.PointerCaptured());

    // A component's lock always captures.
    devices.pointerCaptureWanted = false;
    // The lock has to win on its own: capture is not wanted, and Escape is pressed in the same
    // frame.
    input.cursorLock = CursorLock::Locked;
    Frame({Key(SDL_SCANCODE_ESCAPE, true)});
    EXPECT_TRUE(devices.PointerCaptured());
}

// Uses no fixture, so the shipped map is not loaded first and the log holds only what this test
// causes.
TEST(DeviceMap, BadEntriesAreReportedAndLeftOut) {
    Input input;
    InputDevices devices(input);
    Log log;
    // Returns true because the JSON itself is readable; bad entries are logged one by one and do
    // not fail the whole map.
    EXPECT_TRUE(devices.ParseMap(R"({"keyAxes":[{"name":"Vertical","positive":["NotAKey"]}],
        "buttons":[{"name":"Fire","pointer":7},{"keys":["E"]},{"name":"Jump","controller":["Z"]},
                   {"name":"Run","latch":["Knee"]},{"name":"Submit","menu":"yes"}],
        "stickAxes":[{"name":"Mouse X","stick":"Nose"}]})",
                                 "map.json", log));
    // One for the key axis, five for the buttons and one for the stick axis. buttons[1], which has
    // no name, is covered only by this count.
    EXPECT_EQ(log.ErrorCount(), 7);
    EXPECT_TRUE(log.Contains("buttons[2]: bad field \"controller\""));
    EXPECT_TRUE(log.Contains("buttons[3]: bad field \"latch\""));
    EXPECT_TRUE(log.Contains("buttons[4]: bad field \"menu\""));
    EXPECT_TRUE(log.Contains("map.json: keyAxes[0]: bad field \"positive\""));
    EXPECT_TRUE(log.Contains("buttons[0]: bad field \"pointer\""));
    EXPECT_TRUE(log.Contains("stickAxes[0]: bad field \"stick\""));
    // Unreadable JSON and a file that cannot be opened fail the call itself, unlike a bad entry.
    EXPECT_FALSE(devices.ParseMap("{oops", "map.json", log));
    EXPECT_FALSE(devices.LoadMap("/nonexistent/map.json", log));
}

} // namespace
} // namespace nf
