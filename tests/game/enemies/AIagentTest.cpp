#include "game/enemies/AIagent.h"
#include "engine/anim/Animator.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/render/Camera.h"
#include "game/conventions/Conventions.h"
#include "tests/game/enemies/EnemyFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>

namespace nf::testing {
namespace {

using STATES = AIagent::STATES;

enum class Sight { None, Ray, Camera, Cone, RayAndCamera };

class SoldierTest : public EnemyFixture {
protected:
    void SetUp() override {
        EnemyFixture::SetUp();
        AddFloor(30);
    }
    // A soldier at the origin looking along +z, placed after the mesh is built. `standStill`
    // switches its agent off before it starts, so distances stay exact.
    AIagent* SpawnSoldier(Sight sight, bool standStill, Vec3 at = {0, 0, 0}) {
        SceneObject* s = Spawn("templates/enemies/soldier.json", at);
        if (!s) return nullptr;
        auto* ai = s->GetComponent<AIagent>();
        ai->isRayCast = sight == Sight::Ray || sight == Sight::RayAndCamera;
        ai->isCamEye = sight == Sight::Camera || sight == Sight::RayAndCamera;
        ai->isAngle = sight == Sight::Cone;
        ai->radiseOfMovement = 0; // patrol points are its own place
        if (SceneObject* p = world().FindWithTag(tag::Player)) {
            ai->anObject = MakeRef(p);
            ai->target = MakeRef(p);
        }
        if (standStill) s->GetComponent<NavMeshAgent>()->SetEnabled(false);
        return ai;
    }
    int DetectedLines() {
        return LogCount("Player has been detected!") + LogCount("Nothing has been detected");
    }
};

// Which sight test sees a player straight ahead, with and without a wall in between.
struct SightCase {
    const char* name;
    Sight sight;
    bool wall;
    bool seen;
};
class SoldierSight : public SoldierTest, public ::testing::WithParamInterface<SightCase> {};

TEST_P(SoldierSight, SeesThePlayerAheadUnlessAWallHidesIt) {
    const SightCase& c = GetParam();
    if (c.wall) AddBox("Wall", {0, 2, 4}, {6, 4, 0.5f});
    BuildNav();
    AddPlayer({0, 1, 8});
    AIagent* ai = SpawnSoldier(c.sight, true);
    Frames(1);
    EXPECT_EQ(ai->isSeen, c.seen);
    if (c.sight == Sight::Camera) {
        EXPECT_EQ(LogCount("Player has been detected!"), c.seen ? 1 : 0);
        EXPECT_EQ(LogCount("Nothing has been detected"), c.seen ? 0 : 1);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, SoldierSight,
                         ::testing::Values(SightCase{"Ray", Sight::Ray, false, true},
                                           SightCase{"RayWall", Sight::Ray, true, false},
                                           SightCase{"Camera", Sight::Camera, false, true},
                                           SightCase{"CameraWall", Sight::Camera, true, true},
                                           SightCase{"Cone", Sight::Cone, false, true},
                                           SightCase{"ConeWall", Sight::Cone, true, false}),
                         [](const auto& tp) { return std::string(tp.param.name); });

TEST_F(SoldierTest, CameraTestReportsNothingBehind) {
    BuildNav();
    AddPlayer({0, 1, -8});
    SpawnSoldier(Sight::Camera, true);
    Frames(3);
    EXPECT_EQ(LogCount("Nothing has been detected"), 3);
    EXPECT_EQ(LogCount("Player has been detected!"), 0);
}

TEST_F(SoldierTest, RayFanWinsOverTheCamera) {
    BuildNav();
    AddPlayer({0, 1, 8});
    AIagent* ai = SpawnSoldier(Sight::RayAndCamera, true);
    Frames(5);
    EXPECT_TRUE(ai->isSeen);
    EXPECT_EQ(DetectedLines(), 0);
    EXPECT_GT(LogCount("Green"), 0);
}

// The fan's sweep: offsets, steps and which ray sees the player at 45 degrees right.
struct FanCase {
    const char* name;
    float startj, targetj, increamtj;
    float greenUp; // added to the green ray's direction upwards, to make it miss
    bool seen;
    const char* line;
};
class SoldierFan : public SoldierTest, public ::testing::WithParamInterface<FanCase> {};

TEST_P(SoldierFan, SweepsFromStartToTarget) {
    const FanCase& c = GetParam();
    BuildNav();
    AddPlayer({5.657f, 1.7f, 5.657f + 0.16f}); // 45 degrees right of the eye, at its height
    AIagent* ai = SpawnSoldier(Sight::Ray, true);
    ai->startj = c.startj;
    ai->targetj = c.targetj;
    ai->increamtj = c.increamtj;
    ai->_y = c.greenUp;
    Frames(1);
    EXPECT_EQ(ai->isSeen, c.seen);
    EXPECT_EQ(LogCount("Green"), std::string(c.line) == "Green" ? 1 : 0);
    EXPECT_EQ(LogCount("Red"), std::string(c.line) == "Red" ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, SoldierFan,
                         ::testing::Values(FanCase{"FullSweep", -1, 1, 0.25f, 0, true, "Green"},
                                           FanCase{"StartAboveTarget", 1, -1, 0.25f, 0, false, ""},
                                           FanCase{"OnePairAtStart", 1, 1, 0.25f, 0, true, "Green"},
                                           FanCase{"OnePairLooksAhead", 0, 0, 0.25f, 0, false, ""},
                                           FanCase{"StepsOverTheOffset", -1, 1, 0.75f, 0, false,
                                                   ""}, // -1, -0.25, 0.5
                                           FanCase{"RedWhenGreenLooksUp", 1, 1, 0.25f, 20, true, "Red"}),
                         [](const auto& tp) { return std::string(tp.param.name); });

TEST_F(SoldierTest, StepOfZeroOrLessIsRefusedWithOneError) {
    BuildNav();
    AddPlayer({0, 1, 8});
    for (float step : {0.0f, -0.5f}) {
        AIagent* ai = SpawnSoldier(Sight::Ray, true);
        ai->startj = -1;
        ai->targetj = 1;
        ai->increamtj = step;
        Frames(3);
        EXPECT_FALSE(ai->isSeen);
        world().Destroy(ai->object());
        Frames(1);
    }
    int errors = 0;
    for (const auto& l : log().Lines())
        if (l.text.find("increamtj must be greater than 0") != std::string::npos) ++errors;
    EXPECT_EQ(errors, 2); // once per soldier, not once per frame
}

TEST_F(SoldierTest, ConeExaminesOnlyFourColliders) {
    BuildNav();
    AddPlayer({0, 1, 8});
    // Floor, soldier and player are three; four posts make seven in the sphere.
    for (int k = 0; k < 4; ++k)
        AddBox("Post" + std::to_string(k), {-3.0f + 2 * float(k), 0.5f, -4}, {0.3f, 1, 0.3f});
    AIagent* ai = SpawnSoldier(Sight::Cone, true);
    ai->maxRadius = 12;
    Frames(1);
    EXPECT_EQ(ai->count, 4);
    ASSERT_EQ(ai->colliderObjects.size(), 4u);
    const bool playerFound = std::any_of(ai->colliderObjects.begin(), ai->colliderObjects.end(),
                                         [](auto& c) { return c && c->object().tag == tag::Player; });
    EXPECT_EQ(ai->isSeen, playerFound); // missed whenever the engine's four leave it out
    // The engine keeps the nearest four: floor, soldier and two posts are nearer than the player.
    EXPECT_FALSE(playerFound);
    // Closer in than the posts, the player is among the four and seen.
    world().FindWithTag(tag::Player)->SetPosition({0, 1, 3});
    Frames(1);
    EXPECT_TRUE(ai->isSeen);
}

TEST_F(SoldierTest, ConeIsAHalfAngle) {
    BuildNav();
    AddPlayer({6, 1, 6}); // 45 degrees off the soldier's forward
    AIagent* ai = SpawnSoldier(Sight::Cone, true);
    ai->maxAngle = 46;
    Frames(1);
    EXPECT_TRUE(ai->isSeen);
    EXPECT_NEAR(ai->angle, 45.4, 0.2); // the player's centre sits above the soldier's feet
    ai->maxAngle = 44;
    Frames(1);
    EXPECT_FALSE(ai->isSeen);
}

TEST_F(SoldierTest, NoSightFlagPatrolsForEver) {
    BuildNav();
    AddPlayer({0, 1, 4});
    AIagent* ai = SpawnSoldier(Sight::None, false);
    ai->radiseOfMovement = 8;
    Seconds(30, 1.0f / 30);
    EXPECT_FALSE(ai->isSeen);
    EXPECT_EQ(ai->CurrentState, STATES::PATROL);
    EXPECT_EQ(LogCount("Chase"), 0);
    EXPECT_EQ(LogCount("Patrolling"), 1);
}

TEST_F(SoldierTest, PausesLastOneToFourSecondsAfterFiveSecondLegs) {
    BuildNav();
    AddPlayer({20, 1, 20});
    AIagent* ai = SpawnSoldier(Sight::None, false);
    ai->radiseOfMovement = 8;
    auto* agent = ai->object().GetComponent<NavMeshAgent>();
    const float dt = 1.0f / 30;
    std::vector<std::pair<double, int>> pauses; // game time of the log line, seconds
    size_t seenLines = 0;
    bool agentOffInPause = true;
    for (int f = 0; f < int(150 / dt); ++f) {
        Frames(1, dt);
        const auto& lines = log().Lines();
        for (; seenLines < lines.size(); ++seenLines) {
            const std::string& t = lines[seenLines].text;
            if (!t.empty() && std::all_of(t.begin(), t.end(), ::isdigit)) {
                pauses.push_back({world().time().time, std::stoi(t)});
                agentOffInPause = agentOffInPause && !agent->enabled();
            }
        }
    }
    std::map<int, int> byLength;
    for (auto& [at, s] : pauses)
        ++byLength[s];
    for (auto& [s, n] : byLength) {
        EXPECT_GE(s, 1);
        EXPECT_LE(s, 4);
    }
    EXPECT_EQ(byLength.size(), 4u) << "every length from 1 to 4 should show in " << pauses.size()
                                   << " pauses";
    EXPECT_TRUE(agentOffInPause);
    // From one pause to the next: the pause, a frame, then a 5 s leg.
    for (size_t k = 1; k < pauses.size(); ++k)
        EXPECT_NEAR(pauses[k].first - pauses[k - 1].first, pauses[k - 1].second + 5.0, 2.5 * dt) << k;
    EXPECT_FLOAT_EQ(agent->speed, AIagent::kPatrolSpeed);
}

TEST_F(SoldierTest, SightLostReturnsToPatrolThreeSecondsLaterEvenIfSeenAgain) {
    BuildNav();
    AddPlayer({0, 1, 12});
    AIagent* ai = SpawnSoldier(Sight::None, false); // the test sets isSeen by hand
    ai->attackingState = 2;
    auto* agent = ai->object().GetComponent<NavMeshAgent>();
    Frames(2);
    EXPECT_FLOAT_EQ(agent->speed, AIagent::kPatrolSpeed);
    ai->isSeen = true;
    Frames(1);
    EXPECT_EQ(LogCount("Chase"), 1);
    EXPECT_EQ(ai->CurrentState, STATES::CHASE);
    EXPECT_FLOAT_EQ(agent->speed, AIagent::kChaseSpeed);
    EXPECT_FLOAT_EQ(agent->stoppingDistance, AIagent::kChaseStopping);
    EXPECT_TRUE(ai->object().GetComponent<Animator>()->GetFloat("MoveSpeed") > 0);

    ai->isSeen = false;
    Frames(1);
    Seconds(1);
    ai->isSeen = true; // seen again inside the wait: the give-up still comes
    Seconds(1.9);
    EXPECT_EQ(LogCount("Returning to Patrol"), 0);
    Seconds(0.2);
    EXPECT_EQ(LogCount("Returning to Patrol"), 1);
    // The new patrol's first check sees the player and chases in the same frame.
    EXPECT_EQ(LogCount("Patrolling"), 2);
    EXPECT_EQ(LogCount("Chase"), 2);
    EXPECT_EQ(ai->CurrentState, STATES::CHASE);
    // The chase's stopping distance stays after it.
    ai->isSeen = false;
    Seconds(3.2);
    EXPECT_EQ(ai->CurrentState, STATES::PATROL);
    EXPECT_FLOAT_EQ(agent->speed, AIagent::kPatrolSpeed);
    EXPECT_FLOAT_EQ(agent->stoppingDistance, AIagent::kChaseStopping);
}

// Distances at and around attackingState, from a chase and from an attack, standing still.
struct RangeCase {
    const char* name;
    STATES from;
    float offset; // player distance minus attackingState
    bool seen;
    STATES after; // at once, inside the state change
    bool holds;   // and still a second later
};
class SoldierRange : public SoldierTest, public ::testing::WithParamInterface<RangeCase> {};

TEST_P(SoldierRange, AttacksBelowAndChasesAboveAttackingState) {
    const RangeCase& c = GetParam();
    BuildNav();
    AIagent* ai = SpawnSoldier(Sight::None, true);
    const Vec3 at = ai->object().Position(); // set on the mesh by its agent
    SceneObject& p = AddPlayer(at + Vec3(0, 1, 6 + c.offset));
    ai->attackingState = Distance(at, at + Vec3(0, 1, 6)); // the very number distance reads
    Frames(1);
    ai->isSeen = c.seen; // by hand: no sight test runs
    EXPECT_FLOAT_EQ(ai->distance, Distance(ai->object().Position(), p.Position()));
    ai->ChangeState(c.from);
    EXPECT_EQ(ai->CurrentState, c.after);
    auto* anim = ai->object().GetComponent<Animator>();
    EXPECT_EQ(anim->GetBool("Fire"), c.after == STATES::ATTACK);
    EXPECT_EQ(LogCount("Return to Chase State"),
              c.from == STATES::ATTACK && c.after == STATES::CHASE ? 1 : 0);
    if (!c.holds) return;
    Seconds(1);
    EXPECT_EQ(ai->CurrentState, c.after);
    EXPECT_EQ(LogCount("Attacking") >= 60, c.after == STATES::ATTACK);
    EXPECT_EQ(LogCount("Attacking") == 0, c.after == STATES::CHASE);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SoldierRange,
    ::testing::Values(RangeCase{"ChaseAtExactly", STATES::CHASE, 0, true, STATES::CHASE, true},
                      RangeCase{"ChaseBelow", STATES::CHASE, -0.1f, true, STATES::ATTACK, true},
                      RangeCase{"AttackAtExactly", STATES::ATTACK, 0, true, STATES::ATTACK, true},
                      RangeCase{"AttackAbove", STATES::ATTACK, 0.1f, true, STATES::CHASE, false},
                      // Out of sight: a chase never turns into an attack, an attack goes on.
                      RangeCase{"ChaseBelowUnseen", STATES::CHASE, -1, false, STATES::CHASE, true},
                      RangeCase{"AttackBelowUnseen", STATES::ATTACK, -1, false, STATES::ATTACK, true}),
    [](const auto& tp) { return std::string(tp.param.name); });

TEST_F(SoldierTest, AttackTurnsToThePlayerAboutTheVerticalAndStandsStill) {
    BuildNav();
    AddPlayer({4, 3, 4});
    AIagent* ai = SpawnSoldier(Sight::Cone, false);
    ai->attackingState = 10;
    ai->maxRadius = 20;
    ai->maxAngle = 90;
    Seconds(0.5);
    EXPECT_EQ(ai->CurrentState, STATES::ATTACK);
    const Vec3 e = ai->object().EulerAngles();
    EXPECT_NEAR(e.y, 45, 0.5);
    EXPECT_NEAR(e.x, 0, 1e-3);
    EXPECT_FALSE(ai->object().GetComponent<NavMeshAgent>()->enabled());
    EXPECT_EQ(LogCount("Return to Chase State"), 0);
}

TEST_F(SoldierTest, SceneStateOtherThanPatrolWalksOneLegStartAndStops) {
    BuildNav();
    AddPlayer({0, 1, 5});
    ASSERT_TRUE(LoadScene(R"({ "objects": [ { "template": "templates/enemies/soldier.json", "name": "S",
        "position": [0, 0, 0], "components": [ { "type": "AIagent", "CurrentState": "CHASE", "isAngle": true } ] } ] })"));
    Seconds(12);
    auto* ai = world().Find("S")->GetComponent<AIagent>();
    EXPECT_EQ(ai->CurrentState, STATES::CHASE);
    EXPECT_EQ(LogCount("Patrolling"), 1);
    EXPECT_EQ(LogCount("Chase"), 0);
    EXPECT_EQ(LogCount("Attacking"), 0);
    EXPECT_EQ(ai->RunningRoutines(), 0);
}

TEST_F(SoldierTest, ChangeStateToIdleOrDieStopsEverything) {
    BuildNav();
    AddPlayer({0, 1, 5});
    for (STATES s : {STATES::IDLE, STATES::DIE}) {
        AIagent* ai = SpawnSoldier(Sight::Cone, false);
        Frames(2);
        EXPECT_EQ(ai->RunningRoutines(), 1);
        ai->ChangeState(s);
        Frames(1);
        EXPECT_EQ(ai->RunningRoutines(), 0);
        EXPECT_EQ(ai->CurrentState, s);
        world().Destroy(ai->object());
        Frames(1);
    }
}

TEST_F(SoldierTest, ShootingASoldierChangesNothing) {
    BuildNav();
    AddPlayer({0, 1, 30});
    AIagent* ai = SpawnSoldier(Sight::Cone, true);
    Frames(2);
    const int lines = int(log().Lines().size());
    const bool handled = ai->object().SendMessageUpwards(msg::ApplyDamage, 100);
    EXPECT_FALSE(handled);
    EXPECT_EQ(int(log().Lines().size()), lines);
    EXPECT_EQ(ai->CurrentState, STATES::PATROL);
    EXPECT_TRUE(ai->enabled());
}

} // namespace
} // namespace nf::testing
