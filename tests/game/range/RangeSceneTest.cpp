// The shipped shooting range (scene 1): its targets and hit boxes as configured, starting a run
// from each kind of device, and the bot playing a whole run reached from the main menu.

#include "apps/nightfront/Bot.h"
#include "engine/input/devices/InputDevices.h"
#include "engine/physics/Collider.h"
#include "engine/ui/TouchControls.h"
#include "game/player/MouseLook.h"
#include "game/player/USE.h"
#include "game/weapons/WeaponScriptNEW.h"
#include "tests/common/GameRun.h"
#include "tests/game/flow/FlowFixture.h"
#include "tests/game/range/RangeFixture.h"

#include <SDL.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <set>
#include <string>

namespace nf::testing {
namespace {

// Loads shipped scenes into the app, steps frames by hand and checks what the world then holds.
// Most tests call Open() first, which fills the shared range pointer; the bot test comes in
// through the main menu and looks the range up itself. StartFrom aims the view with LookAt and
// sends device events with Press. The last test uses no fixture: it starts the built program and
// searches the summary it prints.
class RangeScene : public FlowFixture {
protected:
    // Void because ASSERT_* returns from the function it stands in. The pointer belongs to this
    // load of the scene, so a test that loads another scene has to look the range up again.
    void Open() {
        ASSERT_TRUE(app().scenes().LoadSceneNow(scene::ShootingRange));
        Frames(2);
        range = world().FindObjectOfType<TargetManager>();
        ASSERT_NE(range, nullptr);
        ASSERT_EQ(log().ErrorCount(), 0);
    }
    SceneObject& Eye() { return *world().FindWithTag(tag::MainCamera); }
    // Turns the player's view onto a point through its two look components.
    void LookAt(Vec3 point) {
        // Yaw runs from +z towards +x and pitch upwards from the horizontal. An offset of (3, 5,
        // 4) gives a yaw of atan2(3, 4) = 36.9 degrees and, over a horizontal length of 5, a pitch
        // of 45.
        const Vec3 to = point - Eye().Position();
        const float yaw = std::atan2(to.x, to.z) * kRad2Deg;
        const float pitch = std::atan2(to.y, std::sqrt(to.x * to.x + to.z * to.z)) * kRad2Deg;
        // The angles sit on two objects, yaw on the player and pitch on the camera pivot below it,
        // so setting both on one component would not aim the view.
        world().FindByPath("Player")->GetComponent<MouseLook>()->rotationX = yaw;
        world().FindByPath("Player/CameraPivot")->GetComponent<MouseLook>()->rotationY = pitch;
        Frames(2);
    }
    // Compares rotations, not raw quaternion numbers, because q and -q describe the same turn. A
    // target without a pivot counts as not up.
    static bool Up(const Target& t) {
        return t.pivot && Target::SameRotation(t.pivot->LocalRotation(), Target::Up());
    }
    TargetManager* range = nullptr;
};

TEST_F(RangeScene, HasEightOrMoreTargetsAtSeveralDistancesWithHeadAndBodyHitBoxes) {
    Open();
    const SceneObject* score = world().Find(objname::ScoreManager);
    ASSERT_NE(score, nullptr);
    ASSERT_GE(range->allTargets.size(), 8u);
    // What every weapon the player carries hits.
    LayerMask weaponMask = LayerMask::All();
    const auto weapons = world().FindByPath("Player")->GetComponentsInChildren<WeaponScriptNEW>(true);
    ASSERT_FALSE(weapons.empty());
    // Each weapon removes the layers it cannot hit, so what remains is hit by every weapon: 0110
    // and 0011 leave 0010. With no weapons the mask would stay full and the layer check below
    // would prove nothing, hence the assertion before this loop.
    for (const WeaponScriptNEW* w : weapons)
        weaponMask.bits &= w->layerMask.bits;
    std::set<int> bands; // distances from the firing line in steps of 5 units
    float nearest = 1e9f, farthest = 0;
    for (const Ref<Target>& ref : range->allTargets) {
        const Target* t = ref.get();
        ASSERT_NE(t, nullptr);
        SCOPED_TRACE(t->object().name);
        EXPECT_NE(t->pivot.get(), nullptr);
        EXPECT_EQ(&t->scoreManager->object(), score);
        EXPECT_EQ(t->targetManager.get(), range);
        const float d = Distance(t->object().Position(), Eye().Position());
        nearest = std::min(nearest, d);
        farthest = std::max(farthest, d);
        // The cast drops the fraction, so 10 up to just under 15 is band 2. Targets side by side
        // at one distance fill a single band, which is why the count of bands shows depth where
        // the count of targets would not.
        bands.insert(int(d / 5));
        const ObjectDamage* head = nullptr;
        const ObjectDamage* body = nullptr;
        // Sorts the boxes into head and body. Both pointers start null for each target, so a
        // target lacking either kind fails the assertions after the loop instead of borrowing a
        // box from the one before.
        for (const ObjectDamage* box : t->object().GetComponentsInChildren<ObjectDamage>()) {
            EXPECT_EQ(box->mainDamageReceiver.get(), t);
            (box->head ? head : body) = box;
            // A shot reaches it: a collider on a layer the weapons hit, a tag they send damage for,
            // and no other hit box above it to pass the same shot on twice.
            EXPECT_NE(box->object().GetComponent<Collider>(), nullptr);
            EXPECT_TRUE(weaponMask.Contains(box->object().layer));
            EXPECT_TRUE(box->object().tag == tag::Usable || box->object().tag == tag::Damage);
            // Starts at the parent, since the box's own ObjectDamage is expected, and climbs to
            // the root.
            for (const SceneObject* p = box->object().Parent(); p; p = p->Parent())
                EXPECT_EQ(p->GetComponent<ObjectDamage>(), nullptr);
        }
        ASSERT_NE(head, nullptr);
        ASSERT_NE(body, nullptr);
        EXPECT_GT(body->multiplier, 0);
        EXPECT_GT(head->multiplier, body->multiplier);
    }
    EXPECT_LT(nearest, 12);
    EXPECT_GT(farthest, 35);
    EXPECT_GE(bands.size(), 5u);
}

TEST_F(RangeScene, TargetsStandUpAtTheStartAndLieFlatWhenDown) {
    Open();
    auto allUp = [&] {
        for (const Ref<Target>& t : range->allTargets)
            if (!Up(*t)) return false;
        return true;
    };
    // Checks before it steps, so it stops on the first frame with all targets up. The limit of 300
    // frames keeps a target that never rises from hanging the test; the assertion below then
    // reports it.
    for (int i = 0; i < 300 && !allUp(); ++i)
        Frames(1);
    ASSERT_TRUE(allUp());
    for (const Ref<Target>& ref : range->allTargets) {
        const Target& t = *ref;
        SCOPED_TRACE(t.object().name);
        EXPECT_TRUE(t.showTarget);
        for (const ObjectDamage* box : t.object().GetComponentsInChildren<ObjectDamage>()) {
            const float y = box->object().Position().y;
            EXPECT_GT(y, box->head ? 1.3f : 0.5f) << "standing";
            // Down, the whole figure lies within a hand's breadth of the ground.
            t.pivot->SetLocalRotation(Target::Down());
            // Read without stepping a frame, so the box has to follow its pivot at once and no
            // running turn can change the pose in between.
            EXPECT_LT(box->object().Position().y, 0.3f);
            // Stands the target up again, or the next box of the same target would be measured
            // lying down.
            t.pivot->SetLocalRotation(Target::Up());
        }
    }
}

// Starting a run: the player looks at the start console and presses "Use" on some device.
enum class Device { Keyboard, Controller, Touch };

class StartFrom : public RangeScene, public ::testing::WithParamInterface<Device> {
protected:
    void Press(Device d) {
        // Lives on this function's stack while the feeder below refers to it, so the feeder must
        // not outlast this call.
        InputDevices devices(input());
        ASSERT_TRUE(devices.LoadMap(NF_CONTENT_DIR "/input/input_map.json", log()));
        const int feeder = app().inputService().AddFeeder([&](Input&) { devices.BeginFrame(); });
        auto send = [&](bool down) {
            SDL_Event e{};
            if (d == Device::Keyboard) {
                e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
                e.key.keysym.scancode = SDL_SCANCODE_E;
            } else {
                e.type = down ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
                e.cbutton.button = uint8_t(SDL_CONTROLLER_BUTTON_Y);
            }
            devices.HandleEvent(&e);
            // Down and up each get a frame of their own; sent within one frame, the press could be
            // over before the game reads it.
            Frames(1);
        };
        if (d == Device::Touch) {
            const TouchControls* set = world().FindObjectOfType<TouchControls>();
            ASSERT_NE(set, nullptr);
            // The list's size stands for "not found", as no valid index reaches it; the assertion
            // after the loop relies on that.
            size_t use = set->buttons.size();
            for (size_t i = 0; i < set->buttons.size(); ++i)
                if (set->buttons[i].button == button::Use) use = i;
            ASSERT_LT(use, set->buttons.size());
            const GuiRect r = set->ButtonRect(use);
            const Vec2 at{r.x + r.width / 2, r.y + r.height / 2};
            // Touch bypasses InputDevices and goes straight to the world's touch queue. Both
            // events carry id 7, which makes them one finger going down and up at the button's
            // centre.
            TouchService::Of(world()).Queue(TouchEvent{7, TouchEvent::Phase::Down, at});
            Frames(1);
            TouchService::Of(world()).Queue(TouchEvent{7, TouchEvent::Phase::Up, at});
            Frames(1);
        } else {
            send(true);
            send(false);
        }
        app().inputService().RemoveFeeder(feeder);
    }
};

// Presses twice with the same device, so the aim is the one difference: the first press must leave
// the range idle, the second must start it. The second takes a few frames at most, far less than
// the 6 s countdown, so kReady is still the state to expect.
TEST_P(StartFrom, UseOnTheStartConsole) {
    Open();
    const USE* use = Eye().GetComponent<USE>();
    ASSERT_NE(use, nullptr);
    Press(GetParam()); // looking down the range: nothing to use
    EXPECT_EQ(range->state, TargetManager::kIdle);
    LookAt(range->object().Position());
    ASSERT_TRUE(use->showGui) << "the use prompt shows";
    ASSERT_EQ(&use->hit.collider->object(), &range->object());
    Press(GetParam());
    EXPECT_EQ(range->state, TargetManager::kReady);
    EXPECT_EQ(log().ErrorCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(Devices, StartFrom,
                         ::testing::Values(Device::Keyboard, Device::Controller, Device::Touch),
                         [](const auto& p) {
                             return p.param == Device::Keyboard     ? std::string("Keyboard")
                                    : p.param == Device::Controller ? std::string("Controller")
                                                                    : std::string("Touch");
                         });

TEST_F(RangeScene, TheBotPlaysAWholeRunFromTheMainMenuButton) {
    ASSERT_TRUE(app().scenes().LoadSceneNow(scene::MainMenu));
    Frames(2);
    // Read before the click, so that the wait can tell the load the button causes from those
    // already counted.
    const int loads = app().scenes().LoadsCompleted();
    ClickOn("MenuCanvas/Range");
    ASSERT_TRUE(FramesUntilLoaded(loads));
    ASSERT_EQ(app().scenes().ActiveSceneIndex(), scene::ShootingRange);
    Frames(1);
    range = world().FindObjectOfType<TargetManager>();
    ASSERT_NE(range, nullptr);

    Bot bot(app());
    const double began = world().time().time;
    // 3600 frames, a minute at 60 per second, leave ample room for a run of about 36 s.
    for (int i = 0; i < 60 * 60 && !bot.MissionComplete(); ++i)
        Frames(1);
    ASSERT_TRUE(bot.MissionComplete());
    // The clock starts before the bot has reached the console, so the tolerance of 3 s also has to
    // cover the time until it presses "Use".
    EXPECT_NEAR(world().time().time - began, 36, 3) << "6 s of countdown and 30 of running";
    EXPECT_GE(range->kills, 1);
    EXPECT_GE(range->headshots, 1);
    EXPECT_LT(range->headshots, range->kills) << "body kills too";
    // A headshot is worth 250 and a body kill 100: 5 kills with 2 headshots give 500 + 300 = 800.
    EXPECT_EQ(range->trainingScore, 250 * range->headshots + 100 * (range->kills - range->headshots));
    // Not an equality, because the scene's score also takes kills made outside the running phase,
    // which the run leaves out.
    EXPECT_GE(world().FindObjectOfType<ScoreManager>()->currentScore, range->trainingScore);
    // The results phase shows the run's figures.
    Frames(1);
    const Gui& gui = Gui::Of(world());
    for (const std::string& text : {"KILLS :  </color>" + std::to_string(range->kills),
                                    "HEADSHOTS :  </color>" + std::to_string(range->headshots),
                                    "SCORE :  </color>" + std::to_string(range->trainingScore)}) {
        const GuiDraw* d = gui.FindDraw(text);
        ASSERT_NE(d, nullptr) << text;
        EXPECT_EQ(d->color.a, 1) << text << ": visible whatever the player's health drew before";
    }
    // The results stay for 10 s; the extra half second carries the range safely back to idle.
    Seconds(10.5);
    EXPECT_EQ(range->state, TargetManager::kIdle);
    EXPECT_EQ(log().ErrorCount(), 0);
}

// The built game: `--bot` on scene 1 ends at the run's results with no error.
TEST(RangeHeadless, TheBotFinishesARunInTheBuiltGame) {
    const std::string dump = " --dump Range/StartConsole:TargetManager.";
    const std::string cmd = std::string(NF_NIGHTFRONT) + " --headless --scene 1 --bot --seconds 120" + dump +
                            "state" + dump + "kills" + dump + "headshots 2>/dev/null";
    const GameRunOutput run = ReadGameRun(cmd);
    ASSERT_TRUE(run.started);
    const std::string& last = run.summary;
    const int errors = run.errorLines;
    // The searches for ":0" below pass when nothing is found, so an empty summary must be ruled
    // out first.
    ASSERT_FALSE(last.empty());
    EXPECT_EQ(errors, 0);
    EXPECT_NE(last.find("\"errors\":0"), std::string::npos) << last;
    EXPECT_NE(last.find("TargetManager.state\":3"), std::string::npos) << last;
    // The 0 has to follow the colon directly, so a count of 10 does not match and only a value
    // starting with 0 fails.
    EXPECT_EQ(last.find("TargetManager.kills\":0"), std::string::npos) << last;
    EXPECT_EQ(last.find("TargetManager.headshots\":0"), std::string::npos) << last;
}

} // namespace
} // namespace nf::testing
