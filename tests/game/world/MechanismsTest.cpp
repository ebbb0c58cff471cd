// Gates, lifts, switches, moving platforms, the platform ride and medic packs, on hand-built
// objects and on the shipped templates, with the real player, physics and clips.

#include "engine/anim/Animation.h"
#include "engine/audio/AudioSource.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "game/world/Activate.h"
#include "game/world/Gate.h"
#include "game/world/Medic.h"
#include "game/world/MovePlatforms.h"
#include "game/world/PlatformActivate.h"
#include "game/world/PlatformParent.h"
#include "tests/game/player/PlayerFixture.h"

#include <string>

namespace nf::testing {
namespace {

// Counts "Action" on the object it sits on.
class ActionCounter : public Component {
public:
    int actions = 0;
    void Action() { ++actions; }
};

// A gate at the origin with its two clips and sounds, an inactive map object, a switch wired to
// it, a lift with a platform child and a switch on the platform.
constexpr const char* kMechanisms = R"({"objects":[
  {"name":"Gate","components":[
    {"type":"Animation","playAutomatically":false,"clips":["anim/gate_open.json","anim/gate_close.json"]},
    {"type":"AudioSource","playOnAwake":false},
    {"type":"Gate","gateAnims":{"ref":"Gate","component":"Animation"},"aSource":{"ref":"Gate","component":"AudioSource"},
     "sounds":["generated/sounds/gate_open.wav","generated/sounds/gate_close.wav"],"map":{"ref":"Map"}}],
   "children":[{"name":"Door","children":[{"name":"Panel","position":[2,1.5,0],"scale":[4,3,0.3],
     "components":[{"type":"BoxCollider"}]}]}]},
  {"name":"Map","active":false},
  {"name":"GateSwitch","position":[5,1,0],"components":[{"type":"BoxCollider"},{"type":"Activate","GO":{"ref":"Gate"}}]},
  {"name":"Lift","position":[20,0,0],"components":[
    {"type":"Animation","playAutomatically":false,"clips":["anim/lift_up.json","anim/lift_down.json"]},
    {"type":"AudioSource","playOnAwake":false},
    {"type":"PlatformActivate","gateAnims":{"ref":"Lift","component":"Animation"},"aSource":{"ref":"Lift","component":"AudioSource"},
     "sounds":["generated/sounds/lift_loop.wav","generated/sounds/lift_stop.wav"]}],
   "children":[{"name":"Platform","children":[{"name":"Deck","scale":[3,0.2,3],"components":[{"type":"BoxCollider"}]},
     {"name":"Switch","position":[1,1,1],"components":[{"type":"BoxCollider"},{"type":"Activate","GO":{"ref":"Lift"}}]}]}]}
]})";

class MechanismsTest : public PlayerFixture {
protected:
    void SetUp() override {
        PlayerFixture::SetUp();
        TypeRegistry::Get().Add<ActionCounter>("ActionCounter").Handler<&ActionCounter::Action>("Action");
    }
    void LoadMechanisms() {
        ASSERT_TRUE(LoadScene(kMechanisms));
        gate = world().FindByPath("Gate")->GetComponent<Gate>();
        lift = world().FindByPath("Lift")->GetComponent<PlatformActivate>();
        ASSERT_TRUE(gate && lift);
        Frames(1);
    }
    void Use(const char* path) { world().FindByPath(path)->BroadcastMessage(msg::Action); }
    void Shoot(const char* path, float damage = 40) {
        world().FindByPath(path)->SendMessageUpwards(msg::ApplyDamage, damage);
    }
    // Clip names of the sounds played so far, in order.
    std::vector<std::string> Sounds() {
        std::vector<std::string> out;
        for (const AudioPlay& p : audio()->Plays())
            out.push_back(p.clip);
        return out;
    }
    AudioService* audio() { return &AudioService::Of(world()); }
    Animation& Anim(const char* path) { return *world().FindByPath(path)->GetComponent<Animation>(); }

    Gate* gate = nullptr;
    PlatformActivate* lift = nullptr;
};

TEST_F(MechanismsTest, GateUsesAlternateOpenCloseOpenWithTheirSounds) {
    LoadMechanisms();
    const struct {
        const char* clip;
        const char* sound;
        int stateAfter;
    } uses[] = {{"OpenGate", "gate_open", 1}, {"CloseGate", "gate_close", 0}, {"OpenGate", "gate_open", 1}};
    size_t played = 0;
    for (const auto& u : uses) {
        Use("Gate");
        EXPECT_TRUE(Anim("Gate").IsPlaying(u.clip)) << u.clip;
        EXPECT_EQ(gate->state, u.stateAfter);
        ASSERT_EQ(Sounds().size(), played + 1);
        EXPECT_NE(Sounds().back().find(u.sound), std::string::npos) << Sounds().back();
        ++played;
        Seconds(2.1); // clip and busy time over
    }
    // The door stands open after an odd number of uses.
    EXPECT_NEAR(world().FindByPath("Gate/Door")->LocalEulerAngles().y, 90, 0.5f);
}

TEST_F(MechanismsTest, GateIsBusyForOneAndAHalfSecondsAfterAUse) {
    LoadMechanisms();
    Use("Gate");
    Seconds(1.4);
    Use("Gate"); // dropped, not queued
    EXPECT_EQ(gate->state, 1);
    EXPECT_TRUE(gate->inTransition);
    EXPECT_EQ(Sounds().size(), 1u);
    Seconds(0.15);
    EXPECT_FALSE(gate->inTransition);
    Use("Gate");
    EXPECT_EQ(gate->state, 0);
    EXPECT_TRUE(Anim("Gate").IsPlaying("CloseGate"));
    Seconds(3);
    EXPECT_EQ(gate->state, 0); // the dropped use never came back
}

TEST_F(MechanismsTest, AGateUseSwitchesTheMapOnWhenItIsOff) {
    LoadMechanisms();
    SceneObject* map = world().FindByPath("Map");
    ASSERT_FALSE(map->activeSelf());
    Use("Gate");
    EXPECT_TRUE(map->activeSelf());
    map->SetActive(false); // something switched it off again
    Seconds(1.6);
    Use("Gate");
    EXPECT_TRUE(map->activeSelf());
}

TEST_F(MechanismsTest, LiftRisesOnAShotIgnoresShotsWhileBusyAndComesDown) {
    LoadMechanisms();
    SceneObject* platform = world().FindByPath("Lift/Platform");
    Shoot("Lift/Platform/Deck"); // the shot reaches the lift through its parents
    EXPECT_EQ(lift->state, 1);
    EXPECT_TRUE(lift->inTransition);
    Seconds(2);
    Shoot("Lift/Platform/Deck"); // busy: ignored
    EXPECT_EQ(lift->state, 1);
    Seconds(2.1); // 4 s of clip and busy time
    EXPECT_FALSE(lift->inTransition);
    EXPECT_NEAR(platform->LocalPosition().y, 6, 0.01f);
    Shoot("Lift/Platform/Deck", 12.5f);
    EXPECT_EQ(lift->state, 0);
    EXPECT_TRUE(Anim("Lift").IsPlaying("PlatformDown"));
    Seconds(4.5);
    EXPECT_NEAR(platform->LocalPosition().y, 0, 0.01f);
    const auto s = Sounds();
    ASSERT_EQ(s.size(), 2u);
    EXPECT_NE(s[0].find("lift_loop"), std::string::npos);
    EXPECT_NE(s[1].find("lift_stop"), std::string::npos);
}

TEST_F(MechanismsTest, LiftWaitTimeIsTheSceneValue) {
    LoadMechanisms();
    lift->waitTime = 1;
    Use("Lift");
    Seconds(0.9);
    Use("Lift");
    EXPECT_EQ(lift->state, 1);
    Seconds(0.2);
    Use("Lift");
    EXPECT_EQ(lift->state, 0);
}

TEST_F(MechanismsTest, ASwitchWorksItsTargetWhenUsedOrShot) {
    LoadMechanisms();
    Use("GateSwitch");
    EXPECT_EQ(gate->state, 1);
    Seconds(1.6);
    Shoot("GateSwitch", 33.3f);
    EXPECT_EQ(gate->state, 0);
    // The lift's switch rides on the lift's platform: "Action" goes to the lift's own object and
    // does not come back down to the switch.
    auto& counter = world().FindByPath("Lift/Platform/Switch")->AddComponent<ActionCounter>();
    Use("Lift/Platform/Switch");
    EXPECT_EQ(counter.actions, 1); // the use itself
    EXPECT_EQ(lift->state, 1);
    EXPECT_EQ(log().ErrorCount(), 0);
}

TEST_F(MechanismsTest, SwitchesWiredInALoopDoNotRecurse) {
    ASSERT_TRUE(LoadScene(R"({"objects":[
      {"name":"A","components":[{"type":"Activate","GO":{"ref":"B"}},{"type":"ActionCounter"}]},
      {"name":"B","components":[{"type":"Activate","GO":{"ref":"A"}},{"type":"ActionCounter"}]},
      {"name":"Self","components":[{"type":"Activate","GO":{"ref":"Self"}},{"type":"ActionCounter"}]}]})"));
    Frames(1);
    Use("A");
    EXPECT_EQ(world().FindByPath("A")->GetComponent<ActionCounter>()->actions, 2);
    EXPECT_EQ(world().FindByPath("B")->GetComponent<ActionCounter>()->actions, 1);
    Use("Self");
    EXPECT_EQ(world().FindByPath("Self")->GetComponent<ActionCounter>()->actions, 2);
}

// The triangle wave of the platforms against the game clock.
struct WaveCase {
    float dist, speed;
    double clock;
    float offset;
};
class PlatformWave : public ::testing::TestWithParam<WaveCase> {};
TEST_P(PlatformWave, OffsetFollowsTheClock) {
    const WaveCase c = GetParam();
    EXPECT_NEAR(MovePlatforms::Offset(c.clock, c.dist, c.speed), c.offset, 1e-3f);
}
INSTANTIATE_TEST_SUITE_P(Cases, PlatformWave,
                         ::testing::Values(WaveCase{10, 3, 0, 0}, WaveCase{10, 3, 10.0 / 3, 10},
                                           WaveCase{10, 3, 20.0 / 3, 0}, WaveCase{10, 3, 5.0 / 3, 5},
                                           WaveCase{10, 3, 5, 5}, WaveCase{10, 3, 20.0 / 3 + 1, 3},
                                           WaveCase{4, 1, 6, 2}, WaveCase{0, 3, 2, 0},
                                           WaveCase{10, 0, 7, 0}));

TEST_F(MechanismsTest, MovingPlatformsTravelAlongTheirWorldAxisAndKeepTheOtherTwo) {
    ASSERT_TRUE(LoadScene(R"({"objects":[
      {"name":"Across","position":[2,1,3],"components":[{"type":"MovePlatforms"}]},
      {"name":"Up","position":[-4,0.5,7],"components":[{"type":"MovePlatforms","movement":"Vertical","dist":4,"movementSpeed":2}]}]})"));
    SceneObject* across = world().FindByPath("Across");
    SceneObject* up = world().FindByPath("Up");
    const float dt = 1.0f / 60.0f;
    // Frames until the clock reads about t; the platforms follow the clock, not their start.
    auto at = [&](double t) {
        while (world().time().time + 1e-9 < t)
            Frames(1, dt);
    };
    at(1.0);
    EXPECT_NEAR(across->Position().x, 2 + MovePlatforms::Offset(world().time().time, 10, 3), 1e-4f);
    at(10.0 / 3);
    EXPECT_NEAR(across->Position().x, 12, 0.06f);
    EXPECT_NEAR(up->Position().y, 0.5f + 4 - 2 * (10.0f / 3 - 2), 0.05f); // 2 s up, then coming down
    at(20.0 / 3);
    EXPECT_NEAR(across->Position().x, 2, 0.06f);
    for (const SceneObject* o : {across, up}) {
        EXPECT_FLOAT_EQ(o->GetComponent<MovePlatforms>()->startPos, o == across ? 2.0f : 0.5f);
    }
    EXPECT_FLOAT_EQ(across->Position().y, 1);
    EXPECT_FLOAT_EQ(across->Position().z, 3);
    EXPECT_FLOAT_EQ(up->Position().x, -4);
    EXPECT_FLOAT_EQ(up->Position().z, 7);
    // Frozen with game time.
    world().time().timeScale = 0;
    const Vec3 frozen = across->Position();
    Frames(30);
    EXPECT_EQ(across->Position(), frozen);
}

// A thin platform flush with the ground, spanning x 4..8 at z -2..2, moving along x, with a
// riding volume on it. The player walks on and off without leaving the ground.
constexpr const char* kRide =
    R"({"name":"Ride","position":[6,0.01,0],"components":[{"type":"MovePlatforms","dist":6,"movementSpeed":0}],
  "children":[
    {"name":"Top","scale":[4,0.02,4],"components":[{"type":"BoxCollider"},{"type":"MeshRenderer"}]},
    {"name":"Volume","position":[0,1,0],"components":[{"type":"BoxCollider","isTrigger":true,"size":[3.6,2,3.6]},
      {"type":"PlatformParent","platform":{"ref":"Ride"}}]}]})";

class RideTest : public MechanismsTest {
protected:
    void SetUp() override {
        MechanismsTest::SetUp();
        Level(kRide);
        platform = world().FindByPath("Ride");
        move = platform->GetComponent<MovePlatforms>();
        ride = world().FindByPath("Ride/Volume")->GetComponent<PlatformParent>();
    }
    // Strafes right until the player's x passes `x`.
    void StrafeTo(float x) {
        pad.h = 1;
        for (int i = 0; i < 600 && player->Position().x < x; ++i)
            Frames(1);
        pad.h = 0;
        Frames(2);
    }
    // How far the player and the platform move along x while the platform runs for `seconds`.
    std::pair<float, float> RunPlatform(float speed, double seconds) {
        move->movementSpeed = speed;
        Frames(1); // the phase jump to the clock's point of the wave
        const float p0 = platform->Position().x, x0 = player->Position().x;
        Seconds(seconds);
        move->movementSpeed = 0;
        return {player->Position().x - x0, platform->Position().x - p0};
    }
    SceneObject* platform = nullptr;
    MovePlatforms* move = nullptr;
    PlatformParent* ride = nullptr;
};

TEST_F(RideTest, APlayerWhoWalksOnRidesUntilTheFirstJump) {
    SpawnPlayer({0, 0, 0});
    StrafeTo(6);
    ASSERT_EQ(ride->player.get(), player);
    EXPECT_EQ(ride->cc.get(), cc);
    EXPECT_EQ(player->Parent(), platform);
    const auto [rider, deck] = RunPlatform(1, 0.5);
    EXPECT_GT(std::abs(deck), 0.3f);
    EXPECT_NEAR(rider, deck, 0.02f);
    // The first airborne frame ends the ride where the player is.
    Tap("Jump");
    Frames(2);
    EXPECT_EQ(player->Parent(), nullptr);
    EXPECT_EQ(ride->player.get(), nullptr);
    EXPECT_EQ(ride->cc.get(), nullptr);
    Frames(60); // landed inside the volume again: no new entry, no new ride
    EXPECT_EQ(player->Parent(), nullptr);
}

TEST_F(RideTest, ARiderWhoWalksOffOntoTheGroundKeepsMovingWithThePlatform) {
    SpawnPlayer({0, 0, 0});
    StrafeTo(6);
    ASSERT_EQ(player->Parent(), platform);
    StrafeTo(10); // off the far edge, on the ground
    EXPECT_TRUE(cc->isGrounded());
    ASSERT_EQ(player->Parent(), platform);
    const auto [rider, deck] = RunPlatform(1, 0.5);
    EXPECT_GT(std::abs(deck), 0.3f);
    EXPECT_NEAR(rider, deck, 0.02f);
}

TEST_F(RideTest, APlayerEnteringAirborneIsLetGoInTheSameFrame) {
    SpawnPlayer({0, 0, -6});
    player->SetPosition({6, 3.5f, 0}); // falls into the volume from above
    for (int i = 0; i < 90; ++i) {
        Frames(1);
        ASSERT_EQ(player->Parent(), nullptr) << "frame " << i;
    }
    EXPECT_TRUE(cc->isGrounded());
    EXPECT_EQ(ride->player.get(), nullptr);
    EXPECT_EQ(ride->RunningRoutines(), 0);
}

// A medic pack ahead of the player, and a crate dropped into another one.
constexpr const char* kPacks = R"(
  {"name":"Pack","position":[0,0.5,3],"components":[{"type":"BoxCollider","isTrigger":true},
    {"type":"Medic","sound":"generated/sounds/pickup.wav"}]},
  {"name":"Pack2","position":[6,0.5,3],"components":[{"type":"BoxCollider","isTrigger":true},{"type":"Medic"}]},
  {"name":"Crate","position":[6,3,3],"components":[{"type":"BoxCollider","size":[0.4,0.4,0.4]},{"type":"Rigidbody"}]})";

TEST_F(MechanismsTest, AMedicPackHealsThePlayerSoundsAtItsPlaceAndGoes) {
    Level(kPacks);
    SpawnPlayer({0, 0, 0});
    health->hitPoints = 20;
    audio()->ClearPlays();
    pad.v = 1;
    for (int i = 0; i < 120 && world().FindByPath("Pack"); ++i)
        Frames(1);
    pad.v = 0;
    EXPECT_EQ(world().FindByPath("Pack"), nullptr);
    EXPECT_FLOAT_EQ(health->hitPoints, 70);
    ASSERT_FALSE(audio()->Plays().empty());
    const AudioPlay& p = audio()->Plays().back();
    EXPECT_NE(p.clip.find("pickup"), std::string::npos);
    EXPECT_FLOAT_EQ(p.volume, 0.3f);
    EXPECT_TRUE(p.spatial);
    EXPECT_NEAR(p.position.z, 3, 1e-4f);
    // The crate fell through the second pack's volume and it stays.
    Frames(60);
    EXPECT_NE(world().FindByPath("Pack2"), nullptr);
    EXPECT_LT(world().FindByPath("Crate")->Position().y, 1.0f);
}

TEST_F(MechanismsTest, AMedicPackWithNoHealthToReachIsStillTaken) {
    Level(
        R"({"name":"Pack","position":[0,1,0],"components":[{"type":"BoxCollider","isTrigger":true},{"type":"Medic"}]},
             {"name":"Dummy","tag":"Player","position":[0,4,0],"components":[{"type":"SphereCollider","radius":0.3},{"type":"Rigidbody"}]})");
    for (int i = 0; i < 90 && world().FindByPath("Pack"); ++i)
        Frames(1);
    EXPECT_EQ(world().FindByPath("Pack"), nullptr);
    EXPECT_EQ(log().ErrorCount(), 0);
}

} // namespace
} // namespace nf::testing
