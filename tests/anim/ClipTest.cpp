/*
 * Checks clips on their own, without a world: JSON text is parsed, then sampled or asked for
 * events directly. Sampling takes two steps, first mapping play time onto the clip by its wrap
 * mode and then evaluating a track at the mapped time. Events are looked up over a span of play
 * time instead of at one instant, so those between two frames are found too. Broken text must fail
 * with a message that names the field.
 */
#include "engine/anim/AnimationClip.h"

#include <gtest/gtest.h>

namespace nf {
namespace {

AnimationClip Parse(std::string_view json) {
    AnimationClip c;
    std::string error;
    EXPECT_TRUE(ParseAnimationClip(json, c, error)) << error;
    return c;
}

// A 2-second ramp of local position x from 0 to 2.
const char* kRamp = R"({ "name": "Ramp", "length": 2, "wrapMode": "loop",
  "tracks": [ { "path": "", "property": "localPosition",
                "keys": [ { "time": 0, "value": [0, 0, 0] }, { "time": 2, "value": [2, 0, 0] } ] } ] })";

TEST(ClipSampling, WrapModesMapPlayTimeOntoTheClip) {
    const AnimationClip clip = Parse(kRamp);
    struct Case {
        WrapMode mode;
        float playTime, x;
    };
    // On this 2 s clip Loop takes 5.0 to 5 - 2 * 2 = 1. PingPong repeats every 4 s and runs
    // backwards in the second half: 2.5 becomes 4 - 2.5 = 1.5, and 4.5 is 0.5 into the next round.
    // Once and ClampForever hold the end value past the length, and Once holds the start value for
    // a negative time.
    const Case cases[] = {
        {WrapMode::Once, 0.5f, 0.5f},         {WrapMode::Once, 3.0f, 2.0f},
        {WrapMode::Once, -1.0f, 0.0f},        {WrapMode::Loop, 0.5f, 0.5f},
        {WrapMode::Loop, 2.5f, 0.5f},         {WrapMode::Loop, 5.0f, 1.0f},
        {WrapMode::PingPong, 1.5f, 1.5f},     {WrapMode::PingPong, 2.5f, 1.5f},
        {WrapMode::PingPong, 3.5f, 0.5f},     {WrapMode::PingPong, 4.5f, 0.5f},
        {WrapMode::ClampForever, 1.0f, 1.0f}, {WrapMode::ClampForever, 9.0f, 2.0f},
        {WrapMode::Default, 2.5f, 0.5f}, // the clip's own mode, loop
    };
    for (const Case& c : cases) {
        // The ramp's x equals its time, so x shows the wrapped time itself.
        const float x = clip.tracks[0].Evaluate(clip.WrapTime(c.playTime, c.mode)).x;
        EXPECT_NEAR(x, c.x, 1e-4f) << "mode " << int(c.mode) << " at " << c.playTime;
    }
}

TEST(ClipSampling, LinearSmoothAndStepKeys) {
    const AnimationClip clip = Parse(R"({ "length": 1, "tracks": [
      { "path": "A", "property": "localScale", "interpolation": "smooth",
        "keys": [ { "time": 0, "value": [0, 0, 0] }, { "time": 1, "value": [1, 1, 1] } ] },
      { "path": "A", "property": "localPosition", "interpolation": "smooth",
        "keys": [ { "time": 0, "value": [0, 0, 0] }, { "time": 1, "value": [4, 0, 0], "interpolation": "linear" } ] },
      { "path": "B", "property": "active",
        "keys": [ { "time": 0, "value": true }, { "time": 0.5, "value": false } ] } ] })");
    struct Case {
        size_t track;
        float t, expected;
    };
    // At 0.25 the smooth curve gives 3 * 0.0625 - 2 * 0.015625 = 0.15625. In track 1 the start key
    // is smooth and the end key linear, and the segment between them comes out linear: 4 * 0.25 =
    // 1, where smooth would give 0.625. The "active" track reads as 1 or 0 in x and switches
    // exactly at its key, without a blend.
    const Case cases[] = {
        {0, 0.25f, 0.15625f},                                         // smooth with flat ends: 3t^2 - 2t^3
        {0, 0.5f, 0.5f},      {0, 0.75f, 0.84375f}, {1, 0.25f, 1.0f}, // the key's own linear mode wins
        {2, 0.25f, 1.0f},     {2, 0.49f, 1.0f},     {2, 0.5f, 0.0f},  {2, 0.9f, 0.0f},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(clip.tracks[c.track].Evaluate(c.t).x, c.expected, 1e-4f)
            << "track " << c.track << " t " << c.t;
}

TEST(ClipEvents, EachPassThroughTheTimeCountsOnce) {
    AnimationClip clip = Parse(R"({ "length": 1, "tracks": [],
      "events": [ { "time": 0.25, "function": "Hit" }, { "time": 0, "function": "Begin" } ] })");
    // A span can pass both events, so only those with the given name are counted.
    auto count = [&](WrapMode mode, float t0, float t1, bool fromStart, const char* name) {
        int n = 0;
        clip.ForEventsBetween(t0, t1, fromStart, mode,
                              [&](const AnimEvent& e) { n += e.function.str() == name; });
        return n;
    };
    struct Case {
        WrapMode mode;
        float t0, t1;
        bool fromStart;
        const char* name;
        int expected;
    };
    // A span leaves out t0 and includes t1, so neighbouring frames that share a boundary count it
    // once. An event at time 0 would then be missed when play begins, and fromStart adds it. Loop
    // from 0 to 3.1 meets "Hit" at 0.25, 1.25 and 2.25, while 1.3 to 2.2 falls between two passes.
    const Case cases[] = {
        {WrapMode::Once, 0, 0.2f, true, "Hit", 0},
        {WrapMode::Once, 0.2f, 0.25f, false, "Hit", 1}, // reaching the time exactly counts
        {WrapMode::Once, 0.25f, 0.5f, false, "Hit", 0}, // and leaving it does not count again
        {WrapMode::Once, 0, 5, true, "Hit", 1},
        {WrapMode::Loop, 0, 3.1f, true, "Hit", 3},
        {WrapMode::Loop, 1.3f, 2.2f, false, "Hit", 0},
        {WrapMode::PingPong, 0, 2, true, "Hit", 2},  // forward at 0.25, back at 1.75
        {WrapMode::Once, 0, 0.1f, true, "Begin", 1}, // a start event fires on the first advance
        {WrapMode::Once, 0, 0.1f, false, "Begin", 0},
        {WrapMode::Loop, 0.5f, 2.5f, false, "Begin", 2}, // at 1 and 2
    };
    for (const Case& c : cases)
        EXPECT_EQ(count(c.mode, c.t0, c.t1, c.fromStart, c.name), c.expected)
            << c.name << " mode " << int(c.mode) << " (" << c.t0 << ", " << c.t1 << "]";
}

TEST(ClipParsing, BadFieldsAreNamed) {
    struct Case {
        const char* json;
        const char* fragment;
    };
    // Positions in the messages count from 0. Keys out of time order are refused instead of being
    // sorted, and so is an event past the end, such as time 2 in a clip of length 1.
    const Case cases[] = {
        {"[1, 2]", "not a JSON object"},
        {"{ \"wrapMode\": \"sometimes\" }", "wrapMode"},
        {"{ \"tracks\": [ { \"property\": \"colour\", \"keys\": [] } ] }", "track 0: field \"property\""},
        {"{ \"tracks\": [ { \"property\": \"localScale\", \"keys\": [ { \"time\": 0, \"value\": [1, 2] } ] } "
         "] }",
         "track 0 key 0: field \"value\" must be three numbers"},
        {"{ \"tracks\": [ { \"property\": \"active\", \"keys\": [ { \"time\": 0, \"value\": 3 } ] } ] }",
         "true or false"},
        {"{ \"tracks\": [ { \"property\": \"localScale\", \"keys\": [ { \"time\": 1, \"value\": [1, 1, 1] }, "
         "{ \"time\": 0, \"value\": [1, 1, 1] } ] } ] }",
         "time order"},
        {"{ \"length\": 1, \"events\": [ { \"time\": 2, \"function\": \"X\" } ] }",
         "event 0: field \"time\""},
        {"{ \"length\": 1, \"events\": [ { \"time\": 0.5 } ] }", "event 0: needs"},
        {"{ \"length\": -1 }", "length"},
    };
    for (const Case& c : cases) {
        AnimationClip clip;
        std::string error;
        EXPECT_FALSE(ParseAnimationClip(c.json, clip, error)) << c.json;
        EXPECT_NE(error.find(c.fragment), std::string::npos) << error;
    }
}

} // namespace
} // namespace nf
