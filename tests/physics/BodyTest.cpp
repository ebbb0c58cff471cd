/*
 * Runs rigid bodies through fixed physics steps and checks where they end up, how fast they move
 * and which events their objects hear. Spy components record collisions and trigger entries and
 * exits, and the tests then compare those lists with what should have happened. The expected
 * numbers rest on a step of 0.02 seconds. Several tests take one step after creating bodies, so
 * that these exist in the physics world before being pushed or moved. The trigger tests share one
 * volume and its spy.
 */
#include "PhysicsFixture.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace nf::test {
namespace {

TEST_F(PhysicsTest, FallingBodyLandsAndReportsItsSpeedOnce) {
    Box("Floor", {0, -0.5f, 0}, {20, 1, 20});
    Rigidbody& ball = Ball("Ball", {0, 5.5f, 0}, 0.5f);
    Spy& spy = ball.object().AddComponent<Spy>();
    Spy& floorSpy = world.Find("Floor")->AddComponent<Spy>();
    // Three seconds; the fall takes about one, and the rest shows that a resting ball sends no
    // further collisions.
    Steps(150);
    EXPECT_NEAR(ball.object().Position().y, 0.5f, 0.05f);
    ASSERT_EQ(spy.collisions.size(), 1u);
    ASSERT_EQ(floorSpy.collisions.size(), 1u);
    const Collision& c = spy.collisions[0];
    EXPECT_EQ(c.collider->object().name, "Floor");
    // The floor has no body, so the ball's record has none to name, while the floor's record names
    // the ball.
    EXPECT_EQ(c.rigidbody, nullptr);
    // Dropped 5 units: sqrt(2 g h) at the touch.
    EXPECT_NEAR(Length(c.relativeVelocity), std::sqrt(2 * 9.81f * 5), 0.6f);
    ASSERT_FALSE(c.contacts.empty());
    EXPECT_NEAR(c.contacts[0].normal.y, 1, 0.05f); // from the floor toward the ball
    EXPECT_EQ(floorSpy.collisions[0].rigidbody, &ball);
    // Each side gets the normal pointing toward itself, so the two records have opposite signs.
    EXPECT_NEAR(floorSpy.collisions[0].contacts[0].normal.y, -1, 0.05f);
}

// Several pairs start touching in one step, and one body touches with two colliders: each
// pair reports once, with only its own contact points, and resting contact stays quiet.
TEST_F(PhysicsTest, PairsLandingInOneStepEachReportOnceWithTheirOwnContacts) {
    BoxCollider& floor = Box("Floor", {0, -0.5f, 0}, {40, 1, 40});
    Spy& floorSpy = floor.object().AddComponent<Spy>();
    std::vector<Rigidbody*> balls;
    std::vector<Spy*> spies;
    for (int i = 0; i < 4; ++i) {
        // The balls stand 4 apart, too far to touch each other, and each has 0.5 to fall, so they
        // land in the same step.
        balls.push_back(&Ball("Ball" + std::to_string(i), {-6.0f + 4 * i, 1, 0}, 0.5f));
        spies.push_back(&balls.back()->object().AddComponent<Spy>());
    }
    SceneObject& crate = world.CreateObject("Crate");
    crate.SetPosition({0, 1, 6});
    crate.AddComponent<Rigidbody>();
    BoxCollider& left = crate.AddComponent<BoxCollider>();
    SceneObject& arm = world.CreateObject("Arm", &crate);
    // The arm is level with the crate, so both unit boxes start with their undersides at 0.5 and
    // land together with the balls.
    arm.SetLocalPosition({2, 0, 0});
    BoxCollider& right = arm.AddComponent<BoxCollider>();
    Spy& crateSpy = crate.AddComponent<Spy>();
    Steps(100);

    // Four balls and the two crate colliders. Reports are counted per collider pair, not per body.
    ASSERT_EQ(floorSpy.collisions.size(), 6u);
    std::vector<const Collider*> heard;
    for (const Collision& c : floorSpy.collisions) {
        heard.push_back(c.collider);
        ASSERT_FALSE(c.contacts.empty());
        for (const ContactPoint& p : c.contacts) {
            // Contact points are seen from the listener's side: its own collider is this one, the
            // visitor the other.
            EXPECT_EQ(p.thisCollider, &floor);
            EXPECT_EQ(p.otherCollider, c.collider);
            EXPECT_NEAR(p.normal.y, -1, 0.05f);
        }
    }
    for (size_t i = 0; i < balls.size(); ++i) {
        EXPECT_EQ(std::count(heard.begin(), heard.end(), balls[i]->object().GetComponent<Collider>()), 1);
        ASSERT_EQ(spies[i]->collisions.size(), 1u);
        const Collision& c = spies[i]->collisions[0];
        EXPECT_EQ(c.collider, &floor);
        for (const ContactPoint& p : c.contacts) {
            EXPECT_EQ(p.thisCollider, balls[i]->object().GetComponent<Collider>());
            EXPECT_NEAR(p.normal.y, 1, 0.05f);
        }
    }
    EXPECT_EQ(std::count(heard.begin(), heard.end(), &left), 1);
    EXPECT_EQ(std::count(heard.begin(), heard.end(), &right), 1);
    // The crate's object hears both of its colliders land, each with its own points.
    ASSERT_EQ(crateSpy.collisions.size(), 2u);
    for (const Collision& c : crateSpy.collisions) {
        ASSERT_FALSE(c.contacts.empty());
        // The record's own collider is known only through its contacts. The first one names it,
        // and the rest must agree, or points of two pairs have been mixed.
        const Collider* self = c.contacts[0].thisCollider;
        EXPECT_TRUE(self == &left || self == &right);
        for (const ContactPoint& p : c.contacts)
            EXPECT_EQ(p.thisCollider, self);
    }
    // Different colliders in the two records mean that left and right are each covered once.
    EXPECT_NE(crateSpy.collisions[0].contacts[0].thisCollider,
              crateSpy.collisions[1].contacts[0].thisCollider);
}

TEST_F(PhysicsTest, GravityIsSettableAndPerBody) {
    physics().SetGravity({0, 0, 0});
    Rigidbody& a = Ball("A", {0, 0, 0}, 0.5f);
    // Changed after the first body was created, so that body must follow the current gravity and
    // not the value at its creation.
    physics().SetGravity({0, -10, 0});
    Rigidbody& b = Ball("B", {5, 0, 0}, 0.5f);
    b.useGravity = false;
    Steps(10);
    // Ten steps of 0.02 at -10 give -2.
    EXPECT_NEAR(a.velocity().y, -2, 0.01f);
    EXPECT_NEAR(b.velocity().y, 0, 1e-5f);
    EXPECT_NEAR(b.object().Position().y, 0, 1e-5f);
}

// One way of applying a push, with the speed it should give a body of this mass.
struct ForceCase {
    ForceMode mode;
    float mass, amount, expectSpeed;
};

TEST_F(PhysicsTest, ForceModesScaleByMassAndStep) {
    physics().SetGravity({0, 0, 0});
    // Force and impulse divide by mass, the other two ignore it; force and acceleration act for
    // one step of 0.02, the other two at once. The results are 1, 1, 1.5 and 3.
    const ForceCase cases[] = {
        {ForceMode::Force, 2, 100, 100.0f / 2 * 0.02f},
        {ForceMode::Acceleration, 2, 50, 50 * 0.02f},
        {ForceMode::Impulse, 2, 3, 1.5f},
        {ForceMode::VelocityChange, 2, 3, 3},
    };
    int i = 0;
    for (const ForceCase& c : cases) {
        // Placed 3 apart in x and pushed along z, so the bodies do not meet.
        Rigidbody& rb = Ball("B" + std::to_string(i), {float(i) * 3, 0, 0}, 0.5f, c.mass);
        ++i;
        Steps(1); // the body exists in the world
        rb.AddForce({0, 0, c.amount}, c.mode);
        Steps(1);
        EXPECT_NEAR(rb.velocity().z, c.expectSpeed, 1e-3f) << int(c.mode);
        Steps(1); // a force lasts one step only
        EXPECT_NEAR(rb.velocity().z, c.expectSpeed, 1e-3f) << int(c.mode);
    }
}

TEST_F(PhysicsTest, ExplosionFallsOffWithDistanceAndLiftThrowsUp) {
    physics().SetGravity({0, 0, 0});
    const float dist[] = {1, 2, 3, 5};
    std::vector<Rigidbody*> bodies;
    // Each body has its own z, at least 10 from the next, so an explosion of radius 4 reaches just
    // the one it is meant for.
    for (float d : dist)
        bodies.push_back(&Ball("At" + std::to_string(d), {d, 0, d * 10}, 0.25f));
    Steps(1);
    for (size_t i = 0; i < bodies.size(); ++i)
        bodies[i]->AddExplosionForce(100, {0, 0, dist[i] * 10}, 4, 0, ForceMode::Impulse);
    // Linear falloff: speed = 100 (1 - d / 4) for unit mass; nothing beyond the radius.
    for (size_t i = 0; i < bodies.size(); ++i) {
        // Distance is measured to the body's centre: 1, 2 and 3 give 75, 50 and 25, and 5 gives
        // nothing. No step has run since the push, so an impulse must show in the velocity at
        // once.
        float expect = dist[i] < 4 ? 100 * (1 - dist[i] / 4) : 0;
        EXPECT_NEAR(bodies[i]->velocity().x, expect, 1e-3f) << dist[i];
        EXPECT_NEAR(bodies[i]->velocity().y, 0, 1e-3f);
    }
    Rigidbody& lifted = Ball("Lifted", {2, 0, 100}, 0.25f);
    Steps(1);
    lifted.AddExplosionForce(100, {0, 0, 100}, 4, 3);
    Steps(1);
    Vec3 v = lifted.velocity();
    EXPECT_GT(v.y, 0);
    // The lift lowers the centre to y = -3, so the push runs along (2, 3) in x and y. Comparing
    // the ratio leaves the strength out of it.
    EXPECT_NEAR(v.y / v.x, 3.0f / 2.0f, 1e-3f); // away from a centre 3 lower
}

TEST_F(PhysicsTest, FastBodyDoesNotPassAThinWall) {
    physics().SetGravity({0, 0, 0});
    Box("Wall", {5, 0, 0}, {0.2f, 4, 4});
    Rigidbody& bullet = Ball("Bullet", {0, 0, 0}, 0.1f);
    Steps(1);
    // 2 units per step against a wall 0.2 thick: stepping from x = 4 to 6 would skip it unless the
    // motion between is checked too.
    bullet.SetVelocity({100, 0, 0});
    Steps(20);
    EXPECT_LT(bullet.object().Position().x, 5);
}

TEST_F(PhysicsTest, IgnoredLayerPairsPassThrough) {
    Box("Floor", {0, -0.5f, 0}, {20, 1, 20}, 9);
    Rigidbody& ball = Ball("Ball", {0, 1, 0}, 0.5f);
    ball.object().layer = 8;
    physics().IgnoreLayerCollision(8, 9);
    // Asked in the opposite order to show that the pair is symmetric.
    EXPECT_TRUE(physics().GetIgnoreLayerCollision(9, 8));
    Steps(50);
    // One second of free fall takes the ball nearly 5 units down, far below where the floor would
    // have held it.
    EXPECT_LT(ball.object().Position().y, -1);
}

TEST_F(PhysicsTest, KinematicBodyFollowsItsTransformAndCodeTeleportsDynamicOnes) {
    Rigidbody& k = Ball("Kin", {0, 0, 0}, 0.5f);
    k.isKinematic = true;
    Rigidbody& d = Ball("Dyn", {10, 0, 0}, 0.5f);
    d.useGravity = false;
    // Both bodies enter the physics world at their first positions, so the changes below are moves
    // and not starting places.
    Steps(1);
    k.object().SetPosition({0, 3, 0});
    d.object().SetPosition({10, 7, 0});
    Steps(1);
    EXPECT_NEAR(k.object().Position().y, 3, 1e-4f);
    // Gravity is off for this body, so it should stay exactly where the code put it.
    EXPECT_NEAR(d.object().Position().y, 7, 1e-4f);
    RaycastHit hit;
    ASSERT_TRUE(physics().Raycast({0, 10, 0}, {0, -1, 0}, hit));
    EXPECT_EQ(hit.rigidbody, &k);
}

// A trigger volume with a body falling through it.
class TriggerTest : public PhysicsTest {
protected:
    void SetUp() override {
        PhysicsTest::SetUp();
        // The volume spans y 4 to 6 and reaches 2 to each side; nothing lies beneath it to stop a
        // falling body.
        volume = &Box("Volume", {0, 5, 0}, {4, 2, 4}, 0, true);
        volumeSpy = &volume->object().AddComponent<Spy>();
    }
    BoxCollider* volume = nullptr;
    Spy* volumeSpy = nullptr;
};

TEST_F(TriggerTest, EnterAndExitOncePerPassage) {
    Rigidbody& ball = Ball("Ball", {0, 8, 0}, 0.3f);
    Spy& ballSpy = ball.object().AddComponent<Spy>();
    // Two seconds of falling, nearly 20 units, which carries the ball out of the bottom of the
    // volume.
    Steps(100); // falls through and on
    EXPECT_LT(ball.object().Position().y, 2);
    ASSERT_EQ(volumeSpy->entered.size(), 1u);
    ASSERT_EQ(volumeSpy->exited.size(), 1u);
    EXPECT_EQ(volumeSpy->entered[0], ball.object().GetComponent<Collider>());
    ASSERT_EQ(ballSpy.entered.size(), 1u);
    EXPECT_EQ(ballSpy.entered[0], volume);
    EXPECT_EQ(ballSpy.exited.size(), 1u);
    EXPECT_TRUE(ballSpy.collisions.empty()); // triggers never collide
}

TEST_F(TriggerTest, TwoCollidersOfOneBodyBothReportAndTheBodysObjectHearsTheChild) {
    SceneObject& crate = world.CreateObject("Crate");
    crate.SetPosition({0, 5, 0});
    auto& rb = crate.AddComponent<Rigidbody>();
    // Keeps both colliders inside the volume, so an exit can come only from switching one off.
    rb.useGravity = false;
    crate.AddComponent<BoxCollider>().size = {0.5f, 0.5f, 0.5f};
    SceneObject& arm = world.CreateObject("Arm", &crate);
    arm.SetLocalPosition({1, 0, 0});
    arm.AddComponent<SphereCollider>().radius = 0.2f;
    Spy& crateSpy = crate.AddComponent<Spy>();
    Steps(2);
    EXPECT_EQ(volumeSpy->entered.size(), 2u);
    EXPECT_EQ(crateSpy.entered.size(), 2u); // its own collider and the child's
    // Switching one collider off while inside tells the volume it left.
    arm.GetComponent<SphereCollider>()->SetEnabled(false);
    // No step has run since the switch, so the exit must be sent right away. The steps that follow
    // must not send it again.
    ASSERT_EQ(volumeSpy->exited.size(), 1u);
    EXPECT_EQ(volumeSpy->exited[0], arm.GetComponent<SphereCollider>());
    Steps(2);
    EXPECT_EQ(volumeSpy->exited.size(), 1u);
    EXPECT_EQ(volumeSpy->entered.size(), 2u);
}

TEST_F(TriggerTest, DestroyingTheVisitorSendsOneExitAndNothingToTheDestroyed) {
    Rigidbody& ball = Ball("Ball", {0, 5, 0}, 0.3f);
    ball.useGravity = false;
    Spy& ballSpy = ball.object().AddComponent<Spy>();
    Steps(2);
    ASSERT_EQ(volumeSpy->entered.size(), 1u);
    EXPECT_TRUE(ballSpy.exited.empty());
    // Neither ball nor ballSpy may be used after this; the volume's spy is the one left to ask.
    world.Destroy(ball.object()); // the spy goes with it; the sanitizer catches a late call
    Steps(1);
    EXPECT_EQ(volumeSpy->exited.size(), 1u);
    Steps(2);
    // Further steps must not report the same departure twice.
    EXPECT_EQ(volumeSpy->exited.size(), 1u);
}

TEST_F(TriggerTest, StaticCollidersDoNotSetOffStaticTriggers) {
    // The pillar crosses the volume from top to bottom, so the overlap is certain; with no body on
    // either side it still raises no event.
    Box("Pillar", {0, 5, 0}, {0.5f, 5, 0.5f});
    Steps(3);
    EXPECT_TRUE(volumeSpy->entered.empty());
}

} // namespace
} // namespace nf::test
