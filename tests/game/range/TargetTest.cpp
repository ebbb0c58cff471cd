// Pop-up targets: hits through the hit boxes, the kill and its points, the pivot's turn, the
// free-practice reset and the states in which hits are refused.

#include "tests/game/range/RangeFixture.h"

#include <tuple>
#include <utility>
#include <vector>

namespace nf::testing {
namespace {

class TargetTest : public RangeFixture {
protected:
    // Frames until target i stands fully up with its hit points back.
    void UntilUp(int i = 0) {
        ASSERT_GE(FramesUntil([&] { return IsUp(i) && T(i).hitPoints == T(i).baseHitPoints; }), 0);
        Frames(1); // the rise's last step restores the hit points in the frame after it arrives
    }
    // Brings the range into its running phase with target 0 up (one target only).
    void IntoRun() {
        range->Action();
        ASSERT_GE(FramesUntil([&] { return range->state == TargetManager::kRunning; }), 0);
        UntilUp();
    }
};

struct HitCase {
    const char* name;
    std::vector<std::pair<const char*, float>> hits; // box, damage before its multiplier
    float hitPoints;
    int flashes;
    int points; // 0: not shot down
    bool head;  // the kill counts as a headshot
};

class Hits : public TargetTest, public ::testing::WithParamInterface<std::tuple<HitCase, bool>> {};

TEST_P(Hits, TakeHitPointsAndScoreTheKill) {
    const auto& [c, inRun] = GetParam();
    Build(1);
    if (inRun)
        IntoRun();
    else
        UntilUp();
    for (const auto& [box, damage] : c.hits)
        Hit(box, damage);
    Frames(4); // the hit marker comes 0.05 s after each hit
    EXPECT_FLOAT_EQ(T().hitPoints, c.hitPoints);
    EXPECT_EQ(PlaysOf("hit_marker"), c.flashes);
    EXPECT_EQ(T().showTarget, c.points == 0);
    EXPECT_EQ(score->currentScore, c.points); // the scene's score in every phase
    // The run counts it only while running.
    EXPECT_EQ(range->trainingScore, inRun ? c.points : 0);
    EXPECT_EQ(range->kills, inRun && c.points ? 1 : 0);
    EXPECT_EQ(range->headshots, inRun && c.head ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(
    Boxes, Hits,
    ::testing::Combine(
        ::testing::Values(
            HitCase{"BodySixty", {{"Body", 60}}, 40, 1, 0, false},
            // 60 on the body, then 20 x 2 = 40 on the head: a head kill
            HitCase{"HeadAfterBody", {{"Body", 60}, {"Head", 20}}, 0, 2, 250, true},
            HitCase{"BodyKill", {{"Body", 100}}, 0, 1, 100, false},
            HitCase{"BodyAfterHead", {{"Head", 30}, {"Body", 40}}, 0, 2, 100, false},
            HitCase{"HeadOverkill", {{"Head", 60}}, -20, 1, 250, true},
            HitCase{
                "FourBodyHits", {{"Body", 30}, {"Body", 30}, {"Body", 30}, {"Body", 30}}, -20, 4, 100, false},
            // lowering: the second hit is refused, no marker
            HitCase{"AfterTheKill", {{"Body", 120}, {"Head", 50}}, -20, 1, 100, false},
            // the class default multiplier of 0
            HitCase{"PlainBox", {{"Plain", 1000}}, 100, 1, 0, false}),
        ::testing::Bool()),
    [](const auto& p) {
        return std::string(std::get<0>(p.param).name) + (std::get<1>(p.param) ? "InARun" : "InPractice");
    });

TEST_F(TargetTest, ATargetAtExactlyZeroCanBeShotAgainWhileItRises) {
    Build(1);
    UntilUp();
    Hit("Body", 100);
    EXPECT_EQ(T().hitPoints, 0);
    ASSERT_GE(FramesUntil([&] { return T().showTarget; }), 0); // down, 5 s, rising again
    ASSERT_FALSE(IsUp());
    EXPECT_EQ(T().hitPoints, 0); // restored only at the end of the rise
    Hit("Body", 10);
    EXPECT_FALSE(T().showTarget) << "a second kill lowers it again";
    EXPECT_EQ(score->currentScore, 200);
    UntilUp();
    EXPECT_EQ(T().hitPoints, 100);
}

TEST_F(TargetTest, AHarmlessHitNeverBringsATargetDownEvenAtZero) {
    Build(1);
    UntilUp();
    Hit("Body", 100);
    ASSERT_GE(FramesUntil([&] { return T().showTarget; }), 0);
    const int flashes = PlaysOf("hit_marker");
    Hit("Plain", 1000);
    Frames(4);
    EXPECT_EQ(PlaysOf("hit_marker"), flashes + 1); // it flashes
    EXPECT_TRUE(T().showTarget);
    EXPECT_EQ(T().hitPoints, 0);
    EXPECT_EQ(score->currentScore, 100);
}

TEST_F(TargetTest, ATargetBelowZeroIgnoresHitsUntilItIsFullyUp) {
    Build(1);
    UntilUp();
    Hit("Body", 150);
    ASSERT_GE(FramesUntil([&] { return T().showTarget; }), 0); // rising
    const int flashes = PlaysOf("hit_marker");
    Hit("Head", 100);
    Hit("Body", 100);
    Frames(4);
    EXPECT_EQ(T().hitPoints, -50);
    EXPECT_EQ(PlaysOf("hit_marker"), flashes);
    EXPECT_EQ(score->currentScore, 100);
    UntilUp();
    Hit("Body", 60);
    EXPECT_EQ(T().hitPoints, 40);
}

TEST_F(TargetTest, InPracticeAShotDownTargetRisesAgainAfterItsResetTime) {
    Build(1);
    const int riseFrames = FramesUntil([&] { return IsUp(); });
    ASSERT_GT(riseFrames, 1);
    Frames(2);
    Hit("Body", 100);
    ASSERT_GE(FramesUntil([&] { return IsDown(); }), 0);
    Frames(1); // the lowering's last step starts the reset wait
    // 5 s at 1/60 s: the wait ends in frame 300 or 301 after it began.
    int waited = FramesUntil([&] { return T().showTarget; });
    EXPECT_GE(waited, 299);
    EXPECT_LE(waited, 301);
    const int rose = FramesUntil([&] { return IsUp(); });
    EXPECT_NEAR(rose, riseFrames, 1);
}

struct TurnCase {
    float dt;
    float degreesLeft; // to the up rotation after the first frame
};

class Turn : public TargetTest, public ::testing::WithParamInterface<TurnCase> {};

TEST_P(Turn, EachFrameClosesFrameTimeTimesTenOfTheRemainingTurn) {
    const auto [dt, degreesLeft] = GetParam();
    Build(1, R"(, "hitpoints": 150)", dt); // the range start raises it in this first frame
    EXPECT_NEAR(Angle(PivotOf().LocalRotation(), Target::Up()), degreesLeft, 0.02f);
    const bool there = degreesLeft == 0;
    EXPECT_EQ(IsUp(), there);
    Frames(1, dt);
    EXPECT_EQ(T().hitPoints, there ? 150 : 100) << "restored in the frame after it arrived";
}

INSTANTIATE_TEST_SUITE_P(FrameTimes, Turn,
                         ::testing::Values(TurnCase{1.0f / 60, 75}, TurnCase{0.05f, 45}, TurnCase{0.1f, 0},
                                           TurnCase{0.25f, 0}));

TEST_F(TargetTest, UpIsAQuarterTurnBackAboutThePivotsVertical) {
    EXPECT_NEAR(Angle(Target::Up(), Target::Down()), 90, 1e-3f);
    const Vec3 f = Rotate(Target::Up(), axis::forward);
    EXPECT_NEAR(f.x, -1, 1e-5f);
    EXPECT_NEAR(Rotate(Target::Up(), axis::up).y, 1, 1e-5f);
}

TEST_F(TargetTest, APivotThatApproachesFromTheFarSideStillSettles) {
    Build(1);
    UntilUp();
    // From a half turn the short way ends at the negated goal quaternion: the same rotation.
    PivotOf().SetLocalRotation(Euler(0, 180, 0));
    T().hitPoints = 1;
    range->StartRoutine(T().TargetUp());
    EXPECT_GE(FramesUntil([&] { return T().hitPoints == 100; }, 600), 0);
    EXPECT_TRUE(IsUp());
}

} // namespace
} // namespace nf::testing
