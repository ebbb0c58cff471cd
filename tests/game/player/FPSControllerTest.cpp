// The controller on the real player template: speeds, cursor lock, jumping, standing up under
// ceilings, falls, sliding and the camera pivot's heights.
#include "engine/audio/AudioService.h"
#include "engine/scene/TypeRegistry.h"
#include "tests/game/player/PlayerFixture.h"

#include <cmath>

namespace nf::testing {
namespace {

// Stands in for the footsteps component: counts landing routines.
class LandSpy : public Component {
public:
    int lands = 0;
    // The co_return makes this a coroutine that finishes without waiting, so one call adds exactly
    // one to the count.
    Routine JumpLand() {
        ++lands;
        co_return;
    }
};

// Euler angles read back in the range 0 to 360, so a small upward tilt of -10 degrees would read
// as 350 and win any search for the largest dip. Mapping values above 180 to negative ones keeps
// only downward tilts positive.
float SignedX(const SceneObject& node) {
    float x = node.LocalEulerAngles().x;
    return x > 180 ? x - 360 : x;
}

class FPSControllerTest : public PlayerFixture {
protected:
    void SetUp() override {
        PlayerFixture::SetUp();
        // Registers the spy with its handler under the name JumpLand, so that the landing routine
        // can be reached by name.
        TypeRegistry::Get().Add<LandSpy>("LandSpy").Handler<&LandSpy::JumpLand>("JumpLand");
    }
    // Brings a standing player into the given pose; kStanding needs no button. The assertion ends
    // only this helper, not the calling test, so a failed pose change is reported while the caller
    // still runs on.
    void ToState(int state) {
        if (state == FPSController::kCrouching) Tap("Crouch");
        if (state == FPSController::kProne) Tap("Prone");
        Frames(30);
        ASSERT_EQ(fps->state, state);
    }
};

// ---- ground speed -------------------------------------------------------------------------

struct SpeedCase {
    const char* name;
    int state;
    bool run, w, fire2;
    // Also tells whether the run flag is expected: 10 is reached only by running.
    float expected;
};

class SpeedTest : public FPSControllerTest, public ::testing::WithParamInterface<SpeedCase> {};

TEST_P(SpeedTest, GroundSpeedFollowsStateAndButtons) {
    const SpeedCase& c = GetParam();
    Level();
    SpawnPlayer();
    ToState(c.state);
    if (c.run) pad.held.insert("Run");
    if (c.fire2) pad.held.insert("Fire2");
    if (c.w) pad.keys.insert("W");
    pad.v = 1;
    Frames(5);
    // The measured speed carries physics error and gets a tolerance, while the controller's own
    // speed field must be the exact table value.
    EXPECT_NEAR(GroundSpeed(), c.expected, 0.05f);
    EXPECT_EQ(fps->speed, c.expected);
    EXPECT_EQ(fps->run, c.expected == 10);
}

// Running takes the Run button and the W key together, standing and not aiming: dropping W gives
// the walking speed 6, and aiming wins over running with 4. Crouching and prone keep their own
// speeds of 4 and 1 even with both held.
INSTANTIATE_TEST_SUITE_P(Table, SpeedTest,
                         ::testing::Values(SpeedCase{"Walk", 0, false, false, false, 6},
                                           SpeedCase{"Run", 0, true, true, false, 10},
                                           SpeedCase{"RunWithoutW", 0, true, false, false, 6},
                                           SpeedCase{"RunWhileAiming", 0, true, true, true, 4},
                                           SpeedCase{"Aim", 0, false, false, true, 4},
                                           SpeedCase{"RunCrouched", 1, true, true, false, 4},
                                           SpeedCase{"RunProne", 2, true, true, false, 1}),
                         [](const auto& tc) { return std::string(tc.param.name); });

TEST_F(FPSControllerTest, DiagonalMovesAtSpeedTimes0_7071OnEachAxis) {
    Level();
    SpawnPlayer();
    pad.h = 1;
    pad.v = 1;
    // Lets the player reach its steady speed before the measurement starts.
    Frames(5);
    const Vec3 a = player->Position();
    Frames(30);
    // Thirty frames of 1/60 s are half a second, so dividing by 0.5 gives units per second. Each
    // axis should show 6 * 0.7071 = 4.24, which together make 6 again; unscaled input would give
    // about 8.5 along the diagonal.
    const Vec3 d = (player->Position() - a) / 0.5f;
    EXPECT_NEAR(d.x, 6 * 0.7071f, 0.03f);
    EXPECT_NEAR(d.z, 6 * 0.7071f, 0.03f);
    // With one axis left the full 6 must return, so the factor applies only while both axes are
    // pressed.
    pad.h = 0;
    Frames(5);
    EXPECT_NEAR(GroundSpeed(), 6, 0.03f);
}

// ---- cursor lock ------------------------------------------------------------------------

TEST_F(FPSControllerTest, LockedCursorStopsWalkingButNotJumpingOrFalling) {
    Level();
    SpawnPlayer();
    input().cursorLock = CursorLock::Locked;
    pad.v = 1;
    EXPECT_LT(GroundSpeed(), 0.01f);

    pad.held.insert("Jump");
    float top = player->Position().y;
    // The peak lies somewhere inside the jump, so the height is sampled after every frame. The
    // player rests at a height of about 1, which makes a top above 2 a real jump and not jitter on
    // the ground.
    for (int i = 0; i < 30; ++i) {
        Frames(1);
        top = std::max(top, player->Position().y);
    }
    EXPECT_GT(top, 2.0f) << "jumped despite the lock";
    pad.held.clear();

    Frames(60);
    EXPECT_TRUE(fps->grounded) << "fell back down";
    EXPECT_NEAR(player->Position().y, 1, 0.1f);
}

// ---- jumping ----------------------------------------------------------------------------

TEST_F(FPSControllerTest, HoldingJumpJumpsOnceAndReleaseArmsTheNext) {
    Level();
    SpawnPlayer();
    // Counts changes from grounded to airborne, one frame at a time. Starting from the current
    // grounded flag means a jump already under way is not counted.
    auto countTakeoffs = [&](int frames) {
        int takeoffs = 0;
        bool wasGrounded = fps->grounded;
        for (int i = 0; i < frames; ++i) {
            Frames(1);
            if (wasGrounded && !fps->grounded) ++takeoffs;
            wasGrounded = fps->grounded;
        }
        return takeoffs;
    };
    pad.held.insert("Jump");
    // 150 frames are 2.5 s, long enough to come down and stand again with the button still held,
    // so a controller that repeated the jump would count more than one.
    EXPECT_EQ(countTakeoffs(150), 1);
    EXPECT_TRUE(fps->grounded);
    pad.held.clear();
    Frames(1); // one grounded frame released
    pad.held.insert("Jump");
    EXPECT_EQ(countTakeoffs(10), 1);
}

// Ceilings are moved over the player once it lies or crouches in the open.
struct CeilingCase {
    const char* name;
    int from;           // state before the button
    const char* button; // "Crouch", "Prone" or "Jump"
    float free;         // free height above the capsule's bottom; 0: no ceiling
    // The pose after the button; equal to the starting pose when the ceiling has to block the
    // change.
    int expected;
};

class CeilingTest : public FPSControllerTest, public ::testing::WithParamInterface<CeilingCase> {};

TEST_P(CeilingTest, StandingUpNeedsFreeSpace) {
    const CeilingCase& c = GetParam();
    // The ceiling starts far off at x = 30, z = 30, so that spawning and getting into the first
    // pose happen in the open.
    Level(BoxJson("Ceiling", {30, 5, 30}, {4, 0.5f, 4}));
    SpawnPlayer();
    ToState(c.from);
    if (c.free > 0) {
        // The ceiling's underside sits `free` above where the ceiling check's sphere starts.
        const float radius = cc->radius;
        // Lower end of the capsule in world space, taken from its current height and centre so
        // that it holds for the crouched and the prone capsule alike.
        const float bottom = player->Position().y + cc->center.y - cc->height * 0.5f;
        // A box is placed by its centre, so half of its 0.5 thickness is added to put the
        // underside, not the middle, at the wanted height. With 1.2 free the underside ends up 1.2
        // plus the radius above the capsule's bottom.
        world().Find("Ceiling")->SetPosition(
            {player->Position().x, bottom + c.free + radius + 0.25f, player->Position().z});
    }
    const float y0 = player->Position().y;
    if (std::string(c.button) == "Jump") {
        pad.held.insert("Jump");
    } else {
        Tap(c.button);
    }
    float top = y0;
    for (int i = 0; i < 40; ++i) {
        Frames(1);
        // A short hop could be over by the last frame, so the highest point of all 40 frames is
        // kept for the check that the ground was never left.
        top = std::max(top, player->Position().y);
    }
    EXPECT_EQ(fps->state, c.expected);
    if (c.free > 0) {
        // Confirms that the ceiling was really measured at the intended height; without this, a
        // blocked row could pass for another reason.
        EXPECT_NEAR(fps->distanceToObstacle, c.free, 0.1f);
    }
    EXPECT_LT(top - y0, 0.05f) << "a jump from crouching or prone stands up, it never leaves the ground";
}

// Free height of 1.2 is enough to go from prone to crouching but not to stand, and 0.8 is not even
// enough to crouch. Under 1.2 the Prone button and a jump both leave a prone player lying: they
// aim for standing and do not settle for crouching.
INSTANTIATE_TEST_SUITE_P(Table, CeilingTest,
                         ::testing::Values(CeilingCase{"CrouchJumpUnderLowCeiling", 1, "Jump", 1.2f, 1},
                                           CeilingCase{"CrouchJumpInOpen", 1, "Jump", 0, 0},
                                           CeilingCase{"ProneCrouchWith1_2Free", 2, "Crouch", 1.2f, 1},
                                           CeilingCase{"PronePronewith1_2Free", 2, "Prone", 1.2f, 2},
                                           CeilingCase{"ProneJumpWith1_2Free", 2, "Jump", 1.2f, 2},
                                           CeilingCase{"ProneCrouchWith0_8Free", 2, "Crouch", 0.8f, 2},
                                           CeilingCase{"ProneProneInOpen", 2, "Prone", 0, 0},
                                           CeilingCase{"CrouchCrouchWith1_2Free", 1, "Crouch", 1.2f, 1}),
                         [](const auto& tc) { return std::string(tc.param.name); });

// ---- landing ----------------------------------------------------------------------------

struct LandingCase {
    const char* name;
    int state;
    float fall;
    int damage;
    int landRoutines;     // footsteps landing routine
    int bodyHits;         // prone soft landing sound
    int fallSounds;       // health's fall damage sound
    float minDip, maxDip; // largest downward tilt of the view node, degrees
};

class LandingTest : public FPSControllerTest, public ::testing::WithParamInterface<LandingCase> {};

// The fall height is set on the frame before landing, so the thresholds are met exactly.
TEST_P(LandingTest, FallHeightDecidesDamageSoundAndDip) {
    const LandingCase& c = GetParam();
    Level();
    SpawnPlayer();
    ToState(c.state);
    // Takes the place of the template's footsteps in the controller's reference, so landings are
    // counted without playing clips.
    auto& spy = player->AddComponent<LandSpy>();
    fps->footsteps = MakeRef<Component>(&spy);
    // Sounds made while spawning and changing pose must not count as landing sounds.
    audio()->ClearPlays();
    SceneObject* view = fps->fallEffect.get();
    ASSERT_NE(view, nullptr);

    // The player already stands on the ground, so the next frame handles a landing. With the
    // current position at zero, the highest point is itself the fall distance.
    fps->falling = true;
    fps->currentPosition = Vec3(0);
    fps->highestPoint = c.fall;
    float dip = 0;
    for (int i = 0; i < 20; ++i) {
        Frames(1);
        // The view tips down and comes back, so the largest tilt on the way is what counts, not
        // the one left at the end.
        dip = std::max(dip, SignedX(*view));
    }
    EXPECT_FLOAT_EQ(fps->fallDistance, c.fall);
    EXPECT_EQ(health->hitPoints, 100 - c.damage);
    EXPECT_EQ(spy.lands, c.landRoutines);
    int bodyHits = 0, fallSounds = 0;
    for (const auto& p : audio()->Plays()) {
        // Each comparison adds 0 or 1, which counts the matching clips.
        bodyHits += p.clip == "body_hit";
        fallSounds += p.clip == "fall_damage";
    }
    EXPECT_EQ(bodyHits, c.bodyHits);
    EXPECT_EQ(fallSounds, c.fallSounds);
    EXPECT_GE(dip, c.minDip);
    EXPECT_LE(dip, c.maxDip);
}

// Standing, 8 is the border between a soft and a hard landing, and a fall of exactly 8 counts as
// neither; 0.1 is too short to count at all. Hard landings cost five points per unit, rounded half
// to even: 8.5 gives 42.5 and so 42, 8.7 gives 43.5 and so 44. Prone, a fall of 5 is already hard,
// and the footsteps routine stays out in both rows. The extra 0.01 on the dip limits of 7 and 12
// is slack for rounding.
INSTANTIATE_TEST_SUITE_P(Table, LandingTest,
                         ::testing::Values(LandingCase{"Stand7_9Soft", 0, 7.9f, 0, 1, 0, 0, 3, 7.01f},
                                           LandingCase{"Stand8Nothing", 0, 8.0f, 0, 0, 0, 0, 0, 0.01f},
                                           LandingCase{"Stand8_5Hard", 0, 8.5f, 42, 1, 0, 1, 8, 12.01f},
                                           LandingCase{"Stand8_7RoundsUp", 0, 8.7f, 44, 1, 0, 1, 8, 12.01f},
                                           LandingCase{"Stand0_1Nothing", 0, 0.1f, 0, 0, 0, 0, 0, 0.01f},
                                           LandingCase{"Crouch3Soft", 1, 3.0f, 0, 1, 0, 0, 3, 7.01f},
                                           LandingCase{"Prone3SoftBodyHit", 2, 3.0f, 0, 0, 1, 0, 3, 7.01f},
                                           LandingCase{"Prone5Hard", 2, 5.0f, 25, 0, 0, 1, 8, 12.01f}),
                         [](const auto& tc) { return std::string(tc.param.name); });

// Real falls: the height is tracked from the place where the player left the ground to the
// last airborne frame, which lies up to one frame's fall (about 0.25 units) above the ground.
TEST_F(FPSControllerTest, FallingTenUnitsCostsFiftyAndProneInTheAirLowersTheThreshold) {
    Level();
    // Spawned directly for the greater height, so the fixture's pointers are set by hand. A
    // standing player rests at about 1, which makes this a fall of ten units.
    player = Spawn("templates/player/player.json", {0, 11.02f, 0});
    fps = player->GetComponent<FPSController>();
    health = player->GetComponent<HealthScript>();
    Frames(120);
    EXPECT_TRUE(fps->grounded);
    EXPECT_NEAR(fps->fallDistance, 9.8f, 0.25f);
    // Computed from the recorded distance, not from ten units, because the last airborne frame
    // varies: 9.8 costs 49.
    EXPECT_EQ(health->hitPoints, 100 - RoundToInt(5 * fps->fallDistance));

    // Six units down, lying down on the way: prone gravity, the prone threshold of 4.
    player->SetPosition({0, 7.02f, 0});
    health->hitPoints = 100;
    // Two frames after the move let the controller notice that it is airborne before the button is
    // tapped.
    Frames(2);
    Tap("Prone");
    Frames(2);
    EXPECT_FALSE(fps->grounded);
    EXPECT_EQ(fps->gravity, fps->proneGravity);
    Frames(120);
    EXPECT_EQ(fps->state, FPSController::kProne);
    EXPECT_EQ(fps->fallingDamageThreshold, 4);
    EXPECT_NEAR(fps->fallDistance, 5.8f, 0.25f);
    // 5.8 units cost 29 points, leaving 71; the allowed 0.25 units of error are worth a little
    // over one point. Standing, the same fall would stay below the threshold of 8 and cost
    // nothing.
    EXPECT_NEAR(health->hitPoints, 71, 2.0f);
    EXPECT_EQ(health->hitPoints, 100 - RoundToInt(5 * fps->fallDistance));
    // The stronger or weaker pull of lying down in the air must end with the landing.
    EXPECT_EQ(fps->gravity, fps->baseGravity);
}

// ---- sliding ----------------------------------------------------------------------------

class SlideTest : public FPSControllerTest, public ::testing::WithParamInterface<CursorLock> {};

TEST_P(SlideTest, SteepSlopeSlidesAtEightAndBlocksWalkingAndJumping) {
    // A 50 degree slope falling toward -z.
    Level(BoxJson("Slope", {0, 6, 0}, {10, 0.5f, 30}, {-50, 0, 0}));
    // With the cursor locked walking is blocked anyway, so the row without a lock shows that the
    // slope itself stops it; the locked row shows that the slide does not depend on the cursor.
    input().cursorLock = GetParam();
    player = Spawn("templates/player/player.json", {0, 8.5f, 0.5f});
    fps = player->GetComponent<FPSController>();
    Frames(20);
    ASSERT_TRUE(fps->sliding);
    // Pressed only once the slide is established, so the inputs meet a player who is already
    // sliding.
    pad.v = 1;
    pad.held.insert("Jump");
    Vec3 a = player->Position();
    float rise = 0;
    int groundedFrames = 0;
    for (int i = 0; i < 20; ++i) {
        const float y = player->Position().y;
        Frames(1);
        // Largest gain in height within a single frame. It starts at 0, so the check below passes
        // only if no frame at all went up.
        rise = std::max(rise, player->Position().y - y);
        groundedFrames += fps->grounded;
        EXPECT_TRUE(fps->sliding);
    }
    // The slide leaves the slope's surface a little between grounded frames; it keeps going.
    EXPECT_GT(groundedFrames, 3);
    const Vec3 d = player->Position() - a;
    // Twenty frames are a third of a second, in which a slide at 8 units per second covers about
    // 2.67 units.
    EXPECT_NEAR(Length(d) / (20 / 60.0f), 8, 0.5f);
    EXPECT_LT(d.z, 0) << "down the slope, against the forward input";
    EXPECT_LE(rise, 0) << "no jump while sliding";
}

INSTANTIATE_TEST_SUITE_P(CursorLocks, SlideTest, ::testing::Values(CursorLock::None, CursorLock::Locked));

// ---- camera pivot -----------------------------------------------------------------------

TEST_F(FPSControllerTest, CameraPivotApproachesEachRestHeightAtThreeUnitsPerSecond) {
    Level();
    SpawnPlayer();
    SceneObject* pivot = fps->cameraGO.get();
    ASSERT_NE(pivot, nullptr);
    const float step = 3.0f / 60;
    // Advances the frames and returns the largest change of height in any one of them, which
    // exposes a jump of the camera that a look at the end positions would miss.
    auto run = [&](int frames) {
        float maxStep = 0;
        for (int i = 0; i < frames; ++i) {
            const float y = pivot->LocalPosition().y;
            Frames(1);
            maxStep = std::max(maxStep, std::abs(pivot->LocalPosition().y - y));
        }
        return maxStep;
    };
    EXPECT_FLOAT_EQ(pivot->LocalPosition().y, 0.9f);

    Tap("Crouch");
    // From 0.9 down to 0.2 at 0.05 per frame takes 14 frames, so 60 leave ample time to come to
    // rest.
    EXPECT_LE(run(60), step + 1e-4f);
    EXPECT_GE(pivot->LocalPosition().y, 0.2f - 1e-4f);
    // Crouched, the pivot may stop anywhere less than one step above 0.2, unlike the prone and
    // standing heights, which are met exactly.
    EXPECT_LT(pivot->LocalPosition().y, 0.2f + step);
    EXPECT_FLOAT_EQ(cc->height, 1.4f);
    // Half the height below the centre is -0.3 - 0.7 = -1, and prone gives -0.7 - 0.3 = -1 as
    // well: the capsule shrinks from the top and its bottom stays on the floor.
    EXPECT_FLOAT_EQ(cc->center.y, -0.3f);

    Tap("Prone");
    EXPECT_LE(run(60), step + 1e-4f);
    EXPECT_FLOAT_EQ(pivot->LocalPosition().y, -0.4f);
    EXPECT_FLOAT_EQ(cc->height, 0.6f);
    EXPECT_FLOAT_EQ(cc->center.y, -0.7f);

    Tap("Prone"); // free space: straight up to standing
    EXPECT_LE(run(60), step + 1e-4f);
    EXPECT_FLOAT_EQ(pivot->LocalPosition().y, 0.9f);
    EXPECT_EQ(fps->state, FPSController::kStanding);
    EXPECT_FLOAT_EQ(cc->height, 2);
}

} // namespace
} // namespace nf::testing
