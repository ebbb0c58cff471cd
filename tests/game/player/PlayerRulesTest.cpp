// Rules of the player template that a quick look at the speed and landing tables would miss: which
// clips play, breathing by the aim button, air control, the run flag, health at start, the use
// ray's layers, the head-look target, the prone landing sound and ceilings at real heights.
#include "engine/anim/Animation.h"
#include "engine/audio/AudioService.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"
#include "engine/scene/TypeRegistry.h"
#include "game/player/BreathAnim.h"
#include "game/player/CursorHit.h"
#include "game/player/HeadLook.h"
#include "game/player/USE.h"
#include "tests/game/player/PlayerFixture.h"

namespace nf::testing {
namespace {

// These tests put the player template into a given posture or setting, run it for a fixed number
// of frames and check the one rule that should show. Table-driven suites cover clips and ceilings;
// loops over a flag or layer rebuild what they need on each pass so that nothing carries over.
// Fields on a component are set after the spawn, since each spawn makes a new player. The spy
// counts "Action" calls for the use ray test, and the cursor test needs only a bare world.
class UseSpy : public Component {
public:
    int actions = 0;
    void Action() { ++actions; }
};

class PlayerRulesTest : public PlayerFixture {
protected:
    void SetUp() override {
        PlayerFixture::SetUp();
        TypeRegistry::Get().Add<UseSpy>("UseSpy").Handler<&UseSpy::Action>("Action");
    }
    // Expects a standing player, because Crouch and Prone also lead back up when pressed in their
    // own posture. State 0 presses nothing and only confirms that the player stands. The thirty
    // frames give the change of posture time to finish.
    void ToState(int state) {
        if (state == FPSController::kCrouching) Tap("Crouch");
        if (state == FPSController::kProne) Tap("Prone");
        Frames(30);
        ASSERT_EQ(fps->state, state);
    }
};

// ---- clips by state and speed ------------------------------------------------------------

struct ClipCase {
    const char* name;
    float v;
    bool run;
    int state;
    // The two bodies of animation are checked apart because they do not change together: walking
    // moves the weapon holder to "Walk" while the camera stays on "IdleAnimation", and only
    // running changes both.
    const char* body;   // clip of the weapon holder
    const char* camera; // clip of the camera bob
};

class ClipTest : public PlayerRulesTest, public ::testing::WithParamInterface<ClipCase> {};

TEST_P(ClipTest, WalkAndRunClipsFollowTheGait) {
    const ClipCase& c = GetParam();
    Level();
    SpawnPlayer();
    ToState(c.state);
    pad.v = c.v;
    if (c.run) {
        pad.held.insert("Run");
        // The pad feeds the W key separately from the vertical axis, so a run is scripted with the
        // axis, the Run button and the key together.
        pad.keys.insert("W");
    }
    Frames(40);
    Animation* body = fps->walkRunAnim.get();
    Animation* camera = fps->cameraAnimations.get();
    ASSERT_TRUE(body && camera);
    EXPECT_TRUE(body->IsPlaying(c.body)) << "weapon holder should play " << c.body;
    EXPECT_TRUE(camera->IsPlaying(c.camera)) << "camera should play " << c.camera;
    for (const char* other : {"Walk", "Run", "IdleAnimation"}) {
        // The string view compares the text; two plain character pointers would be compared by
        // address.
        if (std::string_view(other) == c.body) continue;
        EXPECT_FALSE(body->IsPlaying(other)) << other << " still playing";
    }
}

INSTANTIATE_TEST_SUITE_P(Table, ClipTest,
                         ::testing::Values(ClipCase{"StandingStill", 0, false, 0, "IdleAnimation",
                                                    "IdleAnimation"},
                                           ClipCase{"Walking", 1, false, 0, "Walk", "IdleAnimation"},
                                           ClipCase{"Running", 1, true, 0, "Run", "CameraRun"}),
                         [](const auto& tc) { return std::string(tc.param.name); });

TEST_F(PlayerRulesTest, BreathingPlaysUnlessTheAimButtonIsHeld) {
    Level();
    SpawnPlayer();
    auto* breath = world().FindObjectOfType<BreathAnim>();
    ASSERT_NE(breath, nullptr);
    Animation* anim = breath->anim.get();
    ASSERT_NE(anim, nullptr);
    Frames(10);
    EXPECT_TRUE(anim->IsPlaying("Breath"));
    // Both clips are checked at each stage, so starting the second without stopping the first
    // would fail.
    EXPECT_FALSE(anim->IsPlaying("BreathIdle"));
    pad.held.insert("Fire2");
    Frames(40);
    EXPECT_TRUE(anim->IsPlaying("BreathIdle"));
    EXPECT_FALSE(anim->IsPlaying("Breath"));
    pad.held.clear();
    Frames(10);
    EXPECT_TRUE(anim->IsPlaying("Breath"));
}

// ---- movement rules ----------------------------------------------------------------------

TEST_F(PlayerRulesTest, AirControlSteersOnlyWhenSwitchedOn) {
    for (bool airControl : {false, true}) {
        SCOPED_TRACE(airControl ? "air control on" : "air control off");
        // Clears out the previous pass with its player; the spawn below then points `player` and
        // `fps` at the new one.
        world().Clear();
        Level();
        SpawnPlayer();
        fps->airControl = airControl;
        const float x0 = player->Position().x;
        Tap("Jump");
        // The sideways push must wait until the player is off the ground, or ordinary walking
        // would move it and the pass without air control would fail.
        Frames(3);
        ASSERT_FALSE(fps->grounded);
        pad.h = 1;
        // A third of a second. Moving more than 1.5 in that time takes over 4.5 a second on
        // average, far from the 0.05 allowed when steering is off.
        Frames(20);
        pad.h = 0;
        const float moved = player->Position().x - x0;
        if (airControl)
            EXPECT_GT(moved, 1.5f);
        else
            EXPECT_NEAR(moved, 0, 0.05f);
    }
}

TEST_F(PlayerRulesTest, RunningNeedsTheRunFlag) {
    Level();
    SpawnPlayer();
    // Everything else a run needs is held down from the start, so the flag alone decides between 6
    // and 10 a second.
    fps->canRun = false;
    pad.v = 1;
    pad.held.insert("Run");
    pad.keys.insert("W");
    Frames(10);
    EXPECT_FALSE(fps->run);
    EXPECT_NEAR(GroundSpeed(), 6, 0.3f);
    // Nothing is released or pressed again: the flag has to take effect while the buttons are
    // already down.
    fps->canRun = true;
    Frames(5);
    EXPECT_TRUE(fps->run);
    EXPECT_NEAR(GroundSpeed(), 10, 0.3f);
}

TEST_F(PlayerRulesTest, RegeneratingPlayerStartsAtFullHealth) {
    for (bool regeneration : {false, true}) {
        SCOPED_TRACE(regeneration ? "regeneration" : "no regeneration");
        world().Clear();
        Level();
        // Spawned directly, since SpawnPlayer would run ten settling frames and the health would
        // have started before the fields below are set.
        player = Spawn("templates/player/player.json", {0, 1.02f, 0});
        ASSERT_NE(player, nullptr);
        health = player->GetComponent<HealthScript>();
        health->regeneration = regeneration;
        // With no regeneration over time, the jump from 40 to the maximum can only come from the
        // start itself, not from healing during the two frames.
        health->regenerationSpeed = 0;
        health->hitPoints = 40;
        Frames(2);
        EXPECT_FLOAT_EQ(health->hitPoints, regeneration ? float(health->maxHitPoints) : 40.0f);
    }
}

// ---- aids ------------------------------------------------------------------------------

TEST_F(PlayerRulesTest, UseRaySeesOnlyItsLayers) {
    Level();
    SpawnPlayer();
    SceneObject* cam = world().FindWithTag("MainCamera");
    USE* use = cam->GetComponent<USE>();
    ASSERT_NE(use, nullptr);
    // The same panel is tried on two layers, one after the other and in the same place.
    for (int layer : {0, 11}) {
        SCOPED_TRACE("panel on layer " + std::to_string(layer));
        SceneObject& panel = world().CreateObject("Panel");
        panel.layer = layer;
        panel.SetPosition(cam->Position() + Vec3(0, 0, 1.5f));
        panel.AddComponent<BoxCollider>().size = {1, 1, 0.1f};
        // Here the spy sits on the object with the collider, so the ray's hit and the handler
        // belong to the same object.
        auto& spy = panel.AddComponent<UseSpy>();
        Frames(2);
        // The expected answer is read from the ray's own mask, so the test keeps its meaning if
        // the template's layers change. It ties both the prompt and the action to that mask.
        const bool usable = use->layerMask.Contains(layer);
        EXPECT_EQ(use->showGui, usable);
        Tap("Use");
        Frames(2);
        EXPECT_EQ(spy.actions, usable ? 1 : 0);
        // The panel has to go, with a frame for its removal, before the next one is made;
        // otherwise it would still stand in the ray's way.
        world().Destroy(panel);
        Frames(1);
    }
}

TEST(CursorHitTest, HeadLookTargetsFollowTheCursorPoint) {
    World world;
    SceneObject& driver = world.CreateObject("Driver");
    auto& vehicleLook = driver.AddComponent<HeadLook>();
    SceneObject& pilot = world.CreateObject("Pilot");
    auto& helicopterLook = pilot.AddComponent<HeadLook>();
    SceneObject& cursor = world.CreateObject("Cursor");
    auto& hit = cursor.AddComponent<CursorHit>();
    hit.headLookVehicle = MakeRef(&vehicleLook);
    hit.headLookHelicopter = MakeRef(&helicopterLook);
    // Two positions in turn, because a target copied only once would pass with the first and fail
    // with the second.
    for (Vec3 at : {Vec3(3, 1, 7), Vec3(-2, 0.5f, 4)}) {
        cursor.SetPosition(at);
        world.Frame(1 / 60.0f);
        EXPECT_EQ(vehicleLook.target, at);
        EXPECT_EQ(helicopterLook.target, at);
    }
}

TEST_F(PlayerRulesTest, ProneSoftLandingThudsAtHalfVolume) {
    Level();
    SpawnPlayer();
    ToState(FPSController::kProne);
    // Drops the sounds made while spawning and lying down, so only the landing is counted.
    audio()->ClearPlays();
    // Stages a landing without a real drop: the body already lies on the floor, and the fields
    // claim a fall from a height of 2 to 0.
    fps->falling = true;
    fps->currentPosition = Vec3(0);
    fps->highestPoint = 2;
    Frames(5);
    int thuds = 0;
    for (const auto& p : audio()->Plays()) {
        // Other sounds may play in these frames and are ignored; only the thud's number and volume
        // matter.
        if (p.clip != "body_hit") continue;
        ++thuds;
        EXPECT_FLOAT_EQ(p.volume, 0.5f);
    }
    // Five frames ran, so exactly one thud also shows that the fall ends with the landing instead
    // of being reported on every frame.
    EXPECT_EQ(thuds, 1);
}

// A level designer tunes the body from the scene: these load without an error and take effect.
TEST_F(PlayerRulesTest, BodyTunablesLoadFromTheScene) {
    // The component stands on a plain object without the player template, so the values checked
    // below have to come from this scene text.
    ASSERT_TRUE(
        LoadScene(R"({"objects":[{"name":"P","components":[{"type":"FPSController",)"
                  R"("slideSpeed":5,"antiBumpFactor":0.5,"normalHeight":1.1,"crouchHeight":0.3,)"
                  R"("proneHeight":-0.2,"crouchProneSpeed":2,"normalFDTreshold":9,"proneFDTreshold":3,)"
                  R"("antiBunnyHopFactor":2,"adjustAnimSpeed":6,"runAnimation":"Sprint",)"
                  R"("idleAnimation":"Rest"}]}]})"));
    EXPECT_EQ(log().ErrorCount(), 0);
    auto* c = world().Find("P")->GetComponent<FPSController>();
    ASSERT_NE(c, nullptr);
    EXPECT_FLOAT_EQ(c->slideSpeed, 5);
    EXPECT_FLOAT_EQ(c->antiBumpFactor, 0.5f);
    EXPECT_FLOAT_EQ(c->normalHeight, 1.1f);
    EXPECT_FLOAT_EQ(c->crouchHeight, 0.3f);
    EXPECT_FLOAT_EQ(c->proneHeight, -0.2f);
    EXPECT_FLOAT_EQ(c->crouchProneSpeed, 2);
    EXPECT_FLOAT_EQ(c->normalFDTreshold, 9);
    EXPECT_FLOAT_EQ(c->proneFDTreshold, 3);
    EXPECT_EQ(c->antiBunnyHopFactor, 2);
    EXPECT_FLOAT_EQ(c->adjustAnimSpeed, 6);
    EXPECT_EQ(c->runAnimation, "Sprint");
    EXPECT_EQ(c->idleAnimation, "Rest");
}

// ---- ceilings at real heights ------------------------------------------------------------

// A roof's underside at `roof` above the floor the player lies or crouches on. The capsule is 2
// tall standing, 1.4 crouching; the check sweeps the mover's 0.4 sphere up from the feet.
struct RoofCase {
    const char* name;
    // Starting posture: 1 is crouching, 2 is prone.
    int from;
    const char* button;
    float roof;
    // Posture after the press, with 0 for standing. Where it equals `from`, the rise was refused.
    int expected;
};

class RoofTest : public PlayerRulesTest, public ::testing::WithParamInterface<RoofCase> {};

TEST_P(RoofTest, RisingNeedsRoomForTheTallerBody) {
    const RoofCase& c = GetParam();
    // Parked at x and z of 30, outside the 40 x 40 floor, so the player can spawn and lie down in
    // the open before the roof is moved over it.
    Level(BoxJson("Roof", {30, 5, 30}, {6, 0.5f, 6}));
    SpawnPlayer();
    ToState(c.from);
    // The lowest point of the capsule, worked out only after the change of posture because its
    // height and centre may differ by then.
    const float feet = player->Position().y + cc->center.y - cc->height * 0.5f;
    // The roof is 0.5 thick and placed by its centre, so half of that is added to bring the
    // underside to the wanted height: for 1.2 the centre is at 1.45 above the feet.
    world().Find("Roof")->SetPosition({player->Position().x, feet + c.roof + 0.25f, player->Position().z});
    Frames(2);
    // Jump stays down for all thirty frames, so a refusal has to last that long. Crouch and Prone
    // are single presses, because each new press asks for another change of posture.
    if (std::string(c.button) == "Jump")
        pad.held.insert("Jump");
    else
        Tap(c.button);
    Frames(30);
    EXPECT_EQ(fps->state, c.expected);
}

// The heights sit close on either side of each body: standing is refused at 1.95 and allowed at
// 2.03, crouching refused at 1.2 and allowed at 1.42. At 1.8 a prone player can rise to a crouch,
// but Prone asks for the full height and leaves it lying. Jump from prone at 1.95 also changes
// nothing; it does not settle for a crouch.
INSTANTIATE_TEST_SUITE_P(Table, RoofTest,
                         ::testing::Values(RoofCase{"Crouch_Stand_1_2", 1, "Crouch", 1.2f, 1},
                                           RoofCase{"Crouch_Stand_1_8", 1, "Crouch", 1.8f, 1},
                                           RoofCase{"Crouch_Stand_1_95", 1, "Crouch", 1.95f, 1},
                                           RoofCase{"Crouch_Stand_2_03", 1, "Crouch", 2.03f, 0},
                                           RoofCase{"Crouch_Jump_1_95", 1, "Jump", 1.95f, 1},
                                           RoofCase{"Crouch_Jump_2_03", 1, "Jump", 2.03f, 0},
                                           RoofCase{"Prone_Crouch_1_2", 2, "Crouch", 1.2f, 2},
                                           RoofCase{"Prone_Crouch_1_42", 2, "Crouch", 1.42f, 1},
                                           RoofCase{"Prone_Crouch_1_8", 2, "Crouch", 1.8f, 1},
                                           RoofCase{"Prone_Stand_1_8", 2, "Prone", 1.8f, 2},
                                           RoofCase{"Prone_Stand_1_95", 2, "Prone", 1.95f, 2},
                                           RoofCase{"Prone_Stand_2_03", 2, "Prone", 2.03f, 0},
                                           RoofCase{"Prone_Jump_1_95", 2, "Jump", 1.95f, 2},
                                           RoofCase{"Prone_Jump_2_03", 2, "Jump", 2.03f, 0}),
                         [](const auto& tc) { return std::string(tc.param.name); });

} // namespace
} // namespace nf::testing
