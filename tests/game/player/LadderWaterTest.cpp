// Ladders and water on the real player template: the climb straight up whatever the volume's
// rotation, the look-down reversal, letting go at the top and at the side, water entry by
// wading and by dropping in, strokes, buoyancy, drowning, surfacing and walking out.
#include "engine/audio/AudioService.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/BlurEffect.h"
#include "game/player/MouseLook.h"
#include "game/player/UseLadder.h"
#include "game/weapons/WeaponManager.h"
#include "tests/game/player/PlayerFixture.h"

#include <cmath>

namespace nf::testing {
namespace {

std::string V3(Vec3 a) {
    return "[" + std::to_string(a.x) + "," + std::to_string(a.y) + "," + std::to_string(a.z) + "]";
}

// A ladder volume centred at `pos`, `size` in local units.
std::string LadderJson(const std::string& name, Vec3 pos, Vec3 size, Vec3 rot = Vec3(0)) {
    return R"({"name":")" + name + R"(","tag":"Ladder","position":)" + V3(pos) + R"(,"rotation":)" + V3(rot) +
           R"(,"components":[{"type":"BoxCollider","isTrigger":true,"size":)" + V3(size) +
           R"(},{"type":"Ladder","col":{"ref":")" + name + R"(","component":"BoxCollider"}}]})";
}

// A water volume whose reference height is `surface`; its top sits 0.2 below that and it
// reaches `depth` down, over `sizeX` x `sizeZ` around (x, z).
std::string WaterJson(const std::string& name, float surface, float x, float z, float sizeX, float sizeZ,
                      float depth) {
    const float h = depth - 0.2f;
    return R"({"name":")" + name + R"(","tag":"Water","position":)" + V3({x, surface, z}) +
           R"(,"components":[{"type":"BoxCollider","isTrigger":true,"center":)" + V3({0, -0.2f - h / 2, 0}) +
           R"(,"size":)" + V3({sizeX, h, sizeZ}) + R"(},{"type":"PoolTrigger"}]})";
}

class LadderWaterTest : public PlayerFixture {
protected:
    void LoadObjects(const std::string& objs) { ASSERT_TRUE(LoadScene(R"({"objects":[)" + objs + "]}")); }

    // Pitch of the camera pivot in degrees, positive up.
    void Look(float up) { player->FindChild("CameraPivot")->GetComponent<MouseLook>()->rotationY = up; }

    int Plays(const std::string& clip) const {
        int n = 0;
        for (const AudioPlay& p : audioPlays())
            n += p.clip == clip;
        return n;
    }
    int FootstepPlays() const {
        int n = 0;
        for (const AudioPlay& p : audioPlays())
            n += p.clip.rfind("footstep_", 0) == 0;
        return n;
    }
    const std::vector<AudioPlay>& audioPlays() const {
        return AudioService::Of(const_cast<LadderWaterTest*>(this)->world()).Plays();
    }
    int Splashes() {
        int n = 0;
        for (SceneObject* o : world().Roots())
            n += o->name == "WaterSplash";
        return n;
    }
    // Frames until `done` holds, at most `limit`; the number run.
    template <class F> int FramesUntil(F done, int limit) {
        int n = 0;
        while (n < limit && !done()) {
            Frames(1);
            ++n;
        }
        return n;
    }
    WeaponManager* Inventory() { return player->GetComponentInChildren<WeaponManager>(true); }
    BlurEffect* Blur() { return player->GetComponentInChildren<BlurEffect>(true); }
};

// ---- ladders --------------------------------------------------------------------------------

// A wall 16 high whose face is at z = 1.5, and a ladder volume in front of it.
std::string TallLadder(Vec3 rot = Vec3(0), float width = 6) {
    return BoxJson("Wall", {0, 8, 2}, {8, 16, 1}) + "," +
           LadderJson("Ladder", {0, 8.5f, 1}, {width, 17, 1}, rot);
}

class LadderRotation : public LadderWaterTest, public ::testing::WithParamInterface<float> {};

TEST_P(LadderRotation, ClimbsStraightUpAtClimbSpeed) {
    Level(TallLadder({0, 0, GetParam()}, 20));
    SpawnPlayer({0, 0, -1});
    pad.v = 1;
    ASSERT_LT(FramesUntil([&] { return fps->onLadder; }, 60), 60);
    Frames(3);
    AudioService::Of(world()).ClearPlays(); // steps on the way there
    const Vec3 a = player->Position();
    Frames(30);
    const Vec3 d = player->Position() - a;
    EXPECT_NEAR(d.y / 0.5f, 6, 0.1f); // not 6 x cos 30 along a tilted axis
    EXPECT_NEAR(d.x, 0, 0.02f);
    EXPECT_EQ(FootstepPlays(), 0) << "no steps while climbing";
}

INSTANTIATE_TEST_SUITE_P(Degrees, LadderRotation, ::testing::Values(0.0f, 30.0f));

TEST_F(LadderWaterTest, LookingWellDownClimbsDownAndSlightlyDownStillUp) {
    Level(TallLadder());
    SpawnPlayer({0, 0, -1});
    pad.v = 1;
    FramesUntil([&] { return fps->onLadder; }, 60);
    Frames(40); // a few units up
    struct Case {
        float pitch;
        float sign;
    };
    for (Case c : {Case{-30, -1}, Case{-20, 1}, Case{-30, -1}}) {
        Look(c.pitch);
        Frames(2);
        const float y = player->Position().y;
        Frames(10);
        EXPECT_NEAR((player->Position().y - y) / (10 / 60.0f), 6 * c.sign, 0.1f) << "pitch " << c.pitch;
    }
    EXPECT_TRUE(fps->onLadder);
}

TEST_F(LadderWaterTest, LeavingTheTopPushingForwardPushesOntoTheRoof) {
    // A roof at 3 whose face is at z = 1; the volume reaches 0.8 above it.
    Level(BoxJson("House", {0, 1.5f, 3}, {6, 3, 4}) + "," +
          LadderJson("Ladder", {0, 1.9f, 0.55f}, {1.5f, 3.8f, 0.9f}));
    SpawnPlayer({0, 0, -1});
    pad.v = 1;
    ASSERT_LT(FramesUntil([&] { return fps->onLadder; }, 60), 60);
    ASSERT_LT(FramesUntil([&] { return !fps->onLadder; }, 180), 180);
    EXPECT_GT(player->Position().y, 3.5f) << "let go at the top";
    EXPECT_NEAR(fps->moveDirection.x, 0, 1e-4f);
    EXPECT_NEAR(fps->moveDirection.z, 5, 1e-4f);
    pad.v = 0;
    Frames(60);
    EXPECT_NEAR(player->Position().y, 4, 0.1f) << "standing on the roof";
    EXPECT_GT(player->Position().z, 1.4f);
    EXPECT_FALSE(fps->onLadder);
}

struct LetGoCase {
    const char* name;
    float h, v;
};

class LetGo : public LadderWaterTest, public ::testing::WithParamInterface<LetGoCase> {};

// Letting go high up without pushing forward: no horizontal speed, and the fall counts from
// the height where the ladder was left.
TEST_P(LetGo, DropsStraightDownAndMeasuresTheFallFromThere) {
    Level(TallLadder());
    SpawnPlayer({0, 0, -1});
    pad.v = 1;
    FramesUntil([&] { return fps->onLadder; }, 60);
    Frames(100); // about 10 units up
    pad.h = GetParam().h;
    pad.v = GetParam().v;
    float leftAt = 0; // the height after the last frame on the ladder
    ASSERT_LT(FramesUntil(
                  [&] {
                      if (fps->onLadder) leftAt = player->Position().y;
                      return !fps->onLadder;
                  },
                  120),
              120);
    ASSERT_GT(leftAt, 10);
    EXPECT_NEAR(fps->moveDirection.x, 0, 1e-4f);
    EXPECT_NEAR(fps->moveDirection.z, 0, 1e-4f);
    pad.h = pad.v = 0;
    const Vec3 off = player->Position();
    const float hp = health->hitPoints;
    FramesUntil([&] { return fps->grounded; }, 240);
    Frames(2);
    EXPECT_NEAR(player->Position().x, off.x, 0.01f);
    EXPECT_NEAR(player->Position().z, off.z, 0.01f);
    EXPECT_NEAR(fps->fallDistance, leftAt - fps->currentPosition.y, 1e-3f) << "from the last airborne frame";
    EXPECT_NEAR(hp - health->hitPoints, std::round(5 * fps->fallDistance), 1);
}

INSTANTIATE_TEST_SUITE_P(Table, LetGo,
                         ::testing::Values(LetGoCase{"Sideways", 1, 0}, LetGoCase{"PushingBack", 0, -1}),
                         [](const auto& tc) { return std::string(tc.param.name); });

TEST_F(LadderWaterTest, AVolumeTaggedLadderWithoutALadderIsNotClimbed) {
    Level(
        BoxJson("Wall", {0, 5, 2}, {8, 10, 1}) +
        R"(,{"name":"Fake","tag":"Ladder","position":[0,5.5,1],"components":[{"type":"BoxCollider","isTrigger":true,"size":[6,11,1]}]})");
    SpawnPlayer({0, 0, -1});
    pad.v = 1;
    Frames(60);
    EXPECT_FALSE(fps->onLadder);
    EXPECT_NEAR(player->Position().y, 1, 0.1f);
}

// ---- water entry ------------------------------------------------------------------------------

TEST_F(LadderWaterTest, DroppingInSplashesThreeTimesWithTheSplashSound) {
    LoadObjects(BoxJson("PoolFloor", {0, -6.5f, 0}, {20, 1, 20}) + "," +
                WaterJson("Pool", 0, 0, 0, 20, 20, 6));
    player = Spawn("templates/player/player.json", {0, 3, 0});
    fps = player->GetComponent<FPSController>();
    ASSERT_LT(FramesUntil([&] { return fps->swimming; }, 120), 120);
    EXPECT_EQ(Splashes(), 3);
    EXPECT_EQ(Plays("splash"), 1);
    EXPECT_EQ(Plays("wading"), 0);
    EXPECT_FALSE(Inventory()->canSwitch) << "weapons put away";
    EXPECT_FLOAT_EQ(fps->waterLevel, 0.9f);
    EXPECT_FLOAT_EQ(fps->underwaterLevel, 0.4f);
    // The fall stops at the water and the body drifts up to the surface height.
    Seconds(4);
    EXPECT_NEAR(player->Position().y, 0.9f, 0.05f);
    EXPECT_EQ(fps->state, FPSController::kProne);
    EXPECT_EQ(FootstepPlays(), 0);
}

TEST_F(LadderWaterTest, WadingInSplashesOnceAndASecondVolumeOnlyBringsBackTheLoop) {
    // Two shallow volumes side by side on the ground.
    // Two volumes on the ground; the second's surface is higher, so the floating body meets it.
    Level(WaterJson("PoolA", 0.5f, 0, 3, 6, 2, 2) + "," + WaterJson("PoolB", 1.5f, 0, 6, 6, 2, 2));
    SpawnPlayer({0, 0, -2});
    pad.v = 1;
    ASSERT_LT(FramesUntil([&] { return fps->swimming; }, 120), 120);
    EXPECT_EQ(Splashes(), 1);
    EXPECT_EQ(Plays("wading"), 1);
    EXPECT_EQ(Plays("splash"), 0);
    EXPECT_EQ(Plays("underwater_loop"), 1);
    // Paddling on at 2 units/s into the second volume.
    Seconds(3);
    EXPECT_TRUE(fps->swimming);
    EXPECT_GT(player->Position().z, 5.5f);
    EXPECT_EQ(Plays("underwater_loop"), 2);
    EXPECT_EQ(Splashes(), 1);
    EXPECT_EQ(Plays("wading") + Plays("splash"), 1);
}

// ---- under water ------------------------------------------------------------------------------

// A deep pool with a slab 2 below the surface that keeps the body under.
class UnderALid : public LadderWaterTest {
protected:
    void Dive() {
        LoadObjects(BoxJson("PoolFloor", {0, -10.5f, 0}, {20, 1, 20}) + "," +
                    BoxJson("Lid", {0, -2.5f, 0}, {20, 1, 20}) + "," +
                    WaterJson("Pool", 0, 0, 0, 20, 20, 10));
        player = Spawn("templates/player/player.json", {0, -6, 0});
        fps = player->GetComponent<FPSController>();
        health = player->GetComponent<HealthScript>();
        ASSERT_LT(FramesUntil([&] { return fps->swimming; }, 10), 10);
    }
};

TEST_F(UnderALid, DrowningCostsTenAfterFifteenSecondsThenEveryThree) {
    Dive();
    EXPECT_TRUE(fps->underWater);
    EXPECT_TRUE(Blur()->enabled());
    struct Check {
        double at;
        float hp;
    };
    double t = 0;
    for (Check c : {Check{14.9, 100}, Check{15.1, 90}, Check{17.9, 90}, Check{18.1, 80}, Check{21.1, 70}}) {
        Seconds(c.at - t);
        t = c.at;
        EXPECT_EQ(health->hitPoints, c.hp) << "at " << c.at << " s";
    }
    EXPECT_LT(player->Position().y, fps->underwaterLevel);
}

class Surfacing : public UnderALid, public ::testing::WithParamInterface<double> {};

TEST_P(Surfacing, InhalesOnlyAfterMoreThanFiveSecondsUnder) {
    Dive();
    Seconds(GetParam());
    world().FindByPath("Lid")->SetActive(false);
    float under = 0; // the timer on the last frame with the head under
    ASSERT_LT(FramesUntil(
                  [&] {
                      if (fps->underWater) under = fps->underWaterTimer;
                      return !fps->underWater;
                  },
                  600),
              600);
    const bool longDive = GetParam() > 4;
    ASSERT_EQ(under > 5, longDive) << under << " s under";
    EXPECT_EQ(Plays("inhale"), longDive ? 1 : 0);
    EXPECT_FALSE(Blur()->enabled());
    EXPECT_EQ(fps->underWaterTimer, 0);
    EXPECT_TRUE(fps->swimming);
}

INSTANTIATE_TEST_SUITE_P(Seconds, Surfacing, ::testing::Values(3.0, 5.0)); // plus about a second rising

// ---- strokes ------------------------------------------------------------------------------------

class Strokes : public LadderWaterTest {
protected:
    void FloatAtTheSurface() {
        LoadObjects(BoxJson("PoolFloor", {0, -6.5f, 0}, {40, 1, 40}) + "," +
                    WaterJson("Pool", 0, 0, 0, 40, 40, 6));
        player = Spawn("templates/player/player.json", {0, 0, -15});
        fps = player->GetComponent<FPSController>();
        Seconds(4);
        ASSERT_TRUE(fps->swimming);
        ASSERT_NEAR(player->Position().y, 0.9f, 0.02f);
    }
};

TEST_F(Strokes, LookingUpAtTheSurfaceStrokesOnlyHorizontally) {
    FloatAtTheSurface();
    Look(45);
    Frames(2);
    pad.held.insert("Run");
    Frames(1);
    EXPECT_FLOAT_EQ(fps->swimAccel, 6);
    const Vec3 a = player->Position();
    Frames(6);
    const Vec3 d = player->Position() - a;
    // Six frames of a stroke fading from 6, along the view's horizontal part (cos 45), not
    // made up to full length again.
    EXPECT_NEAR(d.z / 0.1f, 5.8f * 0.7071f, 0.15f);
    // At most one frame's rise before the surface limit holds.
    const float top = 0.9f + 6 * 0.7071f / 60 + 1e-3f;
    EXPECT_LT(player->Position().y, top);
    Seconds(2);
    EXPECT_LT(player->Position().y, top);
}

TEST_F(Strokes, HoldingRunStrokesEvery1_25SecondsFadingBy4PerSecond) {
    FloatAtTheSurface();
    pad.held.insert("Run");
    std::vector<int> starts;
    float last = fps->swimAccel;
    for (int f = 0; f < 240; ++f) {
        Frames(1);
        if (fps->swimAccel > last) starts.push_back(f);
        last = fps->swimAccel;
    }
    ASSERT_EQ(starts.size(), 4u);
    for (size_t i = 1; i < starts.size(); ++i)
        EXPECT_NEAR(starts[i] - starts[i - 1], 75, 1);
}

TEST_F(Strokes, LookingDownDivesAndPaddlingWithoutRunMovesAtTwo) {
    FloatAtTheSurface();
    Look(-30);
    Frames(2);
    pad.held.insert("Run");
    Frames(30);
    EXPECT_LT(player->Position().y, 0.9f - 1);
    pad.held.clear();
    Look(0);
    pad.h = 1;
    Frames(10);
    const Vec3 a = player->Position();
    Frames(30);
    EXPECT_NEAR((player->Position().x - a.x) / 0.5f, 2, 0.05f);
    EXPECT_GT(player->Position().y, a.y) << "floating back up";
}

// ---- walking out ------------------------------------------------------------------------------

// Standing on the pool floor below the surface keeps the player swimming; the water is left
// only on ground above the surface height, here up a ramp at the shallow end.
TEST_F(LadderWaterTest, LeavesTheWaterOnlyWhenGroundedAboveTheSurface) {
    const float slope = std::atan2(1.2f, 4.0f) * 57.29578f;
    LoadObjects(BoxJson("PoolFloor", {0, -1.1f, -5}, {10, 1, 10}) + "," +
                BoxJson("Ramp", {0, -0.479f, 2.14f}, {10, 1, 4.18f}, {-slope, 0, 0}) + "," +
                BoxJson("Bank", {0, 0.1f, 9}, {10, 1, 10}) + "," + WaterJson("Pool", 0, 0, -3, 10, 14, 2));
    player = Spawn("templates/player/player.json", {0, 0.5f, -6});
    fps = player->GetComponent<FPSController>();
    Seconds(3);
    ASSERT_TRUE(fps->swimming);
    ASSERT_FALSE(Inventory()->canSwitch);

    // Down onto the pool floor.
    Look(-60);
    Frames(2);
    pad.held.insert("Run");
    int groundedUnder = 0;
    for (int f = 0; f < 60; ++f) {
        Frames(1);
        groundedUnder += fps->grounded && player->Position().y < fps->waterLevel;
        EXPECT_TRUE(fps->swimming);
    }
    EXPECT_GT(groundedUnder, 0) << "stood on the floor under the surface";
    pad.held.clear();
    Look(0);
    pad.v = 1;
    int out = 0;
    bool left = false;
    for (; out < 600 && !left; ++out) {
        Frames(1);
        if (fps->swimming) {
            EXPECT_EQ(fps->state, FPSController::kProne);
        } else {
            left = true;
            EXPECT_GT(player->Position().y, fps->waterLevel);
            EXPECT_TRUE(fps->grounded);
        }
    }
    ASSERT_TRUE(left);
    EXPECT_EQ(fps->state, FPSController::kStanding);
    EXPECT_TRUE(Inventory()->canSwitch) << "weapons back";
    EXPECT_EQ(FootstepPlays(), 0) << "no steps while swimming";
    Seconds(2);
    EXPECT_FALSE(fps->swimming);
    EXPECT_GT(player->Position().z, 6);
}

} // namespace
} // namespace nf::testing
