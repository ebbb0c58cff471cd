// The training run: its phases and their times, the targets it raises, its figures, its texts,
// and what it ignores.

#include "engine/ui/Gui.h"
#include "tests/game/range/RangeFixture.h"

#include <set>
#include <string>

namespace nf::testing {
namespace {

// Steps a small range through idle, countdown, running, results and back to idle, and checks its
// state, timer, targets, sounds and drawn texts on the way. Build() has to come first, as it
// supplies the range and its targets; Use() then starts a run, which works from idle alone. Tests
// that need a later phase shorten the run with a "duration" setting and wait for the state to
// change. Frame counts here take 60 frames as one second.
constexpr int kPerSecond = 60;

class TrainingRun : public RangeFixture {
protected:
    // Counts the targets told to stand, not those that have arrived: showTarget switches at once,
    // while the pivot needs several frames to turn. That is why the count can be checked right
    // after Use().
    int UpCount() {
        int n = 0;
        for (Target* t : targets)
            n += t->showTarget;
        return n;
    }
    const GuiDraw* Label(const std::string& text) { return Gui::Of(world()).FindDraw(text); }
    // An empty string stands for "not drawn", so a missing label fails the comparison instead of
    // dereferencing null.
    std::string TimeText() {
        const GuiDraw* d = Label("TIME LEFT");
        return d ? d->text : "";
    }
    void Use() {
        // As the use ray sends it: downwards from the object looked at, a receiver required.
        world().FindByPath("Range")->BroadcastMessage(msg::Action, {}, Receiver::Required);
    }
};

TEST_F(TrainingRun, SixSecondsOfCountdownThirtyOfRunningAndTenOfResults) {
    Build(3);
    EXPECT_EQ(range->state, TargetManager::kIdle);
    EXPECT_EQ(UpCount(), 3); // free practice: all up
    Use();
    EXPECT_EQ(range->state, TargetManager::kReady);
    EXPECT_EQ(UpCount(), 0);
    for (Target* t : targets)
        EXPECT_TRUE(t->trainingMode);
    EXPECT_EQ(range->timer, 30);
    ASSERT_EQ(PlaysOf("range_countdown"), 1);
    EXPECT_NEAR(audio()->Plays().back().volume, 0.5f, 1e-6f);

    // The timer stands at its full length through the whole countdown.
    for (int f = 0; f < 6 * kPerSecond - 2; ++f) {
        // Checks 358 of the countdown's 360 frames. The three frames after the loop cross the
        // boundary, with room for rounding in the summed frame times.
        Frames(1);
        ASSERT_EQ(range->state, TargetManager::kReady) << f;
        ASSERT_EQ(TimeText(), "<color=#88FF6AFF>TIME LEFT  </color>00:30") << f;
    }
    Frames(3);
    EXPECT_EQ(range->state, TargetManager::kRunning);
    EXPECT_EQ(UpCount(), 1); // one target at a time
    Seconds(10);
    EXPECT_NEAR(range->timer, 20, 0.05f);
    // The run began a moment before the 10 s were counted, so slightly less than 20 s is left, and
    // the text cuts to whole seconds: 19.98 shows as 00:19.
    EXPECT_EQ(TimeText(), "<color=#88FF6AFF>TIME LEFT  </color>00:19");
    // Each end is bracketed: 29.9 s is still running and 30.1 s is results; then 9.9 s is still
    // results and 10.2 s is idle.
    Seconds(20 - 0.1);
    EXPECT_EQ(range->state, TargetManager::kRunning);
    Seconds(0.2);
    EXPECT_EQ(range->state, TargetManager::kResults);
    Seconds(10 - 0.2);
    EXPECT_EQ(range->state, TargetManager::kResults);
    Seconds(0.3);
    EXPECT_EQ(range->state, TargetManager::kIdle);
    EXPECT_EQ(UpCount(), 3);
    for (Target* t : targets)
        EXPECT_FALSE(t->trainingMode);
    EXPECT_EQ(PlaysOf("range_countdown"), 1);
    EXPECT_EQ(log().ErrorCount(), 0);
}

class ActionOutsideIdle : public TrainingRun, public ::testing::WithParamInterface<int> {};

TEST_P(ActionOutsideIdle, IsIgnored) {
    Build(2, R"(, "duration": 2)");
    Use();
    const int phase = GetParam();
    ASSERT_GE(FramesUntil([&] { return range->state == phase; }), 0);
    // Half a second lies well inside each of the three phases, the shortest being the 2 s run, so
    // the phase cannot end by itself around the second Use().
    Frames(30);
    const float timer = range->timer;
    const int up = UpCount();
    Use();
    EXPECT_EQ(range->state, phase);
    // Exact equality holds because no frame passes between the two readings; a restart would put
    // the timer back to 2.
    EXPECT_EQ(range->timer, timer);
    EXPECT_EQ(UpCount(), up);
    EXPECT_EQ(PlaysOf("range_countdown"), 1);
    EXPECT_EQ(log().ErrorCount(), 0); // handled, only not acted on
}

INSTANTIATE_TEST_SUITE_P(Phases, ActionOutsideIdle,
                         ::testing::Values(TargetManager::kReady, TargetManager::kRunning,
                                           TargetManager::kResults));

TEST_F(TrainingRun, WithOneTargetEveryKillRaisesTheSameTargetAgain) {
    Build(1);
    Use();
    for (int kill = 1; kill <= 3; ++kill) {
        // Standing up is not enough: the hit points come back only after the rise, and until then
        // a hit could be refused or kill too early.
        ASSERT_GE(FramesUntil([&] { return IsUp() && T().hitPoints == 100; }), 0) << kill;
        Frames(1);
        Hit(kill == 2 ? "Head" : "Body", 100);
        EXPECT_EQ(range->kills, kill);
    }
    EXPECT_EQ(range->headshots, 1);
    // Kills 1 and 3 hit the body for 100 each and kill 2 the head for 250, 450 in all.
    EXPECT_EQ(range->trainingScore, 100 + 250 + 100);
    ASSERT_GE(FramesUntil([&] { return T().showTarget; }), 0);
    EXPECT_EQ(range->state, TargetManager::kRunning);
}

TEST_F(TrainingRun, ResultsPhaseHitsScoreInTheSceneOnlyAndTheTargetStaysDown) {
    Build(1, R"(, "duration": 2)");
    Use();
    ASSERT_GE(FramesUntil([&] { return range->state == TargetManager::kResults; }), 0);
    ASSERT_GE(FramesUntil([&] { return IsUp(); }), 0); // still up from the run, and shootable
    Hit("Head", 100);
    EXPECT_EQ(score->currentScore, 250);
    EXPECT_EQ(range->trainingScore, 0);
    EXPECT_EQ(range->kills, 0);
    EXPECT_EQ(range->headshots, 0);
    // In practice the target would rise again 5 s after going down. 7 s is past that, yet still
    // within the 10 s of results.
    Seconds(7); // longer than the target's reset time
    EXPECT_EQ(range->state, TargetManager::kResults);
    EXPECT_FALSE(T().showTarget);
    EXPECT_TRUE(IsDown());
    ASSERT_GE(FramesUntil([&] { return range->state == TargetManager::kIdle; }), 0);
    EXPECT_TRUE(T().showTarget);
    EXPECT_EQ(range->kills, 0);
}

TEST_F(TrainingRun, TimeScaleZeroFreezesTheCountdownTheTimerAndTheResults) {
    Build(2, R"(, "duration": 2)");
    Use();
    Frames(10);
    for (int phase : {TargetManager::kReady, TargetManager::kRunning, TargetManager::kResults}) {
        // The previous pass left time frozen, and with it the next phase would never come.
        world().time().timeScale = 1;
        ASSERT_GE(FramesUntil([&] { return range->state == phase; }), 0);
        // A turn begun with the phase is still under way here: each frame at 1/60 s closes a sixth
        // of what remains, so five frames leave about 40 %. A frozen pivot is then a real check
        // and not one at rest.
        Frames(5);
        world().time().timeScale = 0;
        const float timer = range->timer;
        const Quat pivot = PivotOf().LocalRotation();
        const Quat pivot1 = PivotOf(1).LocalRotation();
        // 20 s of frames outlast the longest phase, the 10 s of results, so a clock that ignored
        // the time scale would show.
        Frames(20 * kPerSecond);
        EXPECT_EQ(range->state, phase);
        EXPECT_EQ(range->timer, timer);
        EXPECT_EQ(PivotOf().LocalRotation(), pivot);
        EXPECT_EQ(PivotOf(1).LocalRotation(), pivot1);
        EXPECT_NE(Label(phase == TargetManager::kResults ? "SCORE" : "TIME LEFT"), nullptr)
            << "the texts still draw";
    }
}

TEST_F(TrainingRun, TheRangeStartGivesEveryTargetTheRangesHitPoints) {
    Build(3, R"(, "hitpoints": 150)");
    ASSERT_GE(FramesUntil([&] { return IsUp(0) && IsUp(1) && IsUp(2); }), 0);
    Frames(1);
    for (Target* t : targets) {
        EXPECT_EQ(t->baseHitPoints, 150);
        EXPECT_EQ(t->hitPoints, 150);
        EXPECT_FALSE(t->trainingMode);
    }
    // 100 damage leaves 50 of the 150 points; with the usual 100 the target would have gone down.
    Hit("Body", 100, 1);
    EXPECT_TRUE(T(1).showTarget);
}

TEST_F(TrainingRun, NextTargetDrawsEveryTarget) {
    Build(3);
    Use();
    std::set<int> drawn;
    for (int k = 0; k < 60; ++k) {
        // Cleared by hand so that UpCount() shows the result of this one draw.
        for (Target* t : targets)
            t->showTarget = false;
        range->NextTarget();
        for (int i = 0; i < 3; ++i)
            if (T(i).showTarget) drawn.insert(i);
        ASSERT_EQ(UpCount(), 1);
    }
    // With even draws, the chance that 60 of them miss one of the three targets is below one in
    // ten billion.
    EXPECT_EQ(drawn, (std::set<int>{0, 1, 2}));
}

// With no targets there is nothing to draw when the run starts, and the phases must still pass on
// time and without an error.
TEST_F(TrainingRun, ARangeWithoutTargetsStillRunsThroughItsPhases) {
    Build(0, R"(, "duration": 1)");
    Use();
    ASSERT_GE(FramesUntil([&] { return range->state == TargetManager::kResults; }), 0);
    ASSERT_GE(FramesUntil([&] { return range->state == TargetManager::kIdle; }), 0);
    EXPECT_EQ(log().ErrorCount(), 0);
}

TEST_F(TrainingRun, TextsSitWhereTheRangeDrawsThemInTheSkinsFirstCustomStyle) {
    // Odd sizes show the rounding: half of 1001 by 601 is taken as 500 by 300, so the timer sits
    // at x 440 and y 551.
    world().screen() = {1001, 601};
    Build(1, R"(, "duration": 1)");
    Frames(1);
    EXPECT_EQ(Label("TIME LEFT"), nullptr); // idle: nothing
    EXPECT_EQ(Label("SCORE :  "), nullptr);
    Use();
    Frames(1);
    const GuiDraw* time = Label("TIME LEFT");
    ASSERT_NE(time, nullptr);
    EXPECT_EQ(time->rect, (GuiRect{500 - 60, 601 - 50, 100, 60}));
    EXPECT_EQ(time->style.name, "Range");
    EXPECT_TRUE(time->style.richText);
    ASSERT_FALSE(time->runs.empty());
    EXPECT_EQ(time->text, "<color=#88FF6AFF>TIME LEFT  </color>00:01");

    // Both conditions must hold together, as the hit has to land within the 1 s run; in the
    // results phase it would leave the run's figures at 0.
    ASSERT_GE(FramesUntil([&] { return range->state == TargetManager::kRunning && IsUp(); }), 0);
    Frames(1);
    Hit("Head", 100);
    ASSERT_GE(FramesUntil([&] { return range->state == TargetManager::kResults; }), 0);
    Frames(1);
    EXPECT_EQ(Label("TIME LEFT"), nullptr);
    struct Expected {
        const char* text;
        float y;
    };
    for (const Expected& e : {Expected{"<color=#88FF6AFF>SCORE :  </color>250", 300 - 150},
                              Expected{"<color=#88FF6AFF>KILLS :  </color>1", 300 - 120},
                              Expected{"<color=#88FF6AFF>HEADSHOTS :  </color>1", 300 - 90}}) {
        const GuiDraw* d = Label(e.text);
        ASSERT_NE(d, nullptr) << e.text;
        // The lookup accepts part of a text, so the whole is compared as well; otherwise a score
        // of 2500 would pass for 250.
        EXPECT_EQ(d->text, e.text);
        EXPECT_EQ(d->rect, (GuiRect{500 - 45, e.y, 100, 60}));
        EXPECT_EQ(d->style.name, "Range");
    }
}

struct TimeCase {
    float seconds;
    const char* text;
};

class FormatSeconds : public ::testing::TestWithParam<TimeCase> {};

TEST_P(FormatSeconds, ShowsWholeMinutesAndSecondsInTwoDigitsEach) {
    EXPECT_EQ(TargetManager::FormatSeconds(GetParam().seconds), GetParam().text);
}

// Fractions are cut, not rounded, and minutes grow past two digits: 75.5 is 1 minute 15, 6000 is
// 100 minutes. The last case is 357913 x 60 + 56 = 21474836 s, which is the largest 32-bit int,
// 2147483647, divided by 100.
INSTANTIATE_TEST_SUITE_P(Times, FormatSeconds,
                         ::testing::Values(TimeCase{30, "00:30"}, TimeCase{9.5f, "00:09"},
                                           TimeCase{75.5f, "01:15"}, TimeCase{0, "00:00"},
                                           TimeCase{59.99f, "00:59"}, TimeCase{600, "10:00"},
                                           TimeCase{6000, "100:00"}, TimeCase{-0.5f, "00:00"},
                                           // past the whole-number range: the range's end, no overflow
                                           TimeCase{1e30f, "357913:56"}));

} // namespace
} // namespace nf::testing
