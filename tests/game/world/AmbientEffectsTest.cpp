// Impact and drop sounds on real collisions, the light fade, the billboard, the empty marker
// and the caustics frames on a shared material.

#include "engine/audio/AudioSource.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "game/world/Billboard.h"
#include "game/world/CausticsProjector.h"
#include "game/world/Destroyer.h"
#include "game/world/FadeLight.h"
#include "game/world/HitSounds.h"
#include "tests/game/GameFixture.h"

#include <cmath>
#include <string>

namespace nf::testing {
namespace {

// Shared base for the tests below. They load small scenes from JSON text, step the world by frames
// and read the results from components or from the audio service's list of plays.
class AmbientEffectsTest : public GameFixture {
protected:
    const std::vector<AudioPlay>& Plays() { return AudioService::Of(world()).Plays(); }
};

// A ball given a speed straight down onto a floor 1 unit below; the impact sound scales with
// the body's speed at the touch.
struct HitCase {
    // `speed` is downwards, in units per second; `volume` is only compared when `sounds` is true.
    float speed;
    bool sounds;
    float volume;
};
class HitSoundsTest : public AmbientEffectsTest, public ::testing::WithParamInterface<HitCase> {};

// The body's speed reaches the sound through `vel`, which HitSounds sets on a collision, so both
// `vel` and the recorded play are checked.
TEST_P(HitSoundsTest, VolumeIsSpeedOverTenAboveOne) {
    const HitCase c = GetParam();
    // Gravity is off for the scene and for the ball, so it meets the floor at about the speed it
    // was given. Its underside starts 0.55 above the floor, which the slowest case, 0.8, covers in
    // about 0.69 s.
    ASSERT_TRUE(LoadScene(R"({"settings":{"gravity":[0,0,0]},"objects":[
      {"name":"Floor","position":[0,-0.5,0],"scale":[10,1,10],"components":[{"type":"BoxCollider"}]},
      {"name":"Ball","position":[0,0.8,0],"components":[{"type":"SphereCollider","radius":0.25},
        {"type":"Rigidbody","useGravity":false},{"type":"AudioSource","playOnAwake":false,"clip":"generated/sounds/impact_metal.wav"},
        {"type":"HitSounds","aSource":{"ref":"Ball","component":"AudioSource"},"rb":{"ref":"Ball","component":"Rigidbody"}}]}]})"));
    SceneObject* ball = world().FindByPath("Ball");
    ball->GetComponent<Rigidbody>()->SetVelocity({0, -c.speed, 0});
    // Drops whatever was recorded while loading, so that the count below is of impact sounds
    // alone.
    AudioService::Of(world()).ClearPlays();
    auto* hit = ball->GetComponent<HitSounds>();
    // `vel` is 1 until a collision changes it, so 1 means "not yet" here and a case with a speed
    // of exactly 1 could not be told apart. Stopping at the first change reads the first touch,
    // before a bounce can replace it.
    for (int i = 0; i < 120 && hit->vel == 1; ++i)
        Frames(1);
    ASSERT_NE(hit->vel, 1) << "no collision";
    if (c.sounds)
        EXPECT_NEAR(hit->vel, c.speed, 0.05f * c.speed);
    else
        EXPECT_LE(hit->vel, 1);
    // A fatal check, because the volume check below indexes the first play.
    ASSERT_EQ(Plays().size(), c.sounds ? 1u : 0u);
    if (c.sounds) {
        // 5 / 10 gives 0.5 and 10 / 10 gives 1. The tolerance is relative, since the speed comes
        // out of the physics step.
        EXPECT_NEAR(Plays()[0].volume, c.volume, 0.05f * c.volume);
    }
}
INSTANTIATE_TEST_SUITE_P(Speeds, HitSoundsTest,
                         ::testing::Values(HitCase{0.8f, false, 0}, HitCase{5, true, 0.5f},
                                           HitCase{10, true, 1}));

// Gun and Quiet both fall onto the same floor, but Quiet has no `sound` list. Its collisions must
// add nothing, so a play whose source is not Gun fails.
TEST_F(AmbientEffectsTest, DropSoundPlaysARandomPickAtSevenTenthsOnEveryCollision) {
    ASSERT_TRUE(LoadScene(R"({"objects":[
      {"name":"Floor","position":[0,-0.5,0],"scale":[10,1,10],"components":[{"type":"BoxCollider"}]},
      {"name":"Gun","position":[0,1,0],"components":[{"type":"BoxCollider","size":[0.6,0.2,0.2]},{"type":"Rigidbody"},
        {"type":"AudioSource","playOnAwake":false},
        {"type":"DropSound","sound":["generated/sounds/weapon_drop_1.wav","generated/sounds/weapon_drop_2.wav"],
         "aSource":{"ref":"Gun","component":"AudioSource"}}]},
      {"name":"Quiet","position":[3,1,0],"components":[{"type":"BoxCollider","size":[0.3,0.3,0.3]},{"type":"Rigidbody"},
        {"type":"AudioSource","playOnAwake":false},{"type":"DropSound","aSource":{"ref":"Quiet","component":"AudioSource"}}]}]})"));
    AudioService::Of(world()).ClearPlays();
    Seconds(1.5);
    // Without this the loop below would pass on an empty list.
    ASSERT_FALSE(Plays().empty());
    for (const AudioPlay& p : Plays()) {
        EXPECT_NE(p.source.find("Gun"), std::string::npos) << "an empty list plays nothing";
        // The pick is random, so either clip is accepted; only the common part of the names is
        // compared.
        EXPECT_NE(p.clip.find("weapon_drop_"), std::string::npos);
        EXPECT_FLOAT_EQ(p.volume, 0.7f);
    }
}

// fadeTime and delay against the frame at which the light reaches 0.
struct FadeCase {
    // The sign of `fadeTime` is ignored and 0 counts as 1 second, so `darkAfter` is the delay plus
    // that time: {1, 0.5} gives 1.5 and {-2, 0} gives 2.
    float fadeTime, delay;
    double darkAfter; // seconds from start
};
class FadeLightTest : public AmbientEffectsTest, public ::testing::WithParamInterface<FadeCase> {};

TEST_P(FadeLightTest, FadesOverTheUnsignedTimeAfterTheDelay) {
    const FadeCase c = GetParam();
    ASSERT_TRUE(LoadScene(R"({"objects":[{"name":"Flash","components":[{"component":"Light","intensity":3},
      {"type":"FadeLight","fadeTime":)" +
                          std::to_string(c.fadeTime) + R"(,"delay":)" + std::to_string(c.delay) + "}]}]}"));
    auto* light = world().FindByPath("Flash")->GetComponent<Light>();
    Frames(1); // start
    // Measured after the start frame, because the fade and its delay count from there.
    const double t0 = world().time().time;
    double dark = -1, firstDim = -1;
    // Gives up after 240 frames, about 4 s, while the longest case takes 2. If the light never
    // goes dark, `dark` stays -1 and the check below fails.
    for (int i = 0; i < 60 * 4 && dark < 0; ++i) {
        Frames(1);
        const double t = world().time().time - t0;
        if (firstDim < 0 && light->intensity < 3) firstDim = t;
        if (light->intensity <= 0) dark = t;
    }
    EXPECT_NEAR(dark, c.darkAfter, 2.5 / 60);
    EXPECT_NEAR(firstDim, c.delay, 2.5 / 60); // nothing moves before the delay ran out
    const float speed = world().FindByPath("Flash")->GetComponent<FadeLight>()->fadeSpeed;
    // The speed is the starting intensity over the time: 3 / 2 = 1.5 for a time of -2, 3 / 1 = 3
    // for 0, and 3 / 0.5 = 6 for 0.5.
    EXPECT_FLOAT_EQ(speed, 3 / (c.fadeTime == 0 ? 1 : std::abs(c.fadeTime)));
    // The intensity is not clamped at 0. One frame takes off speed / 60, so at speed 6 it may end
    // as low as about -0.1.
    EXPECT_GT(light->intensity, -speed / 60 - 1e-5f); // the last step only just below 0
    const float after = light->intensity;
    Frames(10);
    EXPECT_EQ(light->intensity, after); // done
}
INSTANTIATE_TEST_SUITE_P(Times, FadeLightTest,
                         ::testing::Values(FadeCase{-2, 0, 2}, FadeCase{0, 0, 1}, FadeCase{1, 0.5f, 1.5},
                                           FadeCase{0.5f, 0, 0.5}));

// Only the component goes: the object must still be found by its path.
TEST_F(AmbientEffectsTest, FadeLightWithoutALightRemovesItself) {
    ASSERT_TRUE(
        LoadScene(R"({"objects":[{"name":"Nothing","components":[{"type":"FadeLight","fadeTime":1}]}]})"));
    Frames(3);
    EXPECT_EQ(world().FindByPath("Nothing")->GetComponent<FadeLight>(), nullptr);
    EXPECT_EQ(log().ErrorCount(), 0);
}

TEST_F(AmbientEffectsTest, TheShippedExplosionsFlashFadesOutBeforeItGoes) {
    SceneObject* e = Spawn("templates/world/explosion.json", {0, 0.2f, 0});
    ASSERT_NE(e, nullptr);
    // The explosion may remove itself during the loop. The Ref turns false when that happens,
    // whereas the plain `light` pointer would be left dangling.
    Ref<SceneObject> flash = MakeRef(e->Child("Flash"));
    ASSERT_TRUE(flash);
    Light* light = flash->GetComponent<Light>();
    ASSERT_NE(light, nullptr);
    const float full = light->intensity;
    Frames(2);
    float last = light->intensity;
    EXPECT_LT(last, full);
    int dimmer = 0;
    for (int i = 0; i < 30 && flash; ++i) {
        Frames(1);
        // Checked again after the frame, before `light` is read, since that frame may have
        // destroyed the flash.
        if (!flash) break;
        dimmer += light->intensity < last;
        last = light->intensity;
    }
    EXPECT_GE(dimmer, 8); // about 0.25 s of frames, each darker than the one before
    EXPECT_LT(last, 0.2f * full);
}

// The scene does have a main camera, off to the side. A billboard that fell back to it would turn,
// so an unchanged rotation shows that it doesn't.
TEST_F(AmbientEffectsTest, ABillboardWithNoCameraKeepsItsOrientationAndDestroyerDoesNothing) {
    ASSERT_TRUE(LoadScene(R"({"objects":[
      {"name":"Cam","tag":"MainCamera","position":[10,2,0],"components":[{"type":"Camera"}]},
      {"name":"Sign","rotation":[0,30,0],"components":[{"type":"Billboard"},{"type":"Destroyer"}]}]})"));
    const Quat before = world().FindByPath("Sign")->Rotation();
    Frames(30);
    const Quat after = world().FindByPath("Sign")->Rotation();
    // A quaternion and its negative are the same rotation, so the absolute value of the dot
    // product is compared with 1.
    EXPECT_NEAR(std::abs(glm::dot(before, after)), 1, 1e-6f);
    EXPECT_NE(world().FindByPath("Sign")->GetComponent<Destroyer>(), nullptr);
}

// Builds the pool and a floor that name the same material file. With `frames` 0 the texture list
// is empty, which the orientation test uses.
std::string CausticsScene(int frames, int fps) {
    std::string list;
    for (int i = 0; i < frames; ++i) {
        char name[64];
        // A comma goes before each entry but the first, because JSON allows none at the end of a
        // list.
        std::snprintf(name, sizeof name, "%s\"generated/textures/caustics_%02d.png\"", i ? "," : "", i);
        list += name;
    }
    return R"({"objects":[
      {"name":"Pool","components":[{"type":"MeshRenderer","material":"materials/water_caustics.json"},
        {"type":"CausticsProjector","FramesPerSecond":)" +
           std::to_string(fps) + R"(,"causticsTextures":[)" + list + R"(]}]},
      {"name":"Floor","components":[{"type":"MeshRenderer","material":"materials/water_caustics.json"}]}]})";
}

TEST_F(AmbientEffectsTest, CausticsCycleSixteenFramesAtThirtyPerSecondOnTheSharedMaterial) {
    ASSERT_TRUE(LoadScene(CausticsScene(16, 30)));
    auto* pool = world().FindByPath("Pool")->GetComponent<MeshRenderer>();
    auto* floor = world().FindByPath("Floor")->GetComponent<MeshRenderer>();
    // Four steps to each caustics frame, so the boundaries between frames are tested as well as
    // the order.
    const float dt = 1.0f / 120.0f;
    auto frameShown = [&]() {
        const std::string& name = pool->SharedMaterial()->GetTexture("_EmissionMap")->name;
        // The 9 skips the length of "caustics_"; atoi then reads the digits and stops at the first
        // character that isn't one.
        return std::atoi(name.c_str() + name.find("caustics_") + 9);
    };
    // Each frame shows whole(clock x 30) mod 16: frame 0 through the first 1/30 s, and again
    // from 16/30 s.
    int zeros = 0;
    // 150 steps are 1.25 s and one cycle is 16 / 30, about 0.53 s, so the sequence wraps twice.
    for (int i = 0; i < 150; ++i) {
        Frames(1, dt);
        const double t = world().time().time;
        // The 1e-9 keeps a time that rounding left just under a boundary from being floored to the
        // frame before.
        EXPECT_EQ(frameShown(), int(std::floor(t * 30 + 1e-9)) % 16) << t;
        if (t < 1.0 / 30 - 1e-9) {
            EXPECT_EQ(frameShown(), 0) << t;
            ++zeros;
        }
    }
    EXPECT_EQ(zeros, 3);                                        // 1/120, 2/120, 3/120
    EXPECT_EQ(floor->SharedMaterial(), pool->SharedMaterial()); // one material, one frame for all
    // Probes just beside the boundaries: at 16 / 30 s the index wraps to 0, and at 1 / 30 s it
    // goes from 0 to 1.
    EXPECT_EQ(CausticsProjector::FrameAt(16.0 / 30 + 1e-6, 30, 16), 0u);
    EXPECT_EQ(CausticsProjector::FrameAt(1.0 / 30 - 1e-6, 30, 16), 0u);
    EXPECT_EQ(CausticsProjector::FrameAt(1.0 / 30 + 1e-6, 30, 16), 1u);
}

TEST_F(AmbientEffectsTest, CausticsLightOrientationIsARotationAlongTheFixedAxes) {
    ASSERT_TRUE(LoadScene(CausticsScene(0, 30)));
    Frames(2);
    auto m = world().FindByPath("Pool")->GetComponent<MeshRenderer>()->SharedMaterial();
    ASSERT_TRUE(m->HasProperty("_CausticsLightOrientation"));
    const Mat4 o = m->GetMatrix("_CausticsLightOrientation");
    const Vec3 forward = Normalized(Vec3(10, 10, 5));
    // glm matrices are stored by column, so o[0], o[1] and o[2] are the x, y and z axes and o[3]
    // is the translation.
    const Vec3 z(o[2]), y(o[1]), x(o[0]);
    EXPECT_NEAR(Length(z - forward), 0, 1e-5f);
    EXPECT_NEAR(glm::dot(y, forward), 0, 1e-5f);
    // The cross product is normal to the plane of forward and the hint, so a dot product of 0 puts
    // y in that plane.
    EXPECT_NEAR(glm::dot(glm::cross(forward, Normalized(Vec3(5, 10, 10))), y), 0,
                1e-5f); // up in the plane of the hint
    // Two opposite directions satisfy the checks above; this one picks the up axis on the hint's
    // side.
    EXPECT_GT(glm::dot(y, Vec3(5, 10, 10)), 0);
    EXPECT_NEAR(Length(x), 1, 1e-5f);
    EXPECT_EQ(Vec3(o[3]), Vec3(0)); // no translation
    // An empty list leaves the emission map as it was.
    EXPECT_EQ(m->GetTexture("_EmissionMap"), nullptr);
}

} // namespace
} // namespace nf::testing
