/*
 * Runs coroutines on components frame by frame and checks at which frame each step happens.
 * StartRoutine runs a routine up to its first wait, and world.Frame resumes it once that wait is
 * over. Most routines write their steps to a trace owned by the fixture, which Make hooks up
 * before anything is started. Further tests end routines by stopping them, by deactivating their
 * object or by destroying it, and a static count of live coroutine frames shows that the memory is
 * given back.
 */
#include "engine/scene/World.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace nf {
namespace {

constexpr float kDt = 1.0f / 60.0f;

// Records each step of its routines into a shared trace.
struct Stepper : Component {
    // Borrowed from the fixture and null until Make sets it, so a routine that writes to the trace
    // must not start before then.
    std::vector<std::string>* trace = nullptr;
    static inline int alive = 0; // frames of Counted() not yet destroyed

    Routine Timed(double seconds) {
        trace->push_back("begin");
        co_await Wait(seconds);
        trace->push_back("after wait");
    }
    // Logs before it waits: with n = 3, "frame 0" comes in the starting call and "frame 2" two
    // frames later.
    Routine Frames(int n) {
        for (int i = 0; i < n; ++i) {
            trace->push_back("frame " + std::to_string(i));
            co_await NextFrame();
        }
    }
    Routine Inner() {
        trace->push_back("inner begin");
        co_await Wait(0.1);
        trace->push_back("inner end");
    }
    Routine Outer() {
        trace->push_back("outer begin");
        co_await Inner();
        trace->push_back("outer end");
    }
    Routine StopsAll() {
        trace->push_back("stopper begin");
        // Called from inside a running routine, this cannot cut it off on the spot. The routine
        // goes on to its next co_await and is not resumed after it.
        StopAllRoutines();
        trace->push_back("stopper still runs until its wait");
        co_await NextFrame();
        trace->push_back("stopper resumed");
    }
    // Lives as a local in the coroutine frame. The loop in Counted has no end, so the destructor
    // runs only when the frame itself is destroyed.
    struct Counter {
        Counter() { ++alive; }
        ~Counter() { --alive; }
    };
    Routine Counted() {
        Counter c;
        for (;;)
            co_await Wait(0.05);
    }
};

struct RoutineTest : ::testing::Test {
    World world;
    std::vector<std::string> trace;
    Stepper& Make(const char* name = "s") {
        auto& s = world.CreateObject(name).AddComponent<Stepper>();
        s.trace = &trace;
        return s;
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            world.Frame(kDt);
    }
};

TEST_F(RoutineTest, FirstStepRunsInsideTheStartingCall) {
    auto& s = Make();
    s.StartRoutine(s.Timed(1));
    EXPECT_EQ(trace, std::vector<std::string>{"begin"});
}

TEST_F(RoutineTest, WaitCountsGameTimeAndDoesNotFireEarly) {
    auto& s = Make();
    // Moves the clock off zero, so the wait has to be measured from the moment of starting and not
    // from the start of the world.
    Frames(1);
    s.StartRoutine(s.Timed(0.5));
    const double started = world.time().time;
    // Steps only while the next frame still ends before the wait is due, so a resume inside the
    // loop is too early. The small margin absorbs rounding; the two frames after the loop carry
    // the time past the due point.
    while (world.time().time + kDt < started + 0.5 - 1e-6) {
        Frames(1);
        ASSERT_EQ(trace.size(), 1u) << "resumed early at " << world.time().time;
    }
    Frames(2);
    EXPECT_EQ(trace.back(), "after wait");
}

TEST_F(RoutineTest, TimeScaleZeroFreezesWaitsButNotFrameWaits) {
    auto& s = Make();
    s.StartRoutine(s.Timed(0.1));
    s.StartRoutine(s.Frames(3));
    // Game time now stands still, so Wait makes no progress in 100 frames, while NextFrame counts
    // frames and goes on. At scale 1 again, ten frames give about 0.167 s, enough for the 0.1 s
    // wait.
    world.time().timeScale = 0;
    Frames(100);
    EXPECT_EQ(std::count(trace.begin(), trace.end(), "after wait"), 0);
    EXPECT_EQ(std::count(trace.begin(), trace.end(), "frame 2"), 1);
    world.time().timeScale = 1;
    Frames(10);
    EXPECT_EQ(std::count(trace.begin(), trace.end(), "after wait"), 1);
}

TEST_F(RoutineTest, NextFrameResumesExactlyOneFrameLater) {
    auto& s = Make();
    s.StartRoutine(s.Frames(3));
    EXPECT_EQ(trace.size(), 1u);
    Frames(1);
    EXPECT_EQ(trace.size(), 2u);
    Frames(1);
    EXPECT_EQ(trace.size(), 3u);
}

TEST_F(RoutineTest, NestedRoutineRunsToItsEndBeforeTheCallerGoesOn) {
    auto& s = Make();
    s.StartRoutine(s.Outer());
    EXPECT_EQ(trace, (std::vector<std::string>{"outer begin", "inner begin"}));
    // 12 frames are 0.2 s, past the inner wait of 0.1 s. Afterwards neither the inner nor the
    // outer routine may still be counted.
    Frames(12);
    EXPECT_EQ(trace, (std::vector<std::string>{"outer begin", "inner begin", "inner end", "outer end"}));
    EXPECT_EQ(world.routines().Count(), 0u);
}

TEST_F(RoutineTest, StopAllFromInsideEndsTheCallerAtItsNextWait) {
    auto& s = Make();
    s.StartRoutine(s.Timed(0.1));
    s.StartRoutine(s.StopsAll());
    // 20 frames would be long enough for the 0.1 s wait of the other routine too, so the missing
    // "after wait" shows that it was stopped.
    Frames(20);
    EXPECT_EQ(trace,
              (std::vector<std::string>{"begin", "stopper begin", "stopper still runs until its wait"}));
    EXPECT_EQ(s.RunningRoutines(), 0);
}

TEST_F(RoutineTest, DeactivatingTheObjectEndsRoutinesSwitchingTheComponentOffDoesNot) {
    auto& a = Make("a");
    auto& b = Make("b");
    a.StartRoutine(a.Frames(100));
    b.StartRoutine(b.Frames(100));
    // Leaves the object active, and that is what keeps b's routine going. Its 100 frames are far
    // more than the test runs, so it cannot have ended by itself.
    b.SetEnabled(false);
    a.object().SetActive(false);
    Frames(3);
    EXPECT_EQ(a.RunningRoutines(), 0);
    EXPECT_EQ(b.RunningRoutines(), 1);
    a.object().SetActive(true);
    Frames(3);
    EXPECT_EQ(a.RunningRoutines(), 0) << "ended routines do not come back";
}

// Destroyed before, during and in the same frame as the wait: never runs again, frame freed.
enum class When { BeforeWaitEnds, InsideTheResumingFrame, SameFrameAsStart };
class RoutineDestroyTest : public RoutineTest, public ::testing::WithParamInterface<When> {};

struct SelfDestroyer : Component {
    int steps = 0;
    Routine Run() {
        ++steps;
        co_await Wait(0.05);
        ++steps;
        // Destroy waits for the end of the frame, so the routine still runs on to its next wait
        // and steps stays at 2.
        world().Destroy(object());
        co_await Wait(0.05);
        ++steps; // never reached
    }
};

TEST_P(RoutineDestroyTest, NeverRunsAgainAndLeaksNothing) {
    auto& s = Make();
    s.StartRoutine(s.Counted());
    // The first step already ran inside StartRoutine, so the counter in the coroutine frame exists
    // now.
    ASSERT_EQ(Stepper::alive, 1);
    switch (GetParam()) {
    case When::BeforeWaitEnds:
        Frames(1);
        world.Destroy(s.object());
        Frames(1);
        break;
    case When::InsideTheResumingFrame: {
        auto& d = world.CreateObject("d").AddComponent<SelfDestroyer>();
        d.StartRoutine(d.Run());
        // Half a second, long enough for d to wake after 0.05 s, destroy its own object and be
        // gone before s is destroyed.
        Frames(30);
        world.Destroy(s.object());
        Frames(1);
        EXPECT_EQ(world.Find("d"), nullptr);
        break;
    }
    case When::SameFrameAsStart:
        world.Destroy(s.object());
        Frames(1);
        break;
    }
    EXPECT_EQ(Stepper::alive, 0);
    EXPECT_EQ(world.routines().Count(), 0u);
    // More frames after the clean-up would resume anything still waiting.
    Frames(10);
    EXPECT_EQ(world.ObjectCount(), 0u);
}

INSTANTIATE_TEST_SUITE_P(All, RoutineDestroyTest,
                         ::testing::Values(When::BeforeWaitEnds, When::InsideTheResumingFrame,
                                           When::SameFrameAsStart));

TEST_F(RoutineTest, SelfDestroyingRoutineStopsAtItsNextWait) {
    auto& d = world.CreateObject("d").AddComponent<SelfDestroyer>();
    d.StartRoutine(d.Run());
    // The plain reference d dangles once the object is destroyed; the Ref turns empty instead and
    // so can end the loop.
    Ref<SelfDestroyer> ref = MakeRef(&d);
    for (int i = 0; i < 10 && ref; ++i) {
        EXPECT_LE(ref->steps, 2);
        Frames(1);
    }
    EXPECT_FALSE(ref);
}

TEST_F(RoutineTest, RoutineOnAnInactiveObjectNeverStarts) {
    auto& s = Make();
    s.object().SetActive(false);
    // Not even the first step runs, though it would otherwise run inside this call. Calling Timed
    // alone must not run its body either, since the trace stays empty.
    EXPECT_FALSE(s.StartRoutine(s.Timed(0.1)));
    EXPECT_TRUE(trace.empty());
}

} // namespace
} // namespace nf
