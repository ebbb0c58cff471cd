// The player's small aids on the real template: use ray and prompt, cursor lock, flashlight,
// start point, weapon sway and the kickback return.
#include "engine/physics/BoxCollider.h"
#include "engine/render/Light.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/ui/Gui.h"
#include "game/player/Delayeffect.h"
#include "game/player/FlashLight.h"
#include "game/player/HeadLook.h"
#include "game/player/LockCursor.h"
#include "game/player/PlayerSpawner.h"
#include "game/player/StabilizeKickback.h"
#include "game/player/USE.h"
#include "tests/game/player/PlayerFixture.h"

namespace nf::testing {
namespace {

// Each test builds a level, puts the player or a lone component in it, feeds scripted input for a
// counted number of frames and then reads back GUI draws, light state, counters or transforms. The
// pad and any added feeder take effect only when frames run, so input is set first and checked
// after. The spy counts the "Action" calls that reach it, which shows whether a press was
// delivered and how often. The head-look test at the end runs on a bare world and steps it by
// hand.
class ActionSpy : public Component {
public:
    int actions = 0;
    void Action() { ++actions; }
};

constexpr const char* kPrompt = "Press key <color=#88FF6AFF> << E >> </color> to Use";

class PlayerAidsTest : public PlayerFixture {
protected:
    void SetUp() override {
        PlayerFixture::SetUp();
        // Registering the handler under the name "Action" is what lets a call made by name reach
        // the spy, so it has to happen before any test presses "Use".
        TypeRegistry::Get().Add<ActionSpy>("ActionSpy").Handler<&ActionSpy::Action>("Action");
    }
    // A panel on layer 11 straight ahead of the player's eyes, `distance` from the camera.
    SceneObject* Panel(float distance, bool handler = true) {
        SceneObject* cam = world().FindWithTag("MainCamera");
        // The box is 0.1 deep, so half of that is added to put its near face, not its centre, at
        // `distance`: for 1.5 the centre lies at 1.55. The offset runs along world Z, which is
        // ahead of the player only while it spawns unrotated.
        const Vec3 at = cam->Position() + Vec3(0, 0, distance + 0.05f);
        SceneObject& panel = world().CreateObject("Panel");
        panel.layer = 11;
        panel.SetPosition(at);
        panel.AddComponent<BoxCollider>().size = {1, 1, 0.1f};
        // The collider is on the panel but the handler is on its child, so a use counts only if
        // the call travels down from the object the ray hit. With `handler` false the knob is
        // still there but cannot answer.
        SceneObject& knob = world().CreateObject("Knob", &panel);
        if (handler) knob.AddComponent<ActionSpy>();
        return &panel;
    }
    USE* Use() { return world().FindWithTag("MainCamera")->GetComponent<USE>(); }
};

TEST_F(PlayerAidsTest, PromptWithinReachAndOneActionPerPress) {
    Level();
    SpawnPlayer();
    world().screen() = {1920, 1080};
    SceneObject* panel = Panel(1.5f);
    auto* spy = panel->Child("Knob")->GetComponent<ActionSpy>();
    Frames(1);
    ASSERT_TRUE(Use()->showGui);
    const GuiDraw* prompt = Gui::Of(world()).FindDraw(kPrompt);
    ASSERT_NE(prompt, nullptr);
    // The prompt is 800 wide and centred on 1920: (1920 - 800) / 2 = 560. Its top is 1080 - 771.43
    // = 308.57, and the next check states the same height as 2/7 of the screen.
    EXPECT_EQ(prompt->rect, (GuiRect{560, 1080 - 1080 / 1.4f, 800, 100}));
    EXPECT_NEAR(prompt->rect.y, 2 * 1080 / 7.0f, 1e-3f);

    // The tap is down for the first frame and the hold takes over on the second, so the button
    // never comes up in between and the whole stretch is one press.
    Tap("Use");
    Frames(1);
    pad.held.insert("Use"); // held on: no second action
    Frames(5);
    pad.held.clear();
    // This released frame is needed before the second tap; without it the button would go from
    // held to tapped with no new press to count.
    Frames(1);
    EXPECT_EQ(spy->actions, 1);
    Tap("Use");
    Frames(2);
    EXPECT_EQ(spy->actions, 2);

    panel->Translate({0, 0, 1}, true); // 2.5 away
    Frames(1);
    EXPECT_FALSE(Use()->showGui);
    EXPECT_EQ(Gui::Of(world()).FindDraw(kPrompt), nullptr);
}

TEST_F(PlayerAidsTest, UsingSomethingThatDoesNotAnswerLogsOneError) {
    Level();
    SpawnPlayer();
    Panel(1.5f, /*handler=*/false);
    Frames(1);
    // Counted after the panel is in view, so errors logged while loading cannot affect the result.
    // The frame after the press would also show an error that repeats.
    const int before = log().ErrorCount();
    Tap("Use");
    Frames(2);
    EXPECT_EQ(log().ErrorCount(), before + 1);
    EXPECT_TRUE(log().Contains("Action"));
}

TEST_F(PlayerAidsTest, EscapeFreesTheCursorAndTheButtonLocksItAgain) {
    Level();
    SpawnPlayer();
    world().screen() = {1920, 1080};
    world().CreateObject("Lock").AddComponent<LockCursor>();
    Frames(1);
    EXPECT_EQ(input().cursorLock, CursorLock::Locked);
    EXPECT_FALSE(input().cursorVisible);
    EXPECT_EQ(Gui::Of(world()).FindDraw("Lock Cursor"), nullptr);

    // Added for one frame only, so Escape is fed once and does not compete with the click that
    // follows.
    int feeder = app().inputService().AddFeeder([](Input& in) { in.SetKey("Escape", true); });
    Frames(1);
    app().inputService().RemoveFeeder(feeder);
    EXPECT_EQ(input().cursorLock, CursorLock::None);
    EXPECT_TRUE(input().cursorVisible);
    const GuiDraw* button = Gui::Of(world()).FindDraw("Lock Cursor");
    ASSERT_NE(button, nullptr);
    // The button starts 120 in from the right edge of the 1920 wide screen: 1920 - 120 = 1800.
    EXPECT_EQ(button->rect, (GuiRect{1800, 20, 100, 30}));

    // The feeder captures this by reference, so changing it between frames turns one feeder into a
    // press followed by a release.
    bool down = true;
    feeder = app().inputService().AddFeeder([&](Input& in) {
        // The middle of the button: 1800 + 100 / 2 and 20 + 30 / 2.
        in.SetPointerPosition({1850, 35});
        in.SetPointerButton(0, down);
    });
    Frames(1);
    down = false;
    Frames(1);
    app().inputService().RemoveFeeder(feeder);
    EXPECT_EQ(input().cursorLock, CursorLock::Locked);
    EXPECT_FALSE(input().cursorVisible);
    // The lock is checked on the frame of the release, but the missing button only after one more,
    // a frame that began with the cursor already locked.
    Frames(1);
    EXPECT_EQ(Gui::Of(world()).FindDraw("Lock Cursor"), nullptr);
}

TEST_F(PlayerAidsTest, FKeyTogglesTheTorch) {
    Level();
    SpawnPlayer();
    Light* torch = player->GetComponent<FlashLight>()->linkedLight.get();
    ASSERT_NE(torch, nullptr);
    EXPECT_FALSE(torch->enabled());
    bool f = false;
    app().inputService().AddFeeder([&](Input& in) { in.SetKey("F", f); });
    // Each pass is one press of one frame and three frames up. The torch starts off, so the passes
    // leave it on, off and on; a toggle that also fired on release would undo itself and fail at
    // the first pass.
    for (bool expected : {true, false, true}) {
        f = true;
        Frames(1);
        f = false;
        Frames(3);
        EXPECT_EQ(torch->enabled(), expected);
    }
}

struct SpawnCase {
    int selected; // -1: key absent
    int points;
    int expectedPoint; // -1: stays where the scene put the player
};

class SpawnerTest : public PlayerAidsTest, public ::testing::WithParamInterface<SpawnCase> {};

TEST_P(SpawnerTest, StartPointFollowsTheSelectedMission) {
    const SpawnCase& c = GetParam();
    // Stored before the level loads, so the choice is in place when the spawner starts. For -1
    // nothing is written, which tests the missing key rather than a stored negative number.
    if (c.selected >= 0) settings().SetInt("SelectedLevel", c.selected);
    std::string points, refs;
    // Builds the point objects and the references to them side by side, with a comma before each
    // entry but the first. Point 1, for example, becomes "P1" at x = 10 and is referred to as
    // "Starts/P1".
    for (int i = 0; i < c.points; ++i) {
        points += std::string(i ? "," : "") + R"({"name":"P)" + std::to_string(i) + R"(","position":[)" +
                  std::to_string(5 * (i + 1)) + R"(,1.05,3]})";
        refs += std::string(i ? "," : "") + R"({"ref":"Starts/P)" + std::to_string(i) + R"("})";
    }
    Level(
        R"({"name":"Starts","children":[)" + points + R"(]},{"template":"templates/player/player.json",)" +
        R"("name":"Player","position":[0,1.05,0],"rotation":[0,30,0]},)" +
        R"({"name":"Spawner","components":[{"type":"PlayerSpawner","playerPos":{"ref":"Player"},"spwanPosition":[)" +
        refs + "]}]}");
    Frames(1);
    SceneObject* p = world().Find("Player");
    // Points stand 5 apart starting at x = 5, so index 3 is x = 20. The scene's own place is x =
    // 0, z = 3 short of the points, so a player that stayed cannot be mistaken for one that moved.
    const Vec3 expected =
        c.expectedPoint < 0 ? Vec3(0, 1.05f, 0) : Vec3(5.0f * (c.expectedPoint + 1), 1.05f, 3);
    EXPECT_NEAR(p->Position().x, expected.x, 1e-3f);
    EXPECT_NEAR(p->Position().z, expected.z, 1e-3f);
    EXPECT_NEAR(p->EulerAngles().y, 30, 1e-3f) << "the heading is the scene's";
}

// In order: the last valid index, an index one past the end (the player stays), no stored choice
// (the first point is used), and an empty list, where even index 0 leaves the player alone.
INSTANTIATE_TEST_SUITE_P(Table, SpawnerTest,
                         ::testing::Values(SpawnCase{3, 4, 3}, SpawnCase{4, 4, -1}, SpawnCase{-1, 4, 0},
                                           SpawnCase{0, 0, -1}));

TEST_F(PlayerAidsTest, SwayIsLimitedAndOnlyWhileTheCursorIsCaptured) {
    Level();
    SpawnPlayer();
    SceneObject* view =
        world().FindByPath("Player/CameraPivot/CameraBob/CameraShake/FallEffectWep/WeaponHolder/WeaponSway");
    ASSERT_NE(view, nullptr);
    ASSERT_NE(view->GetComponent<Delayeffect>(), nullptr);
    // Look input turns the heading too; keep the body still so only the sway shows.
    player->GetComponent<MouseLook>()->sensitivityX = 0;
    pad.mx = 2;
    Frames(30);
    EXPECT_EQ(view->LocalPosition(), Vec3(0)) << "free pointer: no sway";
    input().cursorLock = CursorLock::Locked;
    // Four seconds of steady pointer movement, enough for the sway to come to rest at its limit.
    // The offset is negative for a positive pointer axis: the view lags behind the turn.
    Frames(240);
    EXPECT_NEAR(view->LocalPosition().x, -0.03f, 1e-4f);
    EXPECT_NEAR(view->LocalPosition().y, 0, 1e-6f);
    input().cursorLock = CursorLock::None;
    pad.mx = 0;
    // Taken before any frame runs with the cursor free. The pointer axis is zero by then, so a
    // sway that still ran would drift toward the centre and break the exact comparison.
    const Vec3 held = view->LocalPosition();
    Frames(30);
    EXPECT_EQ(view->LocalPosition(), held) << "not even back toward rest";
}

TEST_F(PlayerAidsTest, KickbackReturnClosesTheSameShareEachFrame) {
    Level();
    SpawnPlayer();
    SceneObject* node = fps->fallEffect.get();
    ASSERT_NE(node->GetComponent<StabilizeKickback>(), nullptr);
    node->SetLocalRotation(Euler(20, 0, 0));
    std::vector<float> angles;
    for (int i = 0; i < 6; ++i) {
        Frames(1);
        angles.push_back(Angle(node->LocalRotation(), kIdentity));
    }
    // At 60 frames a second and a rate of 2, each frame leaves 1 - 2/60 = 0.9667 of the angle: 20
    // degrees become about 19.33, then 18.69. Comparing neighbouring frames tells this from a
    // fixed step in degrees, whose ratio would keep falling.
    const float share = 1 - (1 / 60.0f) * 2;
    for (size_t i = 1; i < angles.size(); ++i)
        EXPECT_NEAR(angles[i] / angles[i - 1], share, 1e-3f);
}

TEST(HeadLookTest, BendsTheChainTowardTheTargetWithinItsLimit) {
    World world;
    SceneObject& root = world.CreateObject("Root");
    SceneObject& neck = world.CreateObject("Neck", &root);
    SceneObject& head = world.CreateObject("Head", &neck);
    head.SetLocalPosition({0, 0.3f, 0});
    auto& look = root.AddComponent<HeadLook>();
    BendingSegment seg;
    seg.firstTransform = MakeRef(&neck);
    seg.lastTransform = MakeRef(&head);
    seg.bendingMultiplier = 1;
    seg.maxBendingAngle = 40;
    seg.responsiveness = 1000; // follow at once
    look.segments.push_back(seg);
    // Level with the head, so only the heading has to change. The 45 degrees asked for exceed the
    // limit of 40, which makes the clamp visible.
    look.target = head.Position() + Vec3(10, 0, 10); // 45 degrees to the right
    for (int i = 0; i < 3; ++i)
        world.Frame(1 / 60.0f);
    const Vec3 fwd = head.Forward();
    // With x first, the angle is 0 along +Z and grows toward +X; the factor turns radians into
    // degrees.
    const float heading = std::atan2(fwd.x, fwd.z) * 57.29578f;
    EXPECT_NEAR(heading, 40, 0.5f) << "the bend stops at its limit";
    // Now slightly left: atan2(-1, 10) is -5.71 degrees, well inside the limit. Any part of the
    // earlier 40 degrees kept as a new starting pose would shift this result.
    look.target = head.Position() + Vec3(-1, 0, 10);
    for (int i = 0; i < 3; ++i)
        world.Frame(1 / 60.0f);
    const Vec3 f2 = head.Forward();
    EXPECT_NEAR(std::atan2(f2.x, f2.z) * 57.29578f, -5.71f, 0.5f) << "no pile-up from the previous bend";
}

} // namespace
} // namespace nf::testing
