// The projectile's flight: straight or falling by speed x fall factor, its 5 s life, the
// explosion one step short of what it meets, the smoke trail left behind; the grenade's spin
// and contact, and the random twist.

#include "game/weapons/Projectile.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "game/weapons/RotateBullet.h"
#include "game/weapons/RotateGrenade.h"
#include "game/world/TimedObjectDestructor.h"
#include "tests/game/explosives/ExplosivesFixture.h"

#include <cmath>

namespace nf::testing {
namespace {

class Flight : public ExplosivesFixture {
protected:
    // A projectile at `from` looking along +z, with a smoke child that lives 20 s on its own.
    Projectile& Launch(Vec3 from, float speed, float fall) {
        world().BeginBatch(); // the smoke's lifetime is set before it wakes
        SceneObject& o = world().CreateObject("Shell");
        o.SetPosition(from);
        auto& p = o.AddComponent<Projectile>();
        p.layerMask = LayerMask::Of(0);
        p.explosion = Marker();
        SceneObject& smoke = world().CreateObject("Smoke", &o);
        smoke.SetLocalPosition({0, 0, -0.3f});
        smoke.AddComponent<TimedObjectDestructor>().timeOut = 20;
        p.smoke = MakeRef(&smoke);
        world().EndBatch();
        const float info[2] = {speed, fall};
        p.SetUp(info);
        return p;
    }
};

TEST_F(Flight, WithNoFallItFliesStraightAndEndsAfterFiveSecondsAndOneHundredFiftyUnits) {
    Projectile& p = Launch({0, 1, 0}, 30, 0);
    Ref<SceneObject> shell = MakeRef(&p.object());
    float furthest = 0;
    int frames = 0;
    while (shell && frames < 400) {
        furthest = shell->Position().z;
        EXPECT_FLOAT_EQ(shell->Position().y, 1);
        Frames(1);
        ++frames;
    }
    EXPECT_NEAR(frames, 300, 1);
    EXPECT_NEAR(furthest, 150, 0.6f);
    EXPECT_TRUE(Named("Blast").empty()) << "running out of time makes no explosion";
    ASSERT_EQ(Named("Smoke").size(), 1u);
    SceneObject* smoke = Named("Smoke")[0];
    EXPECT_EQ(smoke->Parent(), nullptr) << "the trail stays in the scene";
    EXPECT_NEAR(smoke->Position().z, furthest - 0.3f, 0.6f);
}

TEST_F(Flight, TheDownwardAccelerationIsSpeedTimesFallFactor) {
    Projectile& p = Launch({0, 100, 0}, 30, 1);
    Frames(60);
    // Each frame adds fall x dt to the drop of the direction; the vertical speed is that times 30.
    EXPECT_NEAR(p.moveDir.y, -1, 1e-3f);
    double drop = 0;
    for (int k = 0; k < 60; ++k)
        drop += 30.0 * (k / 60.0) / 60.0;
    EXPECT_NEAR(p.object().Position().y, 100 - drop, 0.02);
    EXPECT_NEAR(p.object().Position().z, 30, 0.02) << "the forward part is not renormalised";
}

// The explosion stands where the projectile was at the start of the hit frame: in front of
// the wall by at most one step (speed x frame time). A wall off the grid of steps shows that it
// is not put at the hit point.
struct WallCase {
    float speed;
    float fps;
    float wall; // distance of the wall's face
};
class WallHit : public Flight, public ::testing::WithParamInterface<WallCase> {};

TEST_P(WallHit, ExplodesWithinOneStepInFrontOfTheWall) {
    const auto [speed, fps, wall] = GetParam();
    AddBox("Wall", "Concrete", {0, 1, wall + 0.5f}, {6, 6, 1});
    Projectile& p = Launch({0, 1, 0}, speed, 0);
    Ref<SceneObject> shell = MakeRef(&p.object());
    for (int i = 0; i < 200 && shell; ++i)
        Frames(1, 1.0f / fps);
    EXPECT_FALSE(shell);
    std::vector<SceneObject*> blasts = Named("Blast");
    ASSERT_EQ(blasts.size(), 1u);
    const float step = speed / fps;
    const float gap = wall - blasts[0]->Position().z;
    EXPECT_GE(gap, -1e-4f);
    EXPECT_LE(gap, step + 1e-3f);
    const float onGrid = std::fmod(wall, step);
    if (onGrid > 1e-3f && step - onGrid > 1e-3f) {
        EXPECT_GT(gap, 1e-3f) << "not at the hit point";
    }
    EXPECT_EQ(blasts[0]->Rotation(), kIdentity);
    // The trail was let go where the projectile stood when it hit.
    ASSERT_EQ(Named("Smoke").size(), 1u);
    EXPECT_EQ(Named("Smoke")[0]->Parent(), nullptr);
    EXPECT_LT(Named("Smoke")[0]->Position().z, wall);
}
INSTANTIATE_TEST_SUITE_P(SpeedsAndRates, WallHit,
                         ::testing::Values(WallCase{30, 60, 10}, WallCase{30, 60, 10.2f},
                                           WallCase{30, 20, 10.2f}, WallCase{90, 60, 10.2f},
                                           WallCase{300, 50, 10.2f}));

TEST_F(Flight, AThinPlateIsNotSkippedAtHighSpeed) {
    AddBox("Plate", "Metal", {0, 1, 20}, {6, 6, 0.05f});
    Projectile& p = Launch({0, 1, 0}, 200, 0);
    Ref<SceneObject> shell = MakeRef(&p.object());
    Frames(30, 1.0f / 30);
    EXPECT_FALSE(shell);
    ASSERT_EQ(Named("Blast").size(), 1u);
    EXPECT_LT(Named("Blast")[0]->Position().z, 20);
}

TEST_F(Flight, WithoutExplosionOrSmokeAHitJustEndsIt) {
    AddBox("Wall", "Concrete", {0, 1, 5.5f}, {6, 6, 1});
    SceneObject& o = world().CreateObject("Bare");
    o.SetPosition({0, 1, 0});
    auto& p = o.AddComponent<Projectile>();
    p.layerMask = LayerMask::Of(0);
    const float info[2] = {30, 0};
    p.SetUp(info);
    Ref<SceneObject> bare = MakeRef(&o);
    Seconds(0.5);
    EXPECT_FALSE(bare);
    EXPECT_EQ(log().ErrorCount(), 0);
}

TEST_F(Flight, WhatTheMaskLeavesOutIsFlownThrough) {
    SceneObject& glass = AddBox("Glass", "Untagged", {0, 1, 5.5f}, {6, 6, 1});
    glass.layer = 9;
    Projectile& p = Launch({0, 1, 0}, 30, 0);
    Seconds(0.5);
    EXPECT_GT(p.object().Position().z, 10);
    EXPECT_TRUE(Named("Blast").empty());
}

TEST_F(Flight, AGrenadeSpinsAboutItsOwnXAxisAtOneHundredDegreesPerSecond) {
    SceneObject& g = world().CreateObject("Grenade");
    g.SetEulerAngles({0, 90, 0}); // its own x axis is the world's -z
    g.AddComponent<RotateGrenade>();
    const Vec3 right = g.Right();
    Frames(1);
    const Vec3 f0 = g.Forward();
    Seconds(0.6);
    EXPECT_NEAR(Length(g.Right() - right), 0, 1e-4f);
    const float turned = std::acos(std::clamp(Dot(f0, g.Forward()), -1.0f, 1.0f)) * 57.29578f;
    EXPECT_NEAR(turned, 60, 0.5f);
    EXPECT_LT(g.Forward().y, 0) << "positive x turns the forward axis down";
}

TEST_F(Flight, AGrenadeExplodesOnceAtItsFirstContactWithTheNormalAsUp) {
    // A slope tilted 30 degrees about z; the grenade drops onto it.
    SceneObject& slope = AddBox("Slope", "Dirt", {0, 0, 0}, {8, 0.5f, 8});
    slope.SetEulerAngles({0, 0, 30});
    SceneObject& g = world().CreateObject("Grenade");
    g.SetPosition({0, 2, 0});
    g.AddComponent<SphereCollider>().radius = 0.1f;
    g.AddComponent<Rigidbody>().mass = 0.4f;
    g.AddComponent<RotateGrenade>().explosionPrefab = Marker();
    Ref<SceneObject> grenade = MakeRef(&g);
    Seconds(1.5);
    EXPECT_FALSE(grenade);
    std::vector<SceneObject*> blasts = Named("Blast");
    ASSERT_EQ(blasts.size(), 1u);
    const Vec3 normal = slope.Up();
    EXPECT_GT(Dot(blasts[0]->Up(), normal), 0.999f);
    // On the upper face of the slope, near where the grenade came down.
    const Vec3 onFace = slope.Position() + normal * 0.25f;
    EXPECT_NEAR(Dot(blasts[0]->Position() - onFace, normal), 0, 0.03f);
    EXPECT_NEAR(blasts[0]->Position().x, 0, 0.3f);
}

TEST_F(Flight, TheRandomTwistTurnsAboutTheOwnUpAxisWithinAHalfTurnEitherWay) {
    SceneObject& wall = world().CreateObject("Wall");
    wall.SetEulerAngles({90, 0, 0}); // marks on a wall: their up axis is the wall's normal
    std::vector<SceneObject*> marks;
    for (int i = 0; i < 40; ++i) {
        SceneObject& m = world().CreateObject("Mark", &wall);
        m.AddComponent<RotateBullet>();
        marks.push_back(&m);
    }
    const Vec3 up = wall.Up(), forward = wall.Forward(), right = wall.Right();
    Frames(1);
    int left = 0, rightTurns = 0;
    for (SceneObject* m : marks) {
        EXPECT_NEAR(Length(m->Up() - up), 0, 1e-4f);
        const Vec3 f = m->Forward();
        const float angle = std::atan2(Dot(f, right), Dot(f, forward)) * 57.29578f;
        (angle < 0 ? left : rightTurns) += 1;
    }
    EXPECT_GT(left, 5);
    EXPECT_GT(rightTurns, 5);
    const Vec3 settled = marks[0]->Forward();
    Frames(10);
    EXPECT_NEAR(Length(marks[0]->Forward() - settled), 0, 1e-5f) << "once only";
}

} // namespace
} // namespace nf::testing
