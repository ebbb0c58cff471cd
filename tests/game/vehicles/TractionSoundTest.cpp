// Traction help on a real rigid body given a velocity and a rate of turn, and the engine sound
// against a drivetrain whose values are set by hand (switched off, so the model does not write
// them).

#include "engine/audio/AudioSource.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Drivetrain.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/VehicleWheel.h"
#include "game/vehicles/SoundController.h"
#include "game/vehicles/TractionHelper.h"
#include "tests/game/GameFixture.h"

#include <cmath>

namespace nf::testing {
namespace {

// Checks two vehicle helpers on a bare object, without the jeep template. Traction builds a box
// body with two front wheels, sets velocity, turn rate and steering by hand and calls the helper's
// Update() directly, then reads the wheels' grip. EngineSound puts a sound controller beside a
// disabled drivetrain, writes engine speed and throttle into it and reads pitch and volume after
// one frame. Both set-ups run a frame at the end, so the components have started before a test
// changes their inputs.
class Traction : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        SceneObject& car = world().CreateObject("Car");
        car.SetPosition({0, 50, 0});
        car.AddComponent<BoxCollider>().size = {2, 1, 4};
        body = &car.AddComponent<Rigidbody>();
        // Without gravity and angular drag, nothing but Run() is meant to shape the motion under
        // test.
        body->useGravity = false;
        body->angularDrag = 0;
        for (const char* n : {"FL", "FR"}) {
            auto& w = world().CreateObject(n, &car).AddComponent<VehicleWheel>();
            // Set before the first frame, because the helper remembers the starting grip as its
            // base; the cases expect `oldGrip` to be this 1.5.
            w.grip = 1.5f;
            wheels.push_back(&w);
        }
        helper = &car.AddComponent<TractionHelper>();
        helper->front = {MakeRef(wheels[0]), MakeRef(wheels[1])};
        Frames(1);
    }
    // The per-frame step with the body heading +z, moving at `v` and turning at `yaw` rad/s,
    // wheels steered `steer`. Called by hand: a frame would turn the body first.
    void Run(Vec3 v, float yaw, float steer) {
        for (VehicleWheel* w : wheels)
            w->steering = steer;
        // Velocity, turn rate and steering must all be in place before Update(), which works out
        // drift angle and grip from them in one go.
        body->SetVelocity(v);
        body->SetAngularVelocity({0, yaw, 0});
        helper->Update();
    }
    Rigidbody* body = nullptr;
    TractionHelper* helper = nullptr;
    std::vector<VehicleWheel*> wheels;
};

// `share` is the part of the base grip that should be left: 0.8 means 1.5 * 0.8 = 1.2.
struct GripCase {
    const char* what;
    Vec3 velocity;
    float yaw, steer, share;
};
class TractionGrip : public Traction, public ::testing::WithParamInterface<GripCase> {};

// Grip drops only when the car drifts and the wheels are steered against it, by a tenth for each
// rad/s of turn in either direction. At 2 rad/s the share is 1 - 2 / 10 = 0.8, at 10 it is 0, and
// at -14 it stays 0 instead of going negative. Standing still, straight wheels or steering with
// the drift leave the full grip.
TEST_P(TractionGrip, FrontGripFollowsDriftSteeringAndYaw) {
    const GripCase c = GetParam();
    EXPECT_FLOAT_EQ(helper->oldGrip, 1.5f);
    Run(c.velocity, c.yaw, c.steer);
    for (VehicleWheel* w : wheels)
        EXPECT_NEAR(w->grip, 1.5f * c.share, 1e-4f) << c.what;
}

// Moving toward +x while heading +z is a drift angle below 0; steering right (+) is then the
// opposite side.
INSTANTIATE_TEST_SUITE_P(
    Cases, TractionGrip,
    ::testing::Values(GripCase{"straight, steered right", {0, 0, 10}, 2, 25, 1},
                      GripCase{"straight, steered left", {0, 0, 10}, 2, -25, 1},
                      GripCase{"standing", {0, 0, 0}, 2, 25, 1},
                      GripCase{"drifting, steered against, 2 rad/s", {4, 0, 8}, 2, 20, 0.8f},
                      GripCase{"drifting, steered against, 10 rad/s", {4, 0, 8}, 10, 20, 0},
                      GripCase{"drifting, steered against, 14 rad/s", {4, 0, 8}, -14, 20, 0},
                      GripCase{"drifting, steered with it", {4, 0, 8}, 2, -20, 1},
                      GripCase{"other side, steered against", {-4, 0, 8}, 2, -20, 0.8f},
                      GripCase{"drifting, wheels straight", {4, 0, 8}, 2, 0, 1}));

TEST_F(Traction, TheBaseGripComesBackAtOnce) {
    Run({4, 0, 8}, 5, 20);
    EXPECT_NEAR(wheels[0]->grip, 0.75f, 1e-4f);
    // Turn rate and steering stay as they were; only the sideways motion is gone. One Update()
    // must bring back the full 1.5 from 0.75, with no easing over several frames.
    Run({0, 0, 8}, 5, 20);
    EXPECT_FLOAT_EQ(wheels[0]->grip, 1.5f);
    EXPECT_NEAR(helper->angle, 0, 1e-3f);
}

TEST_F(Traction, DriftAngleIsTheSignedAngleInTheBodysPlane) {
    Run({5, 3, 5}, 0, 0); // the climb is not part of the drift
    // Equal parts of +x and +z are 45 degrees, 0.785 rad, and drifting toward +x makes it
    // negative.
    EXPECT_NEAR(helper->angle, -0.7853982f, 1e-3f);
    EXPECT_NEAR(helper->angularVelo, 0, 1e-4f);
}

class EngineSound : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        SceneObject& car = world().CreateObject("Car");
        drive = &car.AddComponent<Drivetrain>();
        // Only the component is off; its values can still be written by the test and read by the
        // sound controller.
        drive->SetEnabled(false);
        sound = &car.AddComponent<SoundController>();
        // Both clips have to be there before the frame below, in which the controller sets up its
        // two sources with them.
        sound->engine = Load<AudioClip>("generated/sounds/engine_loop.wav");
        sound->skid = Load<AudioClip>("generated/sounds/skid_loop.wav");
        Frames(1);
    }
    Drivetrain* drive = nullptr;
    SoundController* sound = nullptr;
};

TEST_F(EngineSound, TwoLoopingPositionalAudioChildrenStartSilent) {
    int children = 0;
    for (SceneObject* c : sound->object().Children()) {
        EXPECT_EQ(c->name, "audio");
        // No offset from the car, so the positional sound comes from the vehicle itself.
        EXPECT_EQ(c->LocalPosition(), Vec3(0));
        AudioSource* s = c->GetComponent<AudioSource>();
        ASSERT_NE(s, nullptr);
        EXPECT_TRUE(s->loop);
        EXPECT_GE(s->spatialBlend, 1.0f);
        EXPECT_TRUE(s->IsPlaying());
        ++children;
    }
    EXPECT_EQ(children, 2);
    EXPECT_EQ(sound->engineSource->clip.get(), sound->engine.get());
    EXPECT_EQ(sound->skidSource->clip.get(), sound->skid.get());
    // The skid loop is already playing, so silence has to come from its volume.
    EXPECT_EQ(sound->skidSource->volume, 0);
}

// `rpmShare` is a part of the drivetrain's maxRPM, while `pitch` and `volume` are the expected
// values of the engine source.
struct SoundCase {
    bool playerIn;
    float rpmShare, throttle, pitch, volume;
};
class EngineSoundRule : public EngineSound, public ::testing::WithParamInterface<SoundCase> {};

// Pitch runs evenly from 0.5 to 1.8 with the engine speed and volume from 0.4 to 1 with the
// throttle. Halfway that is 0.5 + 1.3 * 0.5 = 1.15 and 0.4 + 0.6 * 0.5 = 0.7. With nobody in, both
// are 0 even at full speed and throttle.
TEST_P(EngineSoundRule, PitchFollowsEngineSpeedAndVolumeTheThrottle) {
    const SoundCase c = GetParam();
    sound->playerIn = c.playerIn;
    drive->rpm = drive->maxRPM * c.rpmShare;
    drive->throttle = c.throttle;
    // A single frame must reach the target values, so they are not smoothed over time.
    Frames(1);
    EXPECT_NEAR(sound->engineSource->pitch, c.pitch, 1e-4f);
    EXPECT_NEAR(sound->engineSource->volume, c.volume, 1e-4f);
    EXPECT_EQ(sound->skidSource->volume, 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, EngineSoundRule,
                         ::testing::Values(SoundCase{true, 0, 0, 0.5f, 0.4f}, // idle
                                           SoundCase{true, 1, 1, 1.8f, 1},    // the top
                                           SoundCase{true, 0.5f, 0.5f, 1.15f, 0.7f},
                                           SoundCase{false, 1, 1, 0, 0})); // nobody in

TEST_F(EngineSound, ADrivetrainWithoutASpeedLimitSoundsAtIdlePitch) {
    sound->playerIn = true;
    // There is no share to take of a limit of 0: 3000 / 0 would be infinite. The engine must count
    // as idling, at pitch 0.5.
    drive->maxRPM = 0;
    drive->rpm = 3000;
    Frames(1);
    EXPECT_FLOAT_EQ(sound->engineSource->pitch, 0.5f);
}

} // namespace
} // namespace nf::testing
