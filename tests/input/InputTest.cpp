/*
 * Pins the rules by which Input merges what several sources feed it and what a game can then read.
 * Setters change the state at once, while BeginFrame ends the pressed and released flags and
 * clears the gyro sum, leaving held switches and axes alone. Buttons, keys and pointer buttons run
 * through one parameterised suite. The other tests cover axes, names, listeners, the cursor and
 * the gyro, each on an Input of its own.
 */
#include "engine/input/Input.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace nf {
namespace {

// Buttons, keys and pointer buttons share one set of rules; each row drives one of them.
struct SwitchKind {
    const char* label;
    // Lambdas without captures convert to plain function pointers, so a row needs no state and
    // works on whichever Input it is handed.
    void (*set)(Input&, bool down, InputSource source);
    bool (*held)(const Input&);
    bool (*down)(const Input&);
    bool (*up)(const Input&);
};

const SwitchKind kSwitchKinds[] = {
    {"Button", [](Input& in, bool d, InputSource s) { in.SetButton("Fire", d, s); },
     [](const Input& in) { return in.GetButton("Fire"); },
     [](const Input& in) { return in.GetButtonDown("Fire"); },
     [](const Input& in) { return in.GetButtonUp("Fire"); }},
    {"Key", [](Input& in, bool d, InputSource s) { in.SetKey("E", d, s); },
     [](const Input& in) { return in.GetKey("E"); }, [](const Input& in) { return in.GetKeyDown("E"); },
     [](const Input& in) { return in.GetKeyUp("E"); }},
    {"Pointer", [](Input& in, bool d, InputSource s) { in.SetPointerButton(1, d, s); },
     [](const Input& in) { return in.GetPointerButton(1); },
     [](const Input& in) { return in.GetPointerButtonDown(1); },
     [](const Input& in) { return in.GetPointerButtonUp(1); }},
};

class SwitchTest : public ::testing::TestWithParam<SwitchKind> {
protected:
    struct State {
        // The order matters to the brace lists in the tests: {false, true, true} means not held,
        // but pressed and released within this frame.
        bool held, down, up;
        bool operator==(const State&) const = default;
    };
    State Read() const { return {GetParam().held(input), GetParam().down(input), GetParam().up(input)}; }
    void Set(bool d, InputSource s = InputSource::Keyboard) { GetParam().set(input, d, s); }
    Input input;
};

TEST_P(SwitchTest, DownAndUpLastExactlyOneFrame) {
    input.BeginFrame();
    Set(true);
    EXPECT_EQ(Read(), (State{true, true, false}));
    input.BeginFrame();
    EXPECT_EQ(Read(), (State{true, false, false})) << "pressed must not carry into the next frame";
    Set(true); // repeat from the same source is no new press
    EXPECT_EQ(Read(), (State{true, false, false}));
    input.BeginFrame();
    Set(false);
    EXPECT_EQ(Read(), (State{false, false, true}));
    input.BeginFrame();
    EXPECT_EQ(Read(), (State{false, false, false}));
}

TEST_P(SwitchTest, DownAndUpInOneFrameReadBoth) {
    input.BeginFrame();
    Set(true);
    Set(false);
    // A tap shorter than a frame ends up not held, yet both flags read true, so a game that polls
    // once a frame still notices it.
    EXPECT_EQ(Read(), (State{false, true, true}));
    input.BeginFrame();
    EXPECT_EQ(Read(), (State{false, false, false}));
}

TEST_P(SwitchTest, HeldWhileAnySourceHolds) {
    // Takes the down flag of each event without looking at its kind, which works because these
    // tests feed a single switch.
    std::vector<bool> changes;
    input.AddListener([&](const InputEvent& e) { changes.push_back(e.down); });
    input.BeginFrame();
    Set(true, InputSource::Keyboard);
    input.BeginFrame();
    Set(true, InputSource::Controller);
    EXPECT_EQ(Read(), (State{true, false, false})) << "a second source on a held switch is no press";
    input.BeginFrame();
    Set(false, InputSource::Keyboard);
    EXPECT_EQ(Read(), (State{true, false, false})) << "the controller still holds it";
    input.BeginFrame();
    Set(false, InputSource::Controller);
    EXPECT_EQ(Read(), (State{false, false, true}));
    // Four Set calls give two events: the keyboard's press and the controller's release. The two
    // calls between them leave the combined state as it was.
    EXPECT_EQ(changes, (std::vector<bool>{true, false})) << "listeners see the combined changes only";
}

INSTANTIATE_TEST_SUITE_P(Kinds, SwitchTest, ::testing::ValuesIn(kSwitchKinds),
                         [](const auto& row) { return std::string(row.param.label); });

TEST(InputAxis, HoldsUntilChangedAndLargestMagnitudeWins) {
    Input input;
    input.BeginFrame();
    input.SetAxis("Horizontal", 0.3f, InputSource::Controller);
    input.BeginFrame();
    EXPECT_FLOAT_EQ(input.GetAxis("Horizontal"), 0.3f) << "axes hold across frames";
    // Magnitude decides and the sign is kept: 1.0 beats 0.3, so -1 is read.
    input.SetAxis("Horizontal", -1.0f, InputSource::Keyboard);
    EXPECT_FLOAT_EQ(input.GetAxis("Horizontal"), -1.0f);
    input.SetAxis("Horizontal", 0.0f, InputSource::Keyboard);
    EXPECT_FLOAT_EQ(input.GetAxis("Horizontal"), 0.3f) << "the stick shows again once the key lets go";
    // The controller set its value first and the keyboard still wins, so the tie goes by the order
    // of the sources and not by the time of the calls.
    input.SetAxis("Horizontal", -0.3f, InputSource::Keyboard);
    EXPECT_FLOAT_EQ(input.GetAxis("Horizontal"), -0.3f) << "a tie goes to the earlier source";
    // NaN compares false with everything, so letting it into the search for the largest magnitude
    // could upset the result. Counting it as 0 lets the stick's 0.3 through.
    input.SetAxis("Horizontal", std::numeric_limits<float>::quiet_NaN(), InputSource::Keyboard);
    EXPECT_FLOAT_EQ(input.GetAxis("Horizontal"), 0.3f) << "a non-finite value reads as 0 for its source";
}

TEST(InputNames, UnknownNamesReadAsNothing) {
    Input input;
    input.BeginFrame();
    // Puts a name in use as a button, to show that axes and keys have names of their own and that
    // a different case does not match.
    input.SetButton("Fire", true);
    EXPECT_EQ(input.GetAxis("Fire"), 0.0f);
    EXPECT_FALSE(input.GetButton("fire"));
    EXPECT_FALSE(input.GetKey("Fire"));
    EXPECT_FALSE(input.GetPointerButton(-1));
    EXPECT_FALSE(input.GetPointerButton(3));
    input.SetPointerButton(7, true); // ignored, no crash
    // The return value tells whether the name was accepted. A refused name presses nothing, and it
    // is not folded to "E" either.
    EXPECT_FALSE(input.SetKey("e", true)) << "key names are case-sensitive";
    EXPECT_FALSE(input.GetKey("e"));
    EXPECT_FALSE(input.GetKey("E"));
    for (const char* key : {"A", "Z", "0", "9", "Escape", "Space", "LeftShift", "F12"})
        EXPECT_TRUE(Input::IsKeyName(key)) << key;
}

TEST(InputListeners, RemovingInsideACallbackIsSafe) {
    Input input;
    int calls = 0, id = 0;
    // The callback captures id by reference because its value is known only once AddListener
    // returns, which is before the first event arrives.
    id = input.AddListener([&](const InputEvent&) {
        ++calls;
        input.RemoveListener(id);
    });
    input.BeginFrame();
    input.SetButton("Jump", true);
    input.SetButton("Jump", false);
    input.BeginFrame();
    input.SetButton("Jump", true);
    // Two more changes follow the first press. Counting either would mean that the removal had not
    // taken hold.
    EXPECT_EQ(calls, 1);
}

TEST(InputCursor, SetCursorLockReportsChanges) {
    Input input;
    std::vector<CursorLock> seen;
    input.AddListener([&](const InputEvent& e) {
        if (e.kind == InputEvent::Kind::Cursor) seen.push_back(e.cursor);
    });
    input.SetCursorLock(CursorLock::Locked);
    input.SetCursorLock(CursorLock::Locked);
    input.cursorLock = CursorLock::None; // the game writing the field directly is not an input change
    // The field reads None by now, so Confined is a change and is reported. The direct write
    // before it left no entry in the list.
    input.SetCursorLock(CursorLock::Confined);
    EXPECT_EQ(seen, (std::vector<CursorLock>{CursorLock::Locked, CursorLock::Confined}));
    EXPECT_EQ(input.cursorLock, CursorLock::Confined);
}

} // namespace
} // namespace nf

namespace nf {
namespace {

TEST(InputGyro, TurnSumsReadingsWithinAFrameAndClearsAtTheNext) {
    Input in;
    in.BeginFrame();
    EXPECT_EQ(in.GyroTurn(), Vec2(0, 0));
    in.AddGyroTurn({1.5f, -0.5f});
    in.AddGyroTurn({0.5f, 0.25f});
    in.AddGyroTurn({std::nanf(""), 3}); // a broken reading is dropped whole
    // The y of 3 is discarded along with the NaN beside it: x is 1.5 + 0.5 and y is -0.5 + 0.25.
    // These values are exact in binary, so plain equality works.
    EXPECT_EQ(in.GyroTurn(), Vec2(2, -0.25f));
    in.BeginFrame();
    EXPECT_EQ(in.GyroTurn(), Vec2(0, 0));
}

} // namespace
} // namespace nf
