/*
 * Checks how a JSON timeline is parsed, validated and played into an Input. Parse and Load turn
 * text into entries and report trouble to a Log, then Apply, called after BeginFrame, feeds the
 * events that are due by the given frame number and start time. TimelineRun keeps frame, time and
 * Input in step for tests that play frame after frame. Tables of cases cover the mapping from time
 * to frame, single bad events that are dropped, and files that are rejected whole. Playback moves
 * forward, so playing a timeline again takes a Rewind.
 */
#include "engine/input/InputTimeline.h"

#include <gtest/gtest.h>

#include <string>

namespace nf {
namespace {

// 1/60 has no exact binary form, so start times summed from it can differ slightly from n / 60.
constexpr double kFrame = 1.0 / 60.0;

// Runs frames at 60 Hz with the start time summed the way the frame loop sums it.
class TimelineRun {
public:
    // Takes the timeline by value and moves it in, so a run owns the playback position it
    // advances.
    explicit TimelineRun(InputTimeline t) : timeline(std::move(t)) {}
    // Plays one frame. BeginFrame comes first so that presses applied here stay readable until the
    // next Step. The start time advances last, so frame 0 is applied at 0 and frame 3 at the sum
    // of three steps, about 0.05 s.
    void Step() {
        ++frame;
        input.BeginFrame(frame);
        timeline.Apply(input, frame, start);
        start += kFrame;
    }
    // Stops with the target frame already applied: from the initial -1, StepTo(2) plays frames 0,
    // 1 and 2. A target at or behind the current frame does nothing, so tests can only move
    // forward.
    void StepTo(int64_t target) {
        while (frame < target)
            Step();
    }
    InputTimeline timeline;
    Input input;
    // One before the first frame, because Step increments before it plays.
    int64_t frame = -1;
    double start = 0; // start time of the next frame
};

InputTimeline ParseOk(std::string_view json) {
    Log log;
    InputTimeline t = InputTimeline::Parse(json, "test.json", log);
    // Has to be EXPECT: GoogleTest's ASSERT macros return without a value and so do not compile in
    // a function that returns a timeline.
    EXPECT_EQ(log.ErrorCount(), 0) << (log.Lines().empty() ? "" : log.Lines()[0].text);
    return t;
}

TEST(InputTimeline, EveryKindAppliesAtItsFrame) {
    // The events are listed out of time order on purpose, starting with frame 30 and ending with
    // frame 80. Playback must go by when they are due and not by their place in the file.
    TimelineRun run(ParseOk(R"({"events":[
        {"frame":30,"button":"Jump","down":true},
        {"t":1.5,"axis":"Vertical","value":1},
        {"frame":90,"key":"E","down":false},
        {"frame":5,"pointer":0,"down":true,"x":120,"y":40},
        {"frame":6,"pointerPos":[130,42.5]},
        {"frame":2,"cursor":"locked"},
        {"frame":80,"key":"E","down":true}]})"));
    EXPECT_EQ(run.timeline.Size(), 7u);
    // Most steps below first stop one frame short, to show that an event does not come early, and
    // then step onto its frame.
    run.StepTo(1);
    EXPECT_EQ(run.input.cursorLock, CursorLock::None);
    run.StepTo(2);
    EXPECT_EQ(run.input.cursorLock, CursorLock::Locked);
    run.StepTo(4);
    EXPECT_FALSE(run.input.GetPointerButton(0));
    run.StepTo(5);
    EXPECT_TRUE(run.input.GetPointerButtonDown(0));
    // The press carried x and y, so one event both moves the pointer and holds the button.
    EXPECT_EQ(run.input.PointerPosition(), Vec2(120, 40));
    run.StepTo(6);
    EXPECT_EQ(run.input.PointerPosition(), Vec2(130, 42.5f));
    run.StepTo(29);
    EXPECT_FALSE(run.input.GetButton("Jump"));
    run.StepTo(30);
    EXPECT_TRUE(run.input.GetButtonDown("Jump"));
    run.StepTo(31);
    EXPECT_TRUE(run.input.GetButton("Jump"));
    EXPECT_FALSE(run.input.GetButtonDown("Jump"));
    run.StepTo(80);
    EXPECT_TRUE(run.input.GetKeyDown("E"));
    run.StepTo(89);
    // The axis event is due at 1.5 s. Frame 89 starts at about 1.483 s, too early, and frame 90
    // starts at 1.5 s.
    EXPECT_EQ(run.input.GetAxis("Vertical"), 0.0f);
    run.StepTo(90);
    EXPECT_EQ(run.input.GetAxis("Vertical"), 1.0f);
    EXPECT_TRUE(run.input.GetKeyUp("E"));
    run.StepTo(200);
    EXPECT_EQ(run.input.GetAxis("Vertical"), 1.0f) << "axis values hold";
    EXPECT_TRUE(run.timeline.Finished());
}

// t applies in the first frame that starts at or after t; frame n starts at n / 60 s.
struct TimeCase {
    // For 0.51 s, 0.51 * 60 is 30.6, so frame 30 has already started and the event waits for frame
    // 31. Likewise 0.001 s misses frame 0 and falls to frame 1.
    double t;
    int64_t firstFrame;
};

class TimelineTime : public ::testing::TestWithParam<TimeCase> {};

TEST_P(TimelineTime, FiresAtFirstFrameStartingAtOrAfterT) {
    // Built through AddAtTime rather than from JSON, so a failure points to the timing and not to
    // the parser.
    InputTimeline timeline;
    InputEvent e;
    e.kind = InputEvent::Kind::Button;
    e.name = "Fire";
    e.down = true;
    timeline.AddAtTime(GetParam().t, e);
    TimelineRun run(std::move(timeline));
    // An event due at frame 0 has no earlier frame in which its absence could be checked.
    if (GetParam().firstFrame > 0) {
        run.StepTo(GetParam().firstFrame - 1);
        EXPECT_FALSE(run.input.GetButton("Fire")) << "does not fire yet at frame " << run.frame;
    }
    run.Step();
    // Reads the pressed flag and not just the held state, which proves that the event fired in
    // this very frame.
    EXPECT_TRUE(run.input.GetButtonDown("Fire")) << "frame " << run.frame;
}

// The times that fall exactly on a frame are the delicate ones. Six hundred summed steps may land
// a hair below 10.0, and the event must still fire at frame 600 and not at 601. The frame number
// forms the test name, so no two rows may share one.
INSTANTIATE_TEST_SUITE_P(Times, TimelineTime,
                         ::testing::Values(TimeCase{0.0, 0}, TimeCase{0.001, 1}, TimeCase{0.5, 30},
                                           TimeCase{0.51, 31}, TimeCase{1.5, 90}, TimeCase{10.0, 600}),
                         [](const auto& row) { return "Frame" + std::to_string(row.param.firstFrame); });

TEST(InputTimeline, EventsOfOneFrameApplyInFileOrder) {
    TimelineRun run(ParseOk(R"({"events":[
        {"frame":3,"button":"Fire","down":true},
        {"frame":3,"axis":"Horizontal","value":1},
        {"t":0.05,"button":"Fire","down":false},
        {"t":0.05,"axis":"Horizontal","value":0.25},
        {"frame":3,"axis":"Horizontal","value":-0.5},
        {"frame":4,"key":"F","down":false},
        {"frame":4,"key":"F","down":true}]})"));
    run.StepTo(3); // frame 3 starts at 0.05 s, so the time events land between the frame events
    EXPECT_TRUE(run.input.GetButtonDown("Fire"));
    EXPECT_TRUE(run.input.GetButtonUp("Fire"));
    EXPECT_FALSE(run.input.GetButton("Fire"));
    // The axis is set to 1, then 0.25, then -0.5. Had the timed events been put after the frame
    // events, 0.25 would be left standing.
    EXPECT_EQ(run.input.GetAxis("Horizontal"), -0.5f);
    run.StepTo(4);
    // F is not held when its release arrives, so that release changes nothing and sets no released
    // flag. The press after it then holds the key.
    EXPECT_TRUE(run.input.GetKey("F")) << "a release before the press in file order leaves it held";
    EXPECT_TRUE(run.input.GetKeyDown("F"));
    EXPECT_FALSE(run.input.GetKeyUp("F"));
}

TEST(InputTimeline, SkippedFramesComeLateInFrameOrderAndRewindReplays) {
    InputTimeline timeline = ParseOk(R"({"events":[
        {"frame":5,"axis":"Vertical","value":1},
        {"frame":2,"axis":"Vertical","value":0.5},
        {"frame":9,"button":"Run","down":true}]})");
    Input input;
    // Jumps straight to frame 7, so the events of frames 2 and 5 are both overdue and come in one
    // Apply. The file lists frame 5 first, and playing in file order would leave 0.5.
    input.BeginFrame(7);
    timeline.Apply(input, 7, 7 * kFrame);
    EXPECT_EQ(input.GetAxis("Vertical"), 1.0f) << "frame 2's value is overwritten by frame 5's";
    EXPECT_FALSE(input.GetButton("Run"));
    EXPECT_FALSE(timeline.Finished());
    timeline.Rewind();
    // A new Input is needed because the first one still holds the axis at 1, and Rewind moves the
    // timeline without undoing what was fed.
    Input fresh;
    fresh.BeginFrame(2);
    timeline.Apply(fresh, 2, 2 * kFrame);
    EXPECT_EQ(fresh.GetAxis("Vertical"), 0.5f);
}

// One bad event among good ones: the bad one is reported by index and field, the rest load.
struct BadEvent {
    const char* label;
    const char* event;
    const char* fragment; // must appear in the error line
};

class TimelineBadEvent : public ::testing::TestWithParam<BadEvent> {};

TEST_P(TimelineBadEvent, ReportsIndexAndFieldAndKeepsTheRest) {
    // The bad event is spliced in between two good ones, which makes it index 1 counting from 0.
    // It must be well-formed JSON by itself, or the whole file would fail instead of the one
    // event.
    std::string json = std::string(R"({"events":[{"frame":1,"button":"Jump","down":true},)") +
                       GetParam().event + R"(,{"frame":2,"key":"E","down":true}]})";
    Log log;
    InputTimeline timeline = InputTimeline::Parse(json, "levels/run.json", log);
    // One bad event gives one line, whatever else may be wrong with it. The assertion also guards
    // the read of the first log line below.
    ASSERT_EQ(log.ErrorCount(), 1);
    const std::string& line = log.Lines()[0].text;
    EXPECT_NE(line.find("levels/run.json"), std::string::npos) << line;
    EXPECT_NE(line.find("event 1"), std::string::npos) << line;
    EXPECT_NE(line.find(GetParam().fragment), std::string::npos) << line;
    // Checked before the entries are indexed. Both neighbours survive in order, so a bad event
    // neither stops the parsing nor takes the next one with it.
    ASSERT_EQ(timeline.Size(), 2u);
    EXPECT_EQ(timeline.Entries()[0].event.name, "Jump");
    EXPECT_EQ(timeline.Entries()[1].event.name, "E");
}

// Several rows sit at a number type's limit. The huge frame is the largest unsigned 64-bit value,
// which a signed 64-bit frame number cannot hold. 1e300 and -1e39 are valid doubles but lie
// outside the range of a float, about 3.4e38 either way. Flags are strict as well: a down value of
// 1 is not taken for true.
INSTANTIATE_TEST_SUITE_P(
    Events, TimelineBadEvent,
    ::testing::Values(
        BadEvent{"NotAnObject", R"([1,2])", "expected an object"},
        BadEvent{"UnknownKind", R"({"frame":1,"mouse":"left"})", "field 'mouse': unknown field"},
        BadEvent{"NoKind", R"({"frame":1})", "missing the input kind"},
        BadEvent{"TwoKinds", R"({"frame":1,"button":"Jump","key":"E","down":true})", "'button' and 'key'"},
        BadEvent{"ForeignField", R"({"frame":1,"button":"Jump","down":true,"value":1})",
                 "field 'value': does not belong to a button event"},
        BadEvent{"NoTiming", R"({"button":"Jump","down":true})", "field 'frame': missing"},
        BadEvent{"BothTimings", R"({"frame":1,"t":0.5,"button":"Jump","down":true})", "field 'frame'"},
        BadEvent{"NegativeFrame", R"({"frame":-3,"button":"Jump","down":true})",
                 "field 'frame': must not be negative"},
        BadEvent{"FractionalFrame", R"({"frame":1.5,"button":"Jump","down":true})",
                 "field 'frame': expected a whole"},
        BadEvent{"TextFrame", R"({"frame":"30","button":"Jump","down":true})", "field 'frame'"},
        BadEvent{"HugeFrame", R"({"frame":18446744073709551615,"button":"Jump","down":true})",
                 "field 'frame': too large"},
        BadEvent{"NegativeTime", R"({"t":-1,"button":"Jump","down":true})",
                 "field 't': must not be negative"},
        BadEvent{"TextTime", R"({"t":"soon","button":"Jump","down":true})", "field 't'"},
        BadEvent{"MissingDown", R"({"frame":1,"button":"Jump"})", "field 'down': missing"},
        BadEvent{"DownNotFlag", R"({"frame":1,"button":"Jump","down":1})",
                 "field 'down': expected true or false"},
        BadEvent{"ButtonNotText", R"({"frame":1,"button":7,"down":true})", "field 'button'"},
        BadEvent{"EmptyAxisName", R"({"frame":1,"axis":"","value":1})", "field 'axis'"},
        BadEvent{"MissingValue", R"({"frame":1,"axis":"Vertical"})", "field 'value': missing"},
        BadEvent{"ValueNotNumber", R"({"frame":1,"axis":"Vertical","value":"1"})", "field 'value'"},
        BadEvent{"ValueOverflowsFloat", R"({"frame":1,"axis":"Vertical","value":1e300})",
                 "field 'value': out of range"},
        BadEvent{"LowerCaseKey", R"({"frame":1,"key":"e","down":true})",
                 "field 'key': unknown key name 'e'; did you mean 'E'?"},
        BadEvent{"PointerOutOfRange", R"({"frame":1,"pointer":3,"down":true})", "field 'pointer'"},
        BadEvent{"PointerXWithoutY", R"({"frame":1,"pointer":0,"down":true,"x":4})", "field 'y': missing"},
        BadEvent{"PointerYOverflows", R"({"frame":1,"pointer":0,"down":true,"x":4,"y":-1e39})", "field 'y'"},
        BadEvent{"UnknownCursor", R"({"frame":1,"cursor":"hidden"})", "field 'cursor'"},
        BadEvent{"ShortPointerPos", R"({"frame":1,"pointerPos":[4]})", "field 'pointerPos'"},
        BadEvent{"PointerPosText", R"({"frame":1,"pointerPos":[4,"y"]})", "field 'pointerPos'"},
        BadEvent{"TouchNegativeFinger", R"({"frame":1,"touch":-1,"phase":"down","x":0.5,"y":0.5})",
                 "field 'touch'"},
        BadEvent{"TouchUnknownPhase", R"({"frame":1,"touch":1,"phase":"tap","x":0.5,"y":0.5})",
                 "field 'phase'"},
        BadEvent{"TouchWithoutY", R"({"frame":1,"touch":1,"phase":"up","x":0.5})", "field 'y': missing"},
        BadEvent{"TouchDown", R"({"frame":1,"touch":1,"phase":"down","x":0.5,"y":0.5,"down":true})",
                 "field 'down': does not belong to a touch event"}),
    [](const auto& row) { return std::string(row.param.label); });

// Whole-file failures: one error line, nothing loaded, no crash.
struct BadFile {
    const char* label;
    // A std::string and not a pointer, because some rows build their text at run time and the row
    // has to own it.
    std::string text;
};

class TimelineBadFile : public ::testing::TestWithParam<BadFile> {};

TEST_P(TimelineBadFile, OneErrorAndAnEmptyTimeline) {
    Log log;
    InputTimeline timeline = InputTimeline::Parse(GetParam().text, "bad.json", log);
    ASSERT_EQ(log.ErrorCount(), 1);
    EXPECT_NE(log.Lines()[0].text.find("bad.json"), std::string::npos) << log.Lines()[0].text;
    EXPECT_TRUE(timeline.Empty());
    Input input;
    input.BeginFrame();
    // Callers may play the result without checking for failure first.
    timeline.Apply(input, 0, 0); // an empty timeline plays as nothing
}

// Malformed JSON costs the whole file: the row with the trailing comma holds a valid event and
// still loads nothing. 1e999 is too large even for a double, so it fails here and not as a single
// bad event. The deep rows would exhaust the stack of a parser that recurses once per level. In
// the last of them the brackets balance, so a missing bracket cannot be the cause of its error.
INSTANTIATE_TEST_SUITE_P(
    Files, TimelineBadFile,
    ::testing::Values(BadFile{"Empty", ""}, BadFile{"Truncated", R"({"events":[{"frame":1,)"},
                      BadFile{"TrailingComma", R"({"events":[{"frame":1,"cursor":"none"},]})"},
                      BadFile{"NotAnObject", "[]"}, BadFile{"NoEvents", R"({"evnts":[]})"},
                      BadFile{"EventsNotArray", R"({"events":{}})"},
                      BadFile{"NumberOverflow", R"({"events":[{"t":1e999,"cursor":"none"}]})"},
                      BadFile{"DeepArrays", std::string(200000, '[')},
                      BadFile{"DeepInsideEvents", R"({"events":[)" + std::string(100000, '{') + "]}"},
                      BadFile{"DeepButClosed", std::string(5000, '[') + std::string(5000, ']')}),
    [](const auto& row) { return std::string(row.param.label); });

TEST(InputTimeline, BracketsInsideNamesDoNotCountAsNesting) {
    std::string name(100, '[');
    // The name in the JSON is 100 brackets followed by an escaped quote. A depth check that
    // counted brackets inside strings, or took the escaped quote for the string's end, would
    // misjudge this file.
    InputTimeline t = ParseOk(R"({"events":[{"frame":0,"button":")" + name + R"(\"","down":true}]})");
    ASSERT_EQ(t.Size(), 1u);
    EXPECT_EQ(t.Entries()[0].event.name, name + "\"");
}

// Fingers go to the input layer's touch queue at their frame, as fractions of the screen, and
// a recorded finger writes back the same event.
TEST(InputTimeline, TouchesQueueAtTheirFrameAndRoundTrip) {
    Log log;
    InputTimeline t = InputTimeline::Parse(
        R"({"events":[{"frame":1,"touch":3,"phase":"down","x":0.25,"y":0.75},
                      {"frame":1,"touch":3,"phase":"move","x":0.3,"y":0.7},
                      {"frame":2,"touch":3,"phase":"up","x":0.3,"y":0.7}]})",
        "touch.json", log);
    ASSERT_EQ(log.ErrorCount(), 0);
    Input in;
    in.BeginFrame(0);
    t.Apply(in, 0, 0);
    // Nothing is due at frame 0, so the queue must still be empty.
    EXPECT_TRUE(in.TakeTouches().empty());
    in.BeginFrame(1);
    t.Apply(in, 1, kFrame);
    const std::vector<TouchEvent> touches = in.TakeTouches();
    // Down and move share frame 1 and arrive in file order. The up belongs to frame 2, which this
    // test does not play.
    ASSERT_EQ(touches.size(), 2u);
    EXPECT_EQ(touches[0].finger, 3);
    EXPECT_EQ(touches[0].phase, TouchEvent::Phase::Down);
    EXPECT_EQ(touches[0].position, Vec2(0.25f, 0.75f));
    // Marks the position as a fraction of the screen, so a reader of the queue must scale it
    // before using it as pixels.
    EXPECT_TRUE(touches[0].normalized);
    EXPECT_EQ(touches[1].phase, TouchEvent::Phase::Move);
    EXPECT_TRUE(in.TakeTouches().empty()) << "taking empties the queue";

    InputTimeline again = InputTimeline::Parse(t.ToJson(), "again.json", log);
    EXPECT_EQ(log.ErrorCount(), 0);
    // Writing, parsing and writing again must give the same text. It holds all three events though
    // two have been played, so playback does not use up the entries.
    EXPECT_EQ(again.ToJson(), t.ToJson());
    EXPECT_NE(t.ToJson().find(R"("touch":3,"phase":"up","x":0.3,"y":0.7)"), std::string::npos) << t.ToJson();
}

TEST(InputTimeline, MissingFileIsOneError) {
    Log log;
    // The folders in this path do not exist, so opening the file fails. The caller gets an empty
    // timeline and a log line with the file's name.
    InputTimeline t = InputTimeline::Load(::testing::TempDir() + "/no/such/timeline.json", log);
    EXPECT_EQ(log.ErrorCount(), 1);
    EXPECT_TRUE(log.Contains("timeline.json"));
    EXPECT_TRUE(t.Empty());
}

} // namespace
} // namespace nf
