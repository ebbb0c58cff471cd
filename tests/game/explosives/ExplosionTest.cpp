// The two explosion components: falloff from the nearest point of each collider's bounding box,
// the messages and where they go, the push, the sound and the removal.

#include "game/world/Explosion.h"
#include "engine/audio/AudioClip.h"
#include "engine/physics/BoxCollider.h"
#include "game/conventions/Conventions.h"
#include "game/world/Explosion2.h"
#include "tests/game/explosives/ExplosivesFixture.h"

#include <set>

namespace nf::testing {
namespace {

// Spawns explosions and target bodies in a world without gravity, steps a few frames and checks
// what the blast left behind. The helpers place a blast with its fields set, and a test can still
// change them until it first steps the world. Damage is read from probes that log the messages
// they receive, the push from body velocities, sound from the audio service's play list, and
// removal from a Ref that turns false once the object is gone.
class Blasts : public ExplosivesFixture {
protected:
    void SetUp() override {
        ExplosivesFixture::SetUp();
        // The push tests compare speeds to within 0.05 or less. Ordinary gravity of about 9.8
        // would add nearly 0.2 downwards in a single 0.02 s step and hide the result.
        world().GetOrAddService<PhysicsWorld>().SetGravity({0, 0, 0});
    }
    Explosion2& Blast2(Vec3 at, float radius = 5, float damage = 100, float power = 10) {
        SceneObject& o = world().CreateObject("Blast2");
        o.SetPosition(at);
        auto& e = o.AddComponent<Explosion2>();
        e.explosionRadius = radius;
        e.explosionDamage = damage;
        e.explosionPower = power;
        return e;
    }
    SceneObject& Blast(Vec3 at) {
        SceneObject& o = world().CreateObject("Blast");
        o.SetPosition(at);
        o.AddComponent<Explosion>();
        return o;
    }
    Rigidbody& Body(const std::string& name, Vec3 at, float mass = 1) {
        SceneObject& o = world().CreateObject(name);
        o.SetPosition(at);
        o.AddComponent<BoxCollider>();
        auto& rb = o.AddComponent<Rigidbody>();
        rb.mass = mass;
        return rb;
    }
};

// Damage from the nearest point of the axis-aligned bounds, radius 5 and 100 at the centre.
struct FalloffCase {
    const char* what;
    Vec3 centre;
    Vec3 size;
    float yaw;
    float damage;
};
class Falloff : public Blasts, public ::testing::WithParamInterface<FalloffCase> {};

TEST_P(Falloff, EachColliderGetsApplyDamagePlayerDamageAndShakeWithItsDamage) {
    const FalloffCase& c = GetParam();
    BlastProbe& probe = ProbeBox("Target", c.centre, c.size);
    probe.object().SetEulerAngles({0, c.yaw, 0});
    Blast2({0, 0, 0});
    Frames(2);
    // Must be an ASSERT: the loop below indexes three entries, so a shorter list has to end the
    // test here.
    ASSERT_EQ(probe.got.size(), 3u) << c.what;
    const char* order[] = {"ApplyDamage", "PlayerDamage", "Shake"};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(probe.got[size_t(i)].message, order[i]);
        EXPECT_NEAR(probe.got[size_t(i)].amount, c.damage, 0.01f) << c.what;
    }
}
// Damage is (1 - distance / 5) x 100. The second box has its near face at 3 - 0.5 = 2.5, giving
// 50. The long box spans -0.1 to 8.1 in x, so it contains the centre and takes the full 100. At
// 5.49 the gap is 4.99, leaving 0.2. Turned by 45 degrees, the unit box has a half-extent of
// 0.70711, so the gap is 2.29289 and the damage about 54.14.
INSTANTIATE_TEST_SUITE_P(
    Bounds, Falloff,
    ::testing::Values(FalloffCase{"around the centre", {0, 0, 0}, {2, 2, 2}, 0, 100},
                      FalloffCase{"near face at half the radius", {3, 0, 0}, {1, 1, 1}, 0, 50},
                      FalloffCase{"long box reaching the centre", {4, 0, 0}, {8.2f, 1, 1}, 0, 100},
                      FalloffCase{"just inside the edge", {5.49f, 0, 0}, {1, 1, 1}, 0, 0.2f},
                      FalloffCase{"turned box: its bounds, not its faces",
                                  {3, 0, 0},
                                  {1, 1, 1},
                                  45,
                                  (1 - (3 - 0.70711f) / 5) * 100}));

TEST_F(Blasts, NothingReachesAColliderBeyondTheRadius) {
    // The near face is at 5.5, half a unit outside the default radius of 5.
    BlastProbe& probe = ProbeBox("Far", {6, 0, 0}, {1, 1, 1});
    Blast2({0, 0, 0});
    Frames(2);
    EXPECT_TRUE(probe.got.empty());
}

TEST_F(Blasts, MessagesGoUpwardsAndOncePerCollider) {
    // A body of two colliders under a parent; the child without a collider gets nothing.
    SceneObject& owner = world().CreateObject("Owner");
    BlastProbe& ownerProbe = owner.AddComponent<BlastProbe>();
    BlastProbe& root = ProbeBox("Body", {2, 0, 0}, {1, 1, 1}, &owner);
    SceneObject& limb = AddBox("Limb", "Untagged", {2, 1, 0}, {1, 1, 1}, false, &root.object());
    SceneObject& badge = world().CreateObject("Badge", &limb);
    BlastProbe& badgeProbe = badge.AddComponent<BlastProbe>();
    Blast2({0, 0, 0});
    Frames(2);
    // Each collider sends its own set: one starts at Body, the other at Limb and climbs to Body,
    // so Body logs two of each. Both climb on to Owner. Badge hangs below Limb, and messages do
    // not travel down.
    EXPECT_EQ(root.Count("PlayerDamage"), 2);
    EXPECT_EQ(root.Count("Shake"), 2);
    EXPECT_EQ(root.Count("ApplyDamage"), 2);
    EXPECT_EQ(ownerProbe.Count("PlayerDamage"), 2);
    EXPECT_TRUE(badgeProbe.got.empty());
}

TEST_F(Blasts, ThePushThrowsBodiesAwayAndUpwardsWithAContinuousForce) {
    Rigidbody& near = Body("Near", {2, 0, 0});
    Rigidbody& heavy = Body("Heavy", {2, 0, 2}, 4);
    // A collider on a child of a body: its own object has no body, so it adds no push.
    SceneObject& carrier = world().CreateObject("Carrier");
    carrier.SetPosition({-2, 0, 0});
    Rigidbody& carried = carrier.AddComponent<Rigidbody>();
    SceneObject& shell = world().CreateObject("Shell", &carrier);
    shell.AddComponent<BoxCollider>();
    Blast2({0, 0, 0}, 5, 100, 100);
    Frames(3);
    // The push falls off with the distance to the body's position, here 2, not to its near face at
    // 1.5 as damage does; the face would give 1.4 instead of 1.2. The lowered centre tilts the
    // direction but does not lengthen that distance.
    const Vec3 v = near.velocity();
    EXPECT_GT(v.x, 0);
    EXPECT_GT(v.y, v.x) << "the centre counts as 3 units lower";
    // Force mode over one 0.02 s step: 100 x (1 - 2/5) x 0.02 / mass.
    EXPECT_NEAR(Length(v), 1.2f, 0.05f);
    // Distance is the square root of 8, about 2.83, so the force is about 43.4 and the speed 43.4
    // x 0.02 / 4, about 0.22.
    EXPECT_NEAR(Length(heavy.velocity()), 100 * (1 - std::sqrt(8.0f) / 5) * 0.02f / 4, 0.02f);
    EXPECT_NEAR(Length(carried.velocity()), 0, 1e-5f);
}

// A body that handles "ApplyDamage" moves in its handler; the push that follows sees it there.
TEST_F(Blasts, ADamagedBodyIsPushedAfterItsDamage) {
    for (bool area : {false, true}) {
        Rigidbody& rb = Body(area ? "AreaTarget" : "Target", {area ? 20.0f : 0.0f, 0, 2});
        BlastProbe& probe = rb.object().AddComponent<BlastProbe>();
        probe.onApplyDamage = [this](BlastProbe& p) {
            // The probe logs the message before calling this, so the count is 1 on the first hit.
            // Later hits must not move the body again.
            if (p.Count("ApplyDamage") != 1) return;
            p.object().SetPosition(p.object().Position() - Vec3(0, 0, 4));
            world().GetOrAddService<PhysicsWorld>().SyncTransforms(); // the body follows at once
        };
        if (area)
            Blast({20, 0, 0});
        else
            Blast2({0, 0, 0}, 5, 100, 100);
        Frames(3);
        EXPECT_EQ(probe.Count("ApplyDamage"), 1) << area;
        // The handler carries the body from z = 2 to z = -2, across the centre. A push worked out
        // before the damage would send it towards positive z.
        EXPECT_LT(rb.velocity().z, 0) << (area ? "Explosion" : "Explosion2");
    }
}

struct SoundCase {
    int clips;
    bool source;
    int plays;
};
class BlastSound : public Blasts, public ::testing::WithParamInterface<SoundCase> {};

TEST_P(BlastSound, PlaysOneClipIfItHasAnyAndGoesAfterItsTimeout) {
    Explosion2& e = Blast2({0, 0, 0});
    e.explosionTimeout = 1.5f;
    const char* names[] = {"explosion_1", "explosion_2", "explosion_3"};
    for (int i = 0; i < GetParam().clips; ++i)
        e.explosionSounds.push_back(Load<AudioClip>(std::string("generated/sounds/") + names[i] + ".wav"));
    if (GetParam().source) e.aSource = MakeRef(&e.object().AddComponent<AudioSource>());
    Ref<SceneObject> o = MakeRef(&e.object());
    Frames(2);
    int plays = 0;
    for (const auto& p : AudioService::Of(world()).Plays())
        plays += p.clip.find("explosion_") != std::string::npos;
    EXPECT_EQ(plays, GetParam().plays);
    // Two frames of 1/60 s have already run, so this stops at 1.45 s, just before the timeout; the
    // next 0.1 s passes it.
    Seconds(1.5 - 2.0 / 60 - 0.05);
    EXPECT_TRUE(o);
    Seconds(0.1);
    EXPECT_FALSE(o);
    EXPECT_EQ(log().ErrorCount(), 0);
}
// An empty clip list or an unset source must give silence without a logged error, and the object
// must still go on time.
INSTANTIATE_TEST_SUITE_P(Clips, BlastSound,
                         ::testing::Values(SoundCase{3, true, 1}, SoundCase{1, true, 1},
                                           SoundCase{0, true, 0}, SoundCase{3, false, 0}));

TEST_F(Blasts, TheClipIsPickedFromTheWholeList) {
    std::set<std::string> heard;
    // With even, independent picks, the chance that 30 blasts miss one of the three clips is about
    // 3 x (2/3)^30, or 1 in 60,000. The 100-unit spacing keeps the blasts out of each other's
    // radius.
    for (int i = 0; i < 30; ++i) {
        Explosion2& e = Blast2({100.0f * float(i), 0, 0});
        for (const char* n : {"explosion_1", "explosion_2", "explosion_3"})
            e.explosionSounds.push_back(Load<AudioClip>(std::string("generated/sounds/") + n + ".wav"));
        e.aSource = MakeRef(&e.object().AddComponent<AudioSource>());
    }
    Frames(2);
    for (const auto& p : AudioService::Of(world()).Plays())
        heard.insert(p.clip);
    EXPECT_EQ(heard.size(), 3u);
}

TEST_F(Blasts, TheAreaExplosionDamagesEachCollidersOwnObjectOnly) {
    SceneObject& owner = world().CreateObject("Owner");
    BlastProbe& ownerProbe = owner.AddComponent<BlastProbe>();
    BlastProbe& probe = ProbeBox("Target", {3, 0, 0}, {1, 1, 1}, &owner);
    // Inner surrounds the centre and takes the full 100, while Target's near face at 2.5 gives 50.
    BlastProbe& inner = ProbeBox("Inner", {0, 0, 0}, {1, 1, 1});
    Blast({0, 0, 0});
    Frames(2);
    ASSERT_EQ(probe.got.size(), 1u) << "\"ApplyDamage\" only";
    EXPECT_EQ(probe.got[0].message, "ApplyDamage");
    EXPECT_NEAR(probe.got[0].amount, 50, 0.01f);
    ASSERT_EQ(inner.got.size(), 1u);
    EXPECT_NEAR(inner.got[0].amount, 100, 0.01f);
    EXPECT_TRUE(ownerProbe.got.empty()) << "sent to the collider's object, not upwards";
}

TEST_F(Blasts, AnAreaExplosionWithNothingInRangeStillGoesAfterTwoSeconds) {
    // Removal must not depend on finding a collider. The checks at 1.95 s and 2.05 s bracket the
    // two seconds.
    Ref<SceneObject> o = MakeRef(&Blast({0, 50, 0}));
    Seconds(1.95);
    EXPECT_TRUE(o);
    Seconds(0.1);
    EXPECT_FALSE(o);
}

} // namespace
} // namespace nf::testing
