// The shipped jeep as a wreck: hit points, the blow-up in its steps, and ramming damage into
// a real trigger volume.

#include "engine/audio/AudioSource.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/TypeRegistry.h"
#include "game/enemies/ZombiesAi.h"
#include "game/vehicles/SoundController.h"
#include "game/world/DamageonTriggerEnter.h"
#include "game/world/Detach.h"
#include "tests/game/vehicles/VehicleFixture.h"

namespace nf::testing {
namespace {

// Covers the end of the jeep and the damage a moving vehicle deals. Wreck builds the shipped jeep
// and sends it ApplyDamage; the Detach component counts down its hit points and, at 0 or below,
// takes the vehicle apart within that same message, so most results are read without running a
// frame. Ramming uses no jeep at all: a plain box body with a trigger in front is pushed into
// tagged obstacles, whose DamageSpy components record what reaches them. The two parts share no
// state.
class Wreck : public VehicleFixture {
protected:
    void SetUp() override {
        VehicleFixture::SetUp();
        Build();
        detach = vehicle->GetComponent<Detach>();
        ASSERT_NE(detach, nullptr);
    }
    int Explosions() {
        int n = 0;
        // An exact name match, so a second blow-up would show as a count of 2.
        world().ForEachObject([&](SceneObject& o) { n += o.name == "Explosion" ? 1 : 0; });
        return n;
    }
    Detach* detach = nullptr;
};

// `left` is the expected rest of the 100 hit points after all hits.
struct HitCase {
    std::vector<float> hits;
    bool blown;
    float left;
};
class WreckHits : public Wreck, public ::testing::WithParamInterface<HitCase> {};

TEST_P(WreckHits, BlowsUpOnceAtZeroOrBelow) {
    const HitCase c = GetParam();
    // Set by hand, so the cases do not depend on the hit points in the jeep's template.
    detach->hitPoints = 100;
    for (float h : c.hits)
        vehicle->SendMessage(msg::ApplyDamage, h);
    EXPECT_EQ(Explosions(), c.blown ? 1 : 0);
    // Hits after the blow-up no longer count: 100, 50, 500 takes 100 to 0 with the first and stays
    // there. A single 250 is not cut off at 0 and leaves 100 - 250 = -150.
    EXPECT_FLOAT_EQ(detach->hitPoints, c.left);
    // The component switches itself off when it blows up, which goes with the later hits being
    // ignored.
    EXPECT_EQ(detach->enabled(), !c.blown);
}

INSTANTIATE_TEST_SUITE_P(Cases, WreckHits,
                         ::testing::Values(HitCase{{99.5f}, false, 0.5f}, HitCase{{100}, true, 0},
                                           HitCase{{60, 40}, true, 0}, HitCase{{100, 50, 500}, true, 0},
                                           HitCase{{250}, true, -150}));

TEST_F(Wreck, BlowingUpStopsScriptsAndSoundsAndTakesTheWheelsOff) {
    std::vector<SceneObject*> wheels;
    // Wheels and their positions are collected first, since the blow-up moves them and takes them
    // off the jeep.
    for (const auto& w : detach->unparentWheels)
        wheels.push_back(w.get());
    ASSERT_EQ(wheels.size(), 4u);
    std::vector<Vec3> before;
    for (SceneObject* w : wheels)
        before.push_back(w->Position());
    const size_t children = vehicle->Children().size();
    // More than the four wheels, so the later check for no children also proves that the other
    // parts came off.
    ASSERT_GT(children, 4u);

    // Has to be at least the hit points the template ships with, which this test leaves as they
    // are.
    vehicle->SendMessage(msg::ApplyDamage, 150.0f);

    for (size_t i = 0; i < wheels.size(); ++i) {
        SceneObject* w = wheels[i];
        EXPECT_EQ(w->Parent(), nullptr);
        // Each wheel is set one unit higher as it comes off: from y 0.4 it would go to 1.4. No
        // frame has run yet, so falling plays no part in the comparison.
        EXPECT_NEAR(Length(w->Position() - (before[i] + Vec3(0, 1, 0))), 0.0f, 1e-3f) << w->name;
        Rigidbody* rb = w->GetComponent<Rigidbody>();
        ASSERT_NE(rb, nullptr);
        EXPECT_EQ(rb->mass, 12);
        auto* hull = w->GetComponent<MeshCollider>();
        ASSERT_NE(hull, nullptr);
        EXPECT_TRUE(hull->convex);
        ASSERT_TRUE(hull->sharedMesh);
        // A hull without vertices would give the loose wheel nothing to land on.
        EXPECT_FALSE(hull->sharedMesh->vertices.empty());
    }
    EXPECT_TRUE(vehicle->Children().empty()) << "every part separated";
    EXPECT_FALSE(detach->trigger->activeSelf());
    // These are the sources on the vehicle object itself; its audio children have already been
    // separated.
    for (AudioSource* s : vehicle->GetComponents<AudioSource>())
        EXPECT_FALSE(s->enabled());
    EXPECT_FALSE(vehicle->GetComponent<SoundController>()->enabled());
    EXPECT_FALSE(vehicle->GetComponent<Drivetrain>()->enabled());
    EXPECT_TRUE(vehicle->GetComponent<Rigidbody>()->enabled()) << "the wreck stays a body";
    EXPECT_EQ(Explosions(), 1);
    SceneObject* boom = nullptr;
    world().ForEachObject([&](SceneObject& o) {
        if (o.name == "Explosion") boom = &o;
    });
    // The explosion belongs at the body part, not at the vehicle's root, and both are read here
    // after the blow-up.
    EXPECT_NEAR(Length(boom->Position() - detach->body->Position()), 0.0f, 1e-4f);

    // The loose wheels fall and come to rest on the ground.
    Seconds(3);
    // A wheel starts about a unit above its old place, so ending below y 1 shows that it really
    // fell.
    for (SceneObject* w : wheels)
        EXPECT_LT(w->Position().y, 1.0f) << w->name;
    EXPECT_EQ(log().ErrorCount(), 0);
}

// GetIn() is not called, so the step that puts the driver out has nobody to act on and must
// neither touch the player nor log an error.
TEST_F(Wreck, AnEmptyVehicleJustBlowsUp) {
    vehicle->SendMessage(msg::ApplyDamage, 150.0f);
    EXPECT_FALSE(script->inVehicle);
    EXPECT_TRUE(player->activeSelf());
    EXPECT_EQ(log().ErrorCount(), 0) << "nobody was put out";
}

// Ramming: a body moving at a set speed into a collider tagged as the case says; the collider's
// object and its child record what "ApplyDamage" brings them.
struct DamageSpy : Component {
    std::vector<float> got;
    // Keeps one entry per message, so damage delivered twice shows up in the size of the list.
    void ApplyDamage(float d) { got.push_back(d); }
};

// A ram with as few parts as possible: the body's box reaches z 0.5 and the trigger in front
// covers z 0.5 to 1.5. The spy type must be registered before an obstacle is made, as the handler
// entry is what leads an ApplyDamage message to it.
class Ramming : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        // The registry outlives a single test, so the type is added only by the first one that
        // needs it in a run.
        if (!TypeRegistry::Get().Find("DamageSpy"))
            TypeRegistry::Get().Add<DamageSpy>("DamageSpy").Handler<&DamageSpy::ApplyDamage>("ApplyDamage");
        SceneObject& ram = world().CreateObject("Ram");
        ram.SetPosition({0, 5, 0});
        ram.AddComponent<BoxCollider>().size = {1, 1, 1};
        body = &ram.AddComponent<Rigidbody>();
        body->useGravity = false;
        body->drag = 0;
        SceneObject& front = world().CreateObject("Front", &ram);
        front.SetLocalPosition({0, 0, 1});
        auto& t = front.AddComponent<BoxCollider>();
        t.isTrigger = true;
        t.size = {1, 1, 1};
        crash = &front.AddComponent<AudioSource>();
        // With this off, a recorded play must come from the ramming and not from the source
        // starting up.
        crash->playOnAwake = false;
        crash->clip = Load<AudioClip>("generated/sounds/crash.wav");
        ramming = &front.AddComponent<DamageonTriggerEnter>();
        ramming->aSource = MakeRef(crash);
        ramming->rb = MakeRef(body);
    }
    // A 1-unit box `gap` units ahead of the trigger, tagged `tag`, with a spy on it and its child.
    SceneObject& Obstacle(const std::string& tag, float gap = 0.5f) {
        SceneObject& o = world().CreateObject("Obstacle");
        o.tag = tag;
        // The trigger ends at z 1.5 and the box is half a unit deep on each side, so its near face
        // is at 1.5 + gap: 2.0 by default, clear of the trigger at the start.
        o.SetPosition({0, 5, 2 + gap});
        o.AddComponent<BoxCollider>().size = {1, 1, 1};
        o.AddComponent<DamageSpy>();
        // The child has no collider, so damage can reach it only by being passed down from its
        // parent.
        world().CreateObject("Part", &o).AddComponent<DamageSpy>();
        return o;
    }
    void Drive(float speed, int frames = 40) {
        for (int i = 0; i < frames; ++i) {
            // Set again each frame, or the contact with the obstacle would slow the ram down.
            body->SetVelocity({0, 0, speed});
            Frames(1);
        }
    }
    Rigidbody* body = nullptr;
    AudioSource* crash = nullptr;
    DamageonTriggerEnter* ramming = nullptr;
};

struct RamCase {
    const char* tag;
    float speed;
    bool damaged;
    bool sounded;
};
class RamCases : public Ramming, public ::testing::WithParamInterface<RamCase> {};

TEST_P(RamCases, DamageAndSoundByTagAndSpeed) {
    const RamCase c = GetParam();
    SceneObject& o = Obstacle(c.tag);
    Drive(c.speed);
    auto* spy = o.GetComponent<DamageSpy>();
    auto* child = o.Children()[0]->GetComponent<DamageSpy>();
    if (c.damaged) {
        // Exactly one: the ram keeps pushing after the contact, and that must not deal the damage
        // again.
        ASSERT_EQ(spy->got.size(), 1u) << c.tag;
        // Damage grows with speed: 2 gives 2 * 3000 = 6000 and 3 gives 9000.
        EXPECT_NEAR(spy->got[0], c.speed * 3000, 1.0f);
        EXPECT_EQ(child->got, spy->got) << "downwards to the descendants";
    } else {
        EXPECT_TRUE(spy->got.empty()) << c.tag;
        EXPECT_TRUE(child->got.empty());
    }
    // Without an audio system nothing counts as played.
    EXPECT_EQ(audio() && !audio()->Plays().empty(), c.sounded);
    if (c.sounded) {
        // Loudness follows speed too: 2 / 40 = 0.05.
        EXPECT_NEAR(crash->volume, c.speed / 40, 1e-3f);
    }
}

// Tag and speed are decided apart. Wood at 2 makes the sound but takes no damage, while Enemy at 1
// gives neither, so a speed of 1 is still too slow and 2 is enough.
INSTANTIATE_TEST_SUITE_P(Cases, RamCases,
                         ::testing::Values(RamCase{"Enemy", 2, true, true}, RamCase{"Metal", 3, true, true},
                                           RamCase{"Wood", 2, false, true}, RamCase{"Enemy", 1, false, false},
                                           RamCase{"Enemy", 0.5f, false, false}));

TEST_F(Ramming, ARammedZombieTakesNothing) {
    SceneObject* z = Spawn("templates/enemies/zombie.json", {0, 4, 3});
    ASSERT_NE(z, nullptr);
    ZombiesAi* ai = z->GetComponent<ZombiesAi>();
    // Set to a known value, so one blow of 6 * 3000 = 18000 could not be missed.
    ai->hitPoints = 100;
    Drive(6);
    // Proves that the trigger was entered at speed; without it, unchanged hit points might only
    // mean that the ram had missed.
    EXPECT_GT(ramming->vel, 5.0f) << "it did enter";
    EXPECT_EQ(ai->hitPoints, 100);
}

} // namespace
} // namespace nf::testing
