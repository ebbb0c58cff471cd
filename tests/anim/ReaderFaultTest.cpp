// Clip and controller files with fields of the wrong type, numbers no float holds, or times that
// would fire events without end: each is refused with the field named, and nothing throws.

#include "engine/anim/AnimationClip.h"
#include "engine/anim/Animator.h"
#include "engine/core/Limits.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace nf {
namespace {

// One row of the tables below: a case name, the text to parse and a piece of the expected message.
// The pointers refer to string literals, so copies of a row stay valid.
struct BadFile {
    const char* name;
    const char* json;
    const char* fragment;
};
// GoogleTest finds this through argument-dependent lookup and prints the case name. Without it a
// failure would show the struct's raw bytes.
void PrintTo(const BadFile& c, std::ostream* os) {
    *os << c.name;
}
// The result becomes part of the test's name, so a row's name must be unique in its table and use
// only letters, digits and underscores.
std::string CaseName(const ::testing::TestParamInfo<BadFile>& p) {
    return p.param.name;
}

// A bare member without outer braces, to be joined into a larger object.
constexpr const char* kTrack =
    R"("tracks": [{"property": "localPosition", "keys": [{"time": 0, "value": [0, 0, 0]}]}])";

class ClipFault : public ::testing::TestWithParam<BadFile> {};

TEST_P(ClipFault, IsRefusedWithTheFieldNamed) {
    const BadFile& c = GetParam();
    AnimationClip clip;
    std::string error;
    // Starts as true, so a parser that throws before it returns also fails the check on ok.
    bool ok = true;
    EXPECT_NO_THROW(ok = ParseAnimationClip(c.json, clip, error));
    EXPECT_FALSE(ok);
    EXPECT_NE(error.find(c.fragment), std::string::npos) << error;
}

// 1e300 is valid JSON and fits a double, but it lies far above the largest float, about 3.4e38, so
// it has to be refused before it becomes infinity. 1e-30 is an ordinary positive float and is
// refused for being too short. Numbers written as text are not converted: a length of "1" is an
// error, not 1.
INSTANTIATE_TEST_SUITE_P(
    Clips, ClipFault,
    ::testing::Values(
        BadFile{"NameNumber", R"({"name": 666})", "field \"name\" must be text"},
        BadFile{"LengthText", R"({"length": "1"})", "field \"length\" must be a finite number"},
        BadFile{"LengthHuge", R"({"length": 1e300})", "field \"length\" must be a finite number"},
        BadFile{"PathNumber", R"({"tracks": [{"path": 5, "property": "localScale", "keys": []}]})",
                "track 0: field \"path\" must be text"},
        BadFile{"PropertyList", R"({"tracks": [{"property": ["localScale"], "keys": []}]})",
                "track 0: field \"property\" must be text"},
        BadFile{"KeyTimeText",
                R"({"tracks": [{"property": "localScale", "keys": [{"time": "0", "value": [1, 1, 1]}]}]})",
                "track 0 key 0: needs a finite number \"time\""},
        BadFile{"KeyValueHuge",
                R"({"tracks": [{"property": "localScale", "keys": [{"time": 0, "value": [1e300, 1, 1]}]}]})",
                "track 0 key 0: field \"value\" must be three numbers"},
        BadFile{"EventFunctionNumber", R"({"length": 1, "events": [{"time": 0, "function": 7}]})",
                "event 0: needs"},
        BadFile{"EventArgText", R"({"length": 1, "events": [{"time": 0, "function": "F", "arg": "x"}]})",
                "event 0: field \"arg\" must be a finite number"},
        BadFile{"LengthTooShort",
                R"({"length": 1e-30, "wrapMode": "loop", "events": [{"time": 0, "function": "F"}]})",
                "kMinClipLength"}),
    CaseName);

// A suite of its own, because a test body runs for each row of its suite and these rows need the
// controller parser.
class ControllerFault : public ::testing::TestWithParam<BadFile> {};

TEST_P(ControllerFault, IsRefusedWithTheFieldNamed) {
    const BadFile& c = GetParam();
    AnimatorController ctl;
    std::string error;
    bool ok = true;
    // An exception becomes a failure of this case alone, and the checks after it still run.
    EXPECT_NO_THROW(ok = ParseAnimatorController(c.json, ctl, error));
    EXPECT_FALSE(ok);
    EXPECT_NE(error.find(c.fragment), std::string::npos) << error;
}

// The texts declare state "A", and parameter "p" where a valid condition needs it, so the parser
// does not stop at a missing name before it reaches the field under test. Flags are strict as
// well: a loop value of 1 is not read as true.
INSTANTIATE_TEST_SUITE_P(
    Controllers, ControllerFault,
    ::testing::Values(
        BadFile{"ParameterTypeNumber",
                R"({"parameters": [{"name": "p", "type": 666}], "states": [{"name": "A"}]})",
                "parameter \"p\": field \"type\" must be text"},
        BadFile{"ParameterDefaultHuge",
                R"({"parameters": [{"name": "p", "default": 1e300}], "states": [{"name": "A"}]})",
                "field \"default\""},
        BadFile{"StateSpeedText", R"({"states": [{"name": "A", "speed": "fast"}]})",
                "state \"A\": field \"speed\" must be a finite number"},
        BadFile{"StateLoopNumber", R"({"states": [{"name": "A", "loop": 1}]})",
                "state \"A\": field \"loop\" must be true or false"},
        BadFile{
            "DurationText",
            R"({"states": [{"name": "A"}], "transitions": [{"from": "any", "to": "A", "exitTime": 0, "duration": "x"}]})",
            "transition 0: field \"duration\""},
        BadFile{"SelfFlagText",
                R"({"states": [{"name": "A"}], "transitions": [{"from": "any", "to": "A", "exitTime": 0,
                    "canTransitionToSelf": "yes"}]})",
                "transition 0: field \"canTransitionToSelf\""},
        BadFile{
            "ConditionParameterNumber",
            R"({"states": [{"name": "A"}], "transitions": [{"from": "any", "to": "A", "conditions": [{"parameter": 5}]}]})",
            "transition 0: condition: field \"parameter\" must be text"},
        BadFile{"ConditionModeNumber",
                R"({"parameters": [{"name": "p"}], "states": [{"name": "A"}],
                    "transitions": [{"from": "any", "to": "A", "conditions": [{"parameter": "p", "mode": 6}]}]})",
                "field \"mode\" must be text"},
        BadFile{"ThresholdText",
                R"({"parameters": [{"name": "p"}], "states": [{"name": "A"}],
                    "transitions": [{"from": "any", "to": "A", "conditions": [{"parameter": "p", "mode": "greater",
                    "threshold": "1"}]}]})",
                "field \"threshold\" must be a finite number"}),
    CaseName);

TEST(ClipLength, ZeroIsAStillPoseAndTheBoundItselfLoads) {
    // Zero loads although the positive length 1e-30 is refused above, so the lower bound applies
    // only to lengths greater than zero.
    for (const char* length : {"0", "0.001"}) {
        AnimationClip clip;
        std::string error;
        const std::string json = std::string(R"({"length": )") + length + ", " + kTrack + "}";
        EXPECT_TRUE(ParseAnimationClip(json, clip, error)) << length << ": " << error;
    }
}

// The shortest loop a file may hold, played over a long frame or a jump in play time, fires at
// most one frame's worth of events and returns at once.
TEST(ClipEvents, ALongStepOverAShortLoopFiresABoundedNumber) {
    AnimationClip clip;
    std::string error;
    ASSERT_TRUE(ParseAnimationClip(R"({"length": 0.001, "wrapMode": "loop",
                                       "events": [{"time": 0, "function": "A"}, {"time": 0.0005, "function": "B"}]})",
                                   clip, error))
        << error;
    // The first step covers about 333 passes with two events each, the second about a billion
    // passes. The third starts at 5e5, where neighbouring floats are 0.03125 apart: adding one
    // clip length of 0.001 there changes nothing, so a loop that advanced a float pass by pass
    // would never end.
    for (auto [t0, t1] : {std::pair{0.0f, 1.0f / 3}, std::pair{0.0f, 1e6f}, std::pair{5e5f, 1e6f}}) {
        int fired = 0;
        clip.ForEventsBetween(t0, t1, true, WrapMode::Default, [&](const AnimEvent&) { ++fired; });
        // The cap may cut the number of events but must not drop them all.
        EXPECT_GT(fired, 0) << t1;
        EXPECT_LE(fired, kMaxClipEventsPerFrame) << t1;
    }
    // A normal frame still fires every pass.
    int fired = 0;
    // The span covers ten and a half passes. "A" fires at 0.001 to 0.010, ten times, since its
    // time 0 is left out without fromStart. "B" fires ten times up to 0.0095, and its next time,
    // 0.0105, lies right on the end, so rounding decides it. The bounds below leave room for that.
    clip.ForEventsBetween(0.0f, 0.0105f, false, WrapMode::Default, [&](const AnimEvent&) { ++fired; });
    EXPECT_GE(fired, 20);
    EXPECT_LE(fired, 22);
}

TEST(ClipFiles, ReadErrorsNameTheFileAndTheReason) {
    const std::string fifo =
        (std::filesystem::temp_directory_path() / ("nf_clip_fifo_" + std::to_string(::getpid()))).string();
    // mkfifo fails if the name already exists, which is why the pipe is removed at the end.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    std::string error;
    // A plain open of a pipe for reading blocks until a writer appears, so the loader has to look
    // at the file's type first. If this test hangs, that order has been lost.
    EXPECT_EQ(LoadAnimationClipFile(fifo, error), nullptr);
    EXPECT_NE(error.find(fifo + ": not a regular file"), std::string::npos) << error;
    // This device opens normally but never reaches an end, so reading it whole would not finish.
    EXPECT_EQ(LoadAnimatorControllerFile("/dev/zero", error), nullptr);
    EXPECT_NE(error.find("/dev/zero: not a regular file"), std::string::npos) << error;
    std::filesystem::remove(fifo);
}

} // namespace
} // namespace nf
