/*
 * Drives a CharacterController through small scenes and checks where it ends up, which collision
 * flags Move returns and what the player's Spy records. MoverTest builds the floor and the player,
 * and the slope and ledge fixtures reuse it with one obstacle per case. Most motion goes through
 * Walk, whose delta carries its own downward part when a test wants the player pressed to the
 * ground. Steps of 0.1 keep distances easy to count: 40 walks ask for 4 units.
 */
#include "PhysicsFixture.h"

#include <cmath>

namespace nf::test {
namespace {

// Flat floor with its top at y = 0 and a standard capsule standing on it at x = 0.
class MoverTest : public PhysicsTest {
protected:
    void SetUp() override {
        PhysicsTest::SetUp();
        floor = &Box("Floor", {0, -0.5f, 0}, {60, 1, 60});
        SceneObject& p = world.CreateObject("Player");
        p.tag = "Player";
        // Half the capsule's height of 2 plus a 0.08 gap, so its bottom starts 0.08 above the
        // floor's top, about where the skin holds it.
        p.SetPosition({0, 1.0f + 0.08f, 0});
        cc = &p.AddComponent<CharacterController>();
        cc->stepOffset = 0.4f;
        spy = &p.AddComponent<Spy>();
        // Runs one frame before any test moves the player, so the scene has been through the
        // world's update once.
        world.Frame(0.02f);
    }
    // One game frame: the move, then the world's frame (its physics step sees the new place).
    uint32_t Walk(Vec3 delta) {
        uint32_t f = cc->Move(delta);
        world.Frame(0.02f);
        return f;
    }
    Vec3 Pos() const { return cc->object().Position(); }
    float Bottom() const { return cc->bounds().min().y; }

    // A slab whose top face rises from (x0, 0) at `degrees`.
    void Ramp(float x0, float degrees) {
        SceneObject& o = world.CreateObject("Ramp");
        o.SetEulerAngles({0, 0, degrees});
        // The ramp must rise toward +x whichever way a positive z angle turns, so the sign is
        // flipped when the box's right axis points down.
        if (o.Right().y < 0) o.SetEulerAngles({0, 0, -degrees});
        const float len = 20;
        // Half the length back along Right and half the thickness up along Up leads from this
        // centre to (x0, 0, 0), which puts the low edge of the top face on the floor.
        o.SetPosition(Vec3(x0, 0, 0) + o.Right() * (len / 2) - o.Up() * 0.5f);
        o.AddComponent<BoxCollider>().size = {len, 1, 10};
    }

    BoxCollider* floor = nullptr;
    CharacterController* cc = nullptr;
    Spy* spy = nullptr;
};

TEST_F(MoverTest, WalksOnFlatGroundGroundedEveryFrameAndTouchesTheFloor) {
    for (int i = 0; i < 40; ++i) {
        uint32_t f = Walk({0.1f, -0.1f, 0});
        ASSERT_TRUE(f & CollisionBelow) << "frame " << i;
        ASSERT_FALSE(f & CollisionSides) << "frame " << i;
        ASSERT_TRUE(cc->isGrounded());
    }
    EXPECT_NEAR(Pos().x, 4, 1e-3f);
    EXPECT_NEAR(Bottom(), cc->skinWidth, 0.01f);
    // Velocity is per second, not per move: 0.1 in a 0.02 frame gives 5.
    EXPECT_NEAR(cc->velocity().x, 0.1f / 0.02f, 0.01f);
    ASSERT_FALSE(spy->hits.empty());
    const ControllerColliderHit& h = spy->hits.back();
    EXPECT_EQ(h.collider, floor);
    EXPECT_EQ(h.controller, cc);
    EXPECT_NEAR(h.normal.y, 1, 1e-3f);
    EXPECT_NEAR(Distance(h.moveDirection, Normalized(Vec3(0.1f, -0.1f, 0))), 0, 1e-4f);
}

struct SlopeCase {
    float degrees;
    bool climbs;
};
// WithParamInterface only adds the parameter; TestWithParam would bring in a second
// ::testing::Test base beside MoverTest's.
class SlopeTest : public MoverTest, public ::testing::WithParamInterface<SlopeCase> {};

TEST_P(SlopeTest, ClimbsOnlyUpToTheSlopeLimit) {
    cc->slopeLimit = 45;
    Ramp(2, GetParam().degrees);
    for (int i = 0; i < 60; ++i)
        Walk({0.1f, -0.1f, 0});
    if (GetParam().climbs) {
        // 60 walks ask for 6 units and the ramp starts at 2, so passing 4.5 means a real climb. At
        // x = 5 a 30 degree ramp is 3 * tan 30 = 1.73 high; the wide tolerance leaves room for the
        // round bottom, which touches a slope beside the capsule's axis.
        EXPECT_GT(Pos().x, 4.5f);
        EXPECT_NEAR(Bottom(), (Pos().x - 2) * std::tan(GetParam().degrees * kDeg2Rad), 0.6f);
        EXPECT_TRUE(cc->isGrounded());
    } else {
        EXPECT_LT(Pos().x, 2.6f);
        EXPECT_LT(Bottom(), 0.6f);
    }
}

INSTANTIATE_TEST_SUITE_P(Ramps, SlopeTest, ::testing::Values(SlopeCase{30, true}, SlopeCase{50, false}));

struct LedgeCase {
    float height;
    bool onto;
};
class LedgeTest : public MoverTest, public ::testing::WithParamInterface<LedgeCase> {};

TEST_P(LedgeTest, StepsOntoLedgesBelowTheStepOffset) {
    const float h = GetParam().height;
    // The ledge spans x = 2 to 10 with its top at h, so the face is met after about 2 units. The
    // heights 0.3 and 0.6 lie on either side of the 0.4 step offset.
    Box("Ledge", {6, h / 2, 0}, {8, h, 10});
    for (int i = 0; i < 40; ++i)
        Walk({0.1f, -0.1f, 0});
    if (GetParam().onto) {
        EXPECT_GT(Pos().x, 3.5f);
        EXPECT_NEAR(Bottom(), h + cc->skinWidth, 0.02f);
    } else {
        EXPECT_GT(Pos().x, 2 - cc->radius - 2 * cc->skinWidth); // up against the face
        EXPECT_LT(Pos().x, 2 - cc->radius + 0.01f);
        EXPECT_NEAR(Bottom(), cc->skinWidth, 0.02f);
        EXPECT_TRUE(cc->collisionFlags() & CollisionSides);
    }
    EXPECT_TRUE(cc->isGrounded());
}

INSTANTIATE_TEST_SUITE_P(Ledges, LedgeTest, ::testing::Values(LedgeCase{0.3f, true}, LedgeCase{0.6f, false}));

TEST_F(MoverTest, SlidesAlongAWallAt45DegreesKeepingTheAlongWallPart) {
    SceneObject& wall = world.CreateObject("Wall");
    wall.SetEulerAngles({0, 45, 0});
    wall.SetPosition({3, 1, 0});
    wall.AddComponent<BoxCollider>().size = {0.5f, 2, 20};
    Vec3 last = Pos();
    uint32_t flags = 0;
    std::vector<Vec3> steps;
    for (int i = 0; i < 40; ++i) {
        flags = Walk({0.1f, -0.1f, 0});
        steps.push_back(Pos() - last);
        last = Pos();
    }
    EXPECT_TRUE(flags & CollisionSides);
    EXPECT_TRUE(flags & CollisionBelow);
    // Against the wall each move keeps 0.1 cos 45 along it, half in x and half in z.
    for (size_t i = steps.size() - 10; i < steps.size(); ++i) {
        // By now 30 walks have asked for 3 units, as far as the wall's centre, so these last ten
        // are all contact moves. The kept length is 0.0707, or 0.05 on each axis; y is left out,
        // and abs allows either direction along z.
        EXPECT_NEAR(Length(Vec3(steps[i].x, 0, steps[i].z)), 0.1f * std::cos(45 * kDeg2Rad), 0.01f);
        EXPECT_NEAR(std::abs(steps[i].x), std::abs(steps[i].z), 0.01f);
    }
}

TEST_F(MoverTest, CeilingGivesTheAboveFlag) {
    // The underside is at 2.75 - 0.25 = 2.5 and the head starts near 2.08, so a move of 1 up has
    // to be cut short.
    Box("Ceiling", {0, 2.75f, 0}, {10, 0.5f, 10});
    uint32_t f = Walk({0, 1, 0});
    EXPECT_TRUE(f & CollisionAbove);
    EXPECT_NEAR(cc->bounds().max().y, 2.5f - cc->skinWidth, 0.02f);
}

TEST_F(MoverTest, ShrinkingWithTheCentreKeepsTheBottomAndFreesTheHead) {
    Walk({0, -0.1f, 0});
    const float bottom = Bottom();
    const Vec3 pos = Pos();
    cc->height = 0.6f;
    // Height and centre must change together: -0.7 - 0.3 puts the bottom at -1.0 from the object,
    // the same as the full capsule's 0 - 1.
    cc->center = {0, -0.7f, 0};
    EXPECT_NEAR(Bottom(), bottom, 1e-4f);
    EXPECT_TRUE(Walk({0, -0.1f, 0}) & CollisionBelow);
    EXPECT_NEAR(Distance(Pos(), pos), 0, 0.01f);
    EXPECT_NEAR(Bottom(), bottom, 0.01f);
    // Where the head was is free now; the body is still where it lies.
    EXPECT_FALSE(physics().Raycast(pos + Vec3(-3, 0.5f, 0), {1, 0, 0}, 6));
    RaycastHit hit;
    // The lowered centre is 0.7 below the object, so this ray crosses the middle of the shrunk
    // body. The one before, at +0.5, passes over its top at -0.4.
    ASSERT_TRUE(physics().Raycast(pos + Vec3(-3, -0.7f, 0), {1, 0, 0}, hit, 6));
    EXPECT_EQ(hit.collider, cc);
    EXPECT_EQ(hit.transform, &cc->object());
}

TEST_F(MoverTest, FallsUnderTheCallersGravityAndLands) {
    cc->object().SetPosition({0, 6, 0});
    Vec3 v{0};
    int frames = 0;
    uint32_t f = 0;
    for (; frames < 200; ++frames) {
        // The test integrates gravity itself. After n frames the drop is 0.0048 * n * (n + 1), so
        // the 4.92 units down to standing height take about 32 frames; the loop's limit of 200
        // only ends a fall that never lands.
        v.y -= 24 * 0.02f;
        f = Walk(v * 0.02f);
        if (f & CollisionBelow) break;
        ASSERT_FALSE(cc->isGrounded());
    }
    ASSERT_TRUE(f & CollisionBelow);
    EXPECT_GT(frames, 10); // it did fall for a while
    EXPECT_NEAR(Bottom(), cc->skinWidth, 0.02f);
    EXPECT_NEAR(spy->hits.back().normal.y, 1, 1e-3f);
}

TEST_F(MoverTest, EntersTriggersAndIsBlockedByBodiesWithoutPushingThem) {
    BoxCollider& zone = Box("Zone", {3, 1, 0}, {1, 2, 2}, 0, true);
    Spy& zoneSpy = zone.object().AddComponent<Spy>();
    Rigidbody& crate = Ball("Crate", {6, 0.5f, 0}, 0.5f);
    // With gravity off, a shift of the ball would have to come from the controller's contact.
    crate.useGravity = false;
    for (int i = 0; i < 80; ++i)
        Walk({0.1f, -0.1f, 0});
    ASSERT_EQ(zoneSpy.entered.size(), 1u);
    EXPECT_EQ(zoneSpy.entered[0], cc);
    EXPECT_EQ(zoneSpy.exited.size(), 1u);
    ASSERT_EQ(spy->entered.size(), 1u);
    EXPECT_EQ(spy->entered[0], &zone);
    // 80 walks ask for 8 units, past the ball at 6, so stopping here shows it blocks. The zone
    // from x = 2.5 to 3.5 was crossed on the way, hence one enter and one exit.
    EXPECT_LT(Pos().x, 6 - 0.9f);
    EXPECT_NEAR(crate.object().Position().x, 6, 0.05f);
    bool touchedCrate = false;
    for (auto& h : spy->hits)
        touchedCrate |= h.rigidbody == &crate;
    EXPECT_TRUE(touchedCrate);
}

} // namespace
} // namespace nf::test
