// Footsteps: the gait by body speed and its boundaries, the surface by tag, the spacing of the
// steps, silence while prone, swimming or off the ground, the landing sound of the last
// touched surface, and the shove of light loose bodies. A hand-built body moves at exact
// speeds; the player template checks the same as shipped.
#include "game/player/FootSteps.h"
#include "engine/audio/AudioService.h"
#include "engine/audio/AudioSource.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "tests/game/player/PlayerFixture.h"

#include <cmath>

namespace nf::testing {
namespace {

// Moves its object's character mover at a fixed velocity every frame; the downward part keeps
// it pressed onto the floor, which stops it, so the body's speed is the horizontal part.
class Walker : public Component {
public:
    Vec3 velocity{0, -1, 0};
    void Update() override {
        // With frames of 1/64 s a velocity of 9 asks for a move of 0.140625, which a float holds
        // exactly, so the Gait rows at 0.5, 5 and 9 sit right on their boundaries and not a
        // rounding error beside them.
        if (auto* cc = object().GetComponent<CharacterController>()) cc->Move(velocity * time().deltaTime);
    }
};

// The JSON list of a surface's four clips, numbered from 1, with a comma before each entry but the
// first.
std::string Clips(const char* surface) {
    std::string out = "[";
    for (int v = 1; v <= 4; ++v)
        out += std::string(v > 1 ? "," : "") + "\"generated/sounds/footstep_" + surface + "_" +
               std::to_string(v) + ".wav\"";
    return out + "]";
}

// A floor with the given tag (top at y = 0) and a body standing on it with footsteps and no
// controller.
std::string BodyScene(const std::string& floorTag, const std::string& extra = "") {
    // `extra` is spliced into the objects array straight after Body, so it has to be empty or
    // start with a comma. The floor reaches 30 units to each side of the origin, which limits how
    // far a test may walk.
    return R"({"objects":[{"name":"Floor","tag":")" + floorTag +
           R"(","position":[0,-0.5,0],"scale":[60,1,60],"components":[{"type":"BoxCollider"}]},)"
           R"({"name":"Body","position":[0,1.1,0],"components":[)"
           R"({"type":"CharacterController","height":2,"radius":0.4},{"type":"AudioSource","playOnAwake":false},)"
           R"({"type":"FootSteps","concrete":)" +
           Clips("concrete") + R"(,"grass":)" + Clips("grass") + R"(,"wood":)" + Clips("wood") +
           R"(,"dirt":)" + Clips("dirt") + R"(,"metal":)" + Clips("metal") +
           R"(,"soundsGO":{"ref":"Body","component":"AudioSource"},"cc":{"ref":"Body","component":"CharacterController"}}]})" +
           extra + "]}";
}

// LoadBody fills `body`, `steps` and `walker`, which point into the scene it loaded. Tests that
// spawn the player template instead leave them null and use the fixture's own player pointers.
class FootStepsTest : public PlayerFixture {
protected:
    void SetUp() override {
        PlayerFixture::SetUp();
        TypeRegistry::Get().Add<Walker>("Walker");
    }
    void LoadBody(const std::string& floorTag, const std::string& extra = "") {
        ASSERT_TRUE(LoadScene(BodyScene(floorTag, extra)));
        body = world().Find("Body");
        steps = body->GetComponent<FootSteps>();
        walker = &body->AddComponent<Walker>();
        // The walker starts with a velocity of 1 unit/s straight down. The body hangs about 0.1
        // above the floor, and 20 frames of 1/64 s allow a drop of 0.31, so it is in contact
        // before a test begins.
        Frames(20, kDt); // settle
        // Sounds made while settling must not count, so the log is emptied last.
        AudioService::Of(world()).ClearPlays();
    }
    // The recorded footstep plays in the order they happened. The scene lists its clips with a
    // directory, but the match needs the recorded name to begin at "footstep_". The const_cast
    // lets this const method reach world().
    std::vector<AudioPlay> StepPlays() const {
        std::vector<AudioPlay> out;
        for (const AudioPlay& p : AudioService::Of(const_cast<FootStepsTest*>(this)->world()).Plays())
            if (p.clip.rfind("footstep_", 0) == 0) out.push_back(p);
        return out;
    }

    // Binary fractions: the mover's speed comes out exact.
    static constexpr float kDt = 1.0f / 64;
    SceneObject* body = nullptr;
    FootSteps* steps = nullptr;
    Walker* walker = nullptr;
};

// ---- gait and surface --------------------------------------------------------------------------

struct GaitCase {
    const char* name;
    const char* tag;
    float speed;
    const char* clips; // expected clip prefix, or nullptr for silence
    float volume;
    // Zero in the silent rows, which return before it is used.
    float every; // s between steps
};

class Gait : public FootStepsTest, public ::testing::WithParamInterface<GaitCase> {};

TEST_P(Gait, SurfaceAndGaitFromTagAndBodySpeed) {
    const GaitCase& c = GetParam();
    LoadBody(c.tag);
    walker->velocity = {c.speed, -1, 0};
    // Three seconds at the fastest row's 10 units/s cover 30 units, just the distance from the
    // centre to the floor's edge. A faster row or a longer run needs a wider floor.
    Frames(64 * 3, kDt);
    const std::vector<AudioPlay> plays = StepPlays();
    if (!c.clips) {
        // The streamed message is evaluated only when the expectation fails, so front() is not
        // called on an empty list.
        EXPECT_TRUE(plays.empty()) << plays.front().clip;
        return;
    }
    // The fewest steps that fit if each gap takes its longest allowed time: 3 / 0.48125 gives 6
    // for a walk, 3 / 0.28125 gives 10 for a run and 3 / 0.78125 gives 3 for a crouch.
    ASSERT_GE(plays.size(), size_t(3.0f / (c.every + 2 * kDt)));
    for (size_t i = 0; i < plays.size(); ++i) {
        EXPECT_EQ(plays[i].clip.rfind(c.clips, 0), 0u) << plays[i].clip;
        EXPECT_FLOAT_EQ(plays[i].volume, c.volume);
        if (i == 0) continue;
        // The wait ends on the first frame past the step length; the next contact starts the
        // next step.
        const float gap = float(plays[i].frame - plays[i - 1].frame) * kDt;
        // In frames of 1/64 s a wait of 0.45 s is 28.8 frames, so gaps of 29 and 30 pass. A wait
        // of 0.25 s is exactly 16 frames and the upper bound exactly 18, where the 1e-6f keeps
        // rounding from failing a correct gap.
        EXPECT_GE(gap, c.every);
        EXPECT_LE(gap, c.every + 2 * kDt + 1e-6f);
    }
}

// The boundary speeds belong to no gait: 0.5, 5 and 9 are silent, while 0.75 already steps at the
// crouching pace. An untagged floor sounds like concrete, and water has no steps at all.
INSTANTIATE_TEST_SUITE_P(
    Table, Gait,
    ::testing::Values(GaitCase{"GrassWalk", "Grass", 6, "footstep_grass_", 0.2f, 0.45f},
                      GaitCase{"MetalRun", "Metal", 10, "footstep_metal_", 0.3f, 0.25f},
                      GaitCase{"UntaggedCrouch", "Untagged", 4, "footstep_concrete_", 0.1f, 0.75f},
                      GaitCase{"ConcreteRun", "Concrete", 10, "footstep_concrete_", 0.3f, 0.25f},
                      GaitCase{"WoodWalk", "Wood", 6, "footstep_wood_", 0.2f, 0.45f},
                      GaitCase{"DirtCrouch", "Dirt", 4, "footstep_dirt_", 0.1f, 0.75f},
                      GaitCase{"JustAboveHalf", "Grass", 0.75f, "footstep_grass_", 0.1f, 0.75f},
                      GaitCase{"ExactlyFive", "Grass", 5, nullptr, 0, 0},
                      GaitCase{"ExactlyNine", "Grass", 9, nullptr, 0, 0},
                      GaitCase{"ExactlyHalf", "Grass", 0.5f, nullptr, 0, 0},
                      GaitCase{"Slower", "Grass", 0.25f, nullptr, 0, 0},
                      GaitCase{"StandingStill", "Grass", 0, nullptr, 0, 0},
                      GaitCase{"WaterTag", "Water", 6, nullptr, 0, 0}),
    [](const auto& tc) { return std::string(tc.param.name); });

TEST_F(FootStepsTest, AirborneOrAgainstAWallNoStep) {
    LoadBody(
        "Grass",
        R"(,{"name":"Wall","tag":"Metal","position":[2,5,0],"scale":[1,10,10],"components":[{"type":"BoxCollider"}]})");
    // The walker applies no gravity, so with no downward velocity the body stays at height 6. The
    // wall's face is at x = 1.5 and the radius is 0.4, so the body is stopped near x = 1.1, well
    // within the 2.8 units that 30 frames would cover.
    body->SetPosition({0, 6, 0}); // in the air beside the wall
    walker->velocity = {6, 0, 0};
    Frames(30, kDt);
    EXPECT_EQ(steps->curMat, "Metal") << "the wall was touched";
    EXPECT_TRUE(StepPlays().empty());
    EXPECT_TRUE(steps->step);
}

// ---- as shipped ----------------------------------------------------------------------------------

struct ShippedCase {
    const char* name;
    // Compared directly with FPSController's state, so the table's 1 has to equal kCrouching and
    // its 2 kProne.
    int state;
    bool run;
    const char* floorTag;
    const char* clips;
    float volume;
};

class ShippedSteps : public FootStepsTest, public ::testing::WithParamInterface<ShippedCase> {};

TEST_P(ShippedSteps, ThePlayerTemplateStepsByItsSpeeds) {
    const ShippedCase& c = GetParam();
    ASSERT_TRUE(
        LoadScene(std::string(R"({"objects":[{"name":"Ground","tag":")") + c.floorTag +
                  R"(","position":[0,-0.5,0],"scale":[60,1,60],"components":[{"type":"BoxCollider"}]}]})"));
    // Starting at z = -20 leaves 50 units of floor ahead for the run.
    SpawnPlayer({0, 0, -20});
    if (c.state == FPSController::kCrouching) Tap("Crouch");
    if (c.state == FPSController::kProne) Tap("Prone");
    // The change of stance gets half a second before the state is checked and the player starts to
    // move.
    Frames(30);
    ASSERT_EQ(fps->state, c.state);
    if (c.run) {
        pad.held.insert("Run");
        pad.keys.insert("W");
    }
    pad.v = 1;
    // The first frames of movement are run and their sounds dropped, so the plays counted below
    // come from a player already at its pace.
    Frames(20);
    AudioService::Of(world()).ClearPlays();
    Seconds(2);
    const std::vector<AudioPlay> plays = StepPlays();
    if (!c.clips) {
        EXPECT_TRUE(plays.empty());
        return;
    }
    // Even the slowest gait, at up to about 0.78 s a step, fits two steps into the two seconds.
    ASSERT_GE(plays.size(), 2u);
    for (const AudioPlay& p : plays) {
        EXPECT_EQ(p.clip.rfind(c.clips, 0), 0u) << p.clip;
        EXPECT_FLOAT_EQ(p.volume, c.volume);
        EXPECT_EQ(p.source, "Player/Feet");
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, ShippedSteps,
    ::testing::Values(ShippedCase{"WalkOnGrass", 0, false, "Grass", "footstep_grass_", 0.2f},
                      ShippedCase{"RunOnMetal", 0, true, "Metal", "footstep_metal_", 0.3f},
                      ShippedCase{"CrouchOnUntagged", 1, false, "Untagged", "footstep_concrete_", 0.1f},
                      ShippedCase{"Prone", 2, false, "Grass", nullptr, 0}),
    [](const auto& tc) { return std::string(tc.param.name); });

// ---- landing ---------------------------------------------------------------------------------------

struct LandCase {
    const char* floorTag;
    const char* clips;
    // Seconds between the two landing clips; unused in the silent row.
    float gap;
};

class LandingSound : public FootStepsTest, public ::testing::WithParamInterface<LandCase> {};

// A jump of the player template: two clips of the floor's list at 0.5 and 0.4, the surface's
// gap apart. Frames of 1/200 s tell the gaps apart.
TEST_P(LandingSound, TwoClipsOfTheSurfaceAGapApart) {
    const LandCase& c = GetParam();
    // At this rate the gaps of 0.1, 0.11 and 0.12 s are 20, 22 and 24 frames. With one frame of
    // slack they accept 20 to 21, 22 to 23 and 24 to 25, so no gap passes for another. At 60
    // frames a second these ranges would overlap.
    constexpr float dt = 1.0f / 200;
    ASSERT_TRUE(
        LoadScene(std::string(R"({"objects":[{"name":"Ground","tag":")") + c.floorTag +
                  R"(","position":[0,-0.5,0],"scale":[60,1,60],"components":[{"type":"BoxCollider"}]}]})"));
    player = Spawn("templates/player/player.json", {0, 1.02f, 0});
    fps = player->GetComponent<FPSController>();
    Frames(40, dt);
    pad.held.insert("Jump");
    // The log is not cleared after the spawn and Jump stays held for this whole second, so the
    // count of two below also means that neither the settling nor the held key added another
    // landing.
    Frames(200, dt); // up and down again
    std::vector<AudioPlay> land;
    // Footsteps play at 0.1, 0.2 or 0.3, so the volume alone picks out the landing clips. Clip
    // names are not filtered, so the water row fails on a landing clip of any surface.
    for (const AudioPlay& p : AudioService::Of(world()).Plays())
        if (p.volume == 0.5f || p.volume == 0.4f) land.push_back(p);
    if (!c.clips) {
        EXPECT_TRUE(land.empty());
        return;
    }
    ASSERT_EQ(land.size(), 2u);
    EXPECT_EQ(land[0].clip.rfind(c.clips, 0), 0u) << land[0].clip;
    EXPECT_EQ(land[1].clip.rfind(c.clips, 0), 0u) << land[1].clip;
    EXPECT_FLOAT_EQ(land[0].volume, 0.5f);
    EXPECT_FLOAT_EQ(land[1].volume, 0.4f);
    const int frames = int(land[1].frame - land[0].frame);
    // The 1e-3f keeps a quotient that rounds to just above 20 from being raised to 21 by ceil.
    EXPECT_GE(frames, int(std::ceil(c.gap / dt - 1e-3f)));
    EXPECT_LE(frames, int(std::ceil(c.gap / dt - 1e-3f)) + 1);
}

INSTANTIATE_TEST_SUITE_P(Table, LandingSound,
                         ::testing::Values(LandCase{"Untagged", "footstep_concrete_", 0.1f},
                                           LandCase{"Grass", "footstep_grass_", 0.12f},
                                           LandCase{"Dirt", "footstep_dirt_", 0.11f},
                                           LandCase{"Metal", "footstep_metal_", 0.12f},
                                           LandCase{"Water", nullptr, 0}),
                         [](const auto& tc) { return std::string(tc.param.floorTag); });

TEST_F(FootStepsTest, TheLandingSoundsTheLastTouchedSurface) {
    // Brushing a metal wall in the air over grass: the landing routine plays metal.
    LoadBody(
        "Grass",
        R"(,{"name":"Wall","tag":"Metal","position":[2,5,0],"scale":[1,10,10],"components":[{"type":"BoxCollider"}]})");
    body->SetPosition({0, 6, 0});
    walker->velocity = {6, 0, 0};
    Frames(30, kDt);
    ASSERT_EQ(steps->curMat, "Metal");
    // Sent by hand while the body still hangs beside the wall, so no touch of the grass can
    // replace Metal before the clips are chosen.
    body->SendMessage("JumpLand");
    // 20 frames are 0.31 s, longer than metal's gap of 0.12 s, so the second clip falls inside the
    // window.
    Frames(20, kDt);
    const std::vector<AudioPlay> plays = StepPlays();
    ASSERT_EQ(plays.size(), 2u);
    EXPECT_EQ(plays[0].clip.rfind("footstep_metal_", 0), 0u);
    EXPECT_EQ(plays[1].clip.rfind("footstep_metal_", 0), 0u);
}

TEST_F(FootStepsTest, TheLandingIsSilentWhileItsSourceIsSwitchedOff) {
    LoadBody("Grass");
    walker->velocity = {6, 0, 0};
    Frames(2, kDt);
    body->GetComponent<AudioSource>()->SetEnabled(false);
    AudioService::Of(world()).ClearPlays();
    body->SendMessage("JumpLand");
    Frames(20, kDt);
    // Looks at all plays and not just the footsteps, so a step from the body, which is still
    // walking, would fail it too.
    EXPECT_TRUE(AudioService::Of(world()).Plays().empty());
}

// ---- shove -------------------------------------------------------------------------------------------

struct ShoveCase {
    const char* name;
    float mass;
    bool kinematic;
    bool shoved;
};

class Shove : public FootStepsTest, public ::testing::WithParamInterface<ShoveCase> {};

TEST_P(Shove, LightLooseBodiesGetFiveTimesTheHorizontalMoveDirection) {
    const ShoveCase& c = GetParam();
    // The crate's near face is at x = 1.1, so a body of radius 0.4 meets it near x = 0.7, after
    // about 8 frames at 6 units/s.
    LoadBody("Concrete", R"(,{"name":"Crate","tag":"Wood","position":[1.6,0.5,0],"components":[)"
                         R"({"type":"BoxCollider"},{"type":"Rigidbody","mass":)" +
                             std::to_string(c.mass) + R"(,"isKinematic":)" +
                             (c.kinematic ? "true" : "false") + "}]}");
    Rigidbody* crate = world().Find("Crate")->GetComponent<Rigidbody>();
    const Vec3 motion{6, -2, 0};
    walker->velocity = motion;
    const float before = crate->velocity().x;
    // Frame by frame until the crate's speed changes: the shove is set in the frame of the
    // touch, before any physics step acts on it.
    int n = 0;
    while (n < 60 && std::abs(crate->velocity().x - before) < 0.01f) {
        Frames(1, kDt);
        ++n;
    }
    if (c.shoved) {
        ASSERT_LT(n, 60) << "never shoved";
        // The direction is normalized with its downward part included: 6 / sqrt(40) is 0.949,
        // which gives a speed of 4.74. Flattening it before normalizing would give 5, which the
        // tolerance of 0.05 rejects.
        EXPECT_NEAR(crate->velocity().x - before, 5 * Normalized(motion).x, 0.05f);
    } else {
        EXPECT_EQ(n, 60);
        // Without this check a body that never reached the crate would pass as one that did not
        // shove it.
        EXPECT_GT(body->Position().x, 0.55f) << "walked up against it";
    }
    // Had the downward part been passed on, this would be about -1.58.
    EXPECT_NEAR(crate->velocity().y, 0, 0.05f) << "the shove is horizontal";
}

// The mass limit lies above 5 and no higher than 10, as a crate of 10 already stays put. A
// kinematic crate is not moved even when light.
INSTANTIATE_TEST_SUITE_P(Table, Shove,
                         ::testing::Values(ShoveCase{"Mass5", 5, false, true},
                                           ShoveCase{"Mass10", 10, false, false},
                                           ShoveCase{"Kinematic", 5, true, false}),
                         [](const auto& tc) { return std::string(tc.param.name); });

} // namespace
} // namespace nf::testing
