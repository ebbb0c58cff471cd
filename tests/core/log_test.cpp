/*
 * Checks how the log folds a line that recurs in consecutive frames into one written line and a
 * later count, while its own capture still holds each call. Written collects what reaches the
 * sink, and its frame helper calls BeginFrame before logging. A run is seen to end only after a
 * whole frame without the line, so the tests add empty frames to bring the count out.
 */
#include "engine/core/Log.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace nf {
namespace {

// What the sink receives: the lines a player's log file or the runner's stdout would hold.
struct Written {
    std::vector<std::string> lines;
    Log log;
    Written() {
        // The sink captures this, so a Written must stay where it was built; a copy would still
        // write into the first one's lines.
        log.SetSink([this](Log::Kind kind, std::string_view text) {
            lines.push_back((kind == Log::Kind::Error ? "E " : "I ") + std::string(text));
        });
    }
    void Frames(int n, std::initializer_list<const char*> each) {
        for (int i = 0; i < n; ++i) {
            log.BeginFrame();
            for (const char* t : each)
                log.Info(t);
        }
    }
};

TEST(LogRepeats, ALineInConsecutiveFramesIsWrittenOnceThenCounted) {
    Written w;
    w.Frames(100, {"Attacking", "Green"});
    w.Frames(1, {"Chasing"});
    w.Frames(1, {});
    // 100 calls are one written line plus 99 repeats. The counts follow "Chasing" because the
    // frame that lacks the old lines must close first.
    EXPECT_EQ(w.lines,
              (std::vector<std::string>{"I Attacking", "I Green", "I Chasing",
                                        "I Attacking (repeated 99 times)", "I Green (repeated 99 times)"}));
    // The capture keeps every line, words unchanged.
    EXPECT_EQ(w.log.Count("Attacking"), 100);
    EXPECT_EQ(w.log.Count("Green"), 100);
}

TEST(LogRepeats, GapsEndARunAndLongRunsReportPeriodically) {
    Written w;
    w.Frames(3, {"Hit"});
    w.Frames(1, {});
    w.Frames(1, {"Hit"});
    w.Frames(2, {});
    EXPECT_EQ(w.lines, (std::vector<std::string>{"I Hit", "I Hit (repeated 2 times)", "I Hit"}));

    Written longRun;
    longRun.Frames(int(Log::kRepeatReportFrames) * 3 + 1, {"Attacking"});
    ASSERT_EQ(longRun.lines.size(), 3u); // the first, then a count every kRepeatReportFrames
    EXPECT_EQ(longRun.lines[1],
              "I Attacking (repeated " + std::to_string(Log::kRepeatReportFrames) + " times)");
}

TEST(LogRepeats, SameLineTwiceInOneFrameAndErrorsCount) {
    Written w;
    w.log.BeginFrame();
    w.log.Error("bad");
    w.log.Error("bad"); // not a repeat across frames: both go out
    w.log.BeginFrame();
    w.log.Error("bad");
    w.log.Error("bad");
    w.log.BeginFrame();
    w.log.BeginFrame();
    EXPECT_EQ(w.lines, (std::vector<std::string>{"E bad", "E bad", "E bad (repeated 2 times)"}));
    EXPECT_EQ(w.log.ErrorCount(), 4);
}

TEST(LogRepeats, WithoutFramesNothingIsHeldBack) {
    Written w;
    for (int i = 0; i < 3; ++i)
        w.log.Info("loading");
    EXPECT_EQ(w.lines.size(), 3u);
}

TEST(LogText, ControlCharactersAreEscaped) {
    Written w;
    // The explicit length of 27 keeps the zero byte and the "end" after it, which a plain C string
    // would cut off.
    w.log.Error(std::string("name\nerror: forged\x1b[2J\x7f\0end", 27));
    ASSERT_EQ(w.lines.size(), 1u);
    EXPECT_EQ(w.lines[0], "E name\\x0aerror: forged\\x1b[2J\\x7f\\x00end");
    EXPECT_EQ(w.log.Lines()[0].text, "name\\x0aerror: forged\\x1b[2J\\x7f\\x00end");
}

} // namespace
} // namespace nf
