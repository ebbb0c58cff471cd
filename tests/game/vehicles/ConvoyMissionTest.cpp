// Checked as shipped: the convoy mission of the mission scene, as its files configure it. The
// jeep is entered through the player's use ray and the touch controls, driven through the input
// layer and left again; the truck wreck blows up with its explosion; the bot plays the mission
// from the main menu to the complete screen.

#include "apps/nightfront/Bot.h"
#include "engine/app/MinimapIcons.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/input/devices/Touch.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ui/TouchControls.h"
#include "game/enemies/ZombiesAi.h"
#include "game/flow/LevelManager.h"
#include "game/player/USE.h"
#include "game/vehicles/GetInBtn.h"
#include "game/vehicles/SoundController.h"
#include "game/world/Detach.h"
#include "tests/game/flow/FlowFixture.h"
#include "tests/game/vehicles/VehicleFixture.h"

namespace nf::testing {
namespace {

// Drives the convoy mission through the files it ships with. Play() looks up the mission's index,
// stores it in the settings, loads the scene again and fills `jeep`, `script` and `player`; the
// door, touch and control set helpers rely on those pointers, so it has to come first. Tests then
// act through touch events, input feeders and messages and read the result from the vehicle script
// and scene objects. The bot test goes its own way: it takes the index, enters by the main menu
// and leaves the playing to the bot.
constexpr const char* kMission = "MissionConvoy";

class ConvoyMission : public FlowFixture {
protected:
    // The mission's number, looked up by its root's name in the level manager's list.
    int MissionIndex() {
        // The list lives in the scene's level manager, so the scene must be loaded to read it. A
        // failed load, a scene without a manager and an unknown name all give -1, which callers
        // reject with ASSERT_GE.
        if (!app().scenes().LoadSceneNow(scene::Missions)) return -1;
        const LevelManager* levels = world().FindObjectOfType<LevelManager>();
        if (!levels) return -1;
        for (size_t i = 0; i < levels->missions.size(); ++i)
            if (levels->missions[i] && levels->missions[i]->name == kMission) return int(i);
        return -1;
    }
    void Play() {
        index = MissionIndex();
        ASSERT_GE(index, 0);
        settings().SetInt(key::SelectedLevel, index);
        settings().SetInt(key::LevelReached, index);
        // Second load of the same scene: the first, inside MissionIndex, only served to read the
        // list, and this one runs with both settings stored. The object pointers below are taken
        // after it.
        ASSERT_TRUE(app().scenes().LoadSceneNow(scene::Missions));
        Frames(30);
        ASSERT_TRUE(world().FindByPath(kMission)->activeSelf());
        jeep = world().FindByPath(std::string(kMission) + "/Jeep");
        ASSERT_NE(jeep, nullptr);
        // The script sits on the jeep's Door child, while the drivetrain, sound and wreck
        // components are on the root.
        script = jeep->FindChild("Door")->GetComponent<VehicleScript>();
        player = world().FindWithTag(tag::Player);
        ASSERT_TRUE(script && player);
    }
    // Holds input names from the test, fed every frame.
    void Feed(std::function<void(Input&)> f) { app().inputService().AddFeeder(std::move(f)); }
    // Stands the player beside the jeep's door, facing it.
    void FaceTheDoor() {
        // Only x and z come from the door; the player keeps his own height, or he would be lifted
        // or sunk to the middle of the collider.
        const Vec3 door = jeep->FindChild("Door")->GetComponent<BoxCollider>()->bounds().center;
        // Left of the jeep by its own axes, so the spot is right whichever way the mission has it
        // parked.
        const Vec3 side = jeep->Right() * -2.6f;
        player->SetPosition({door.x + side.x, player->Position().y, door.z + side.z});
        // Standing on the left, the door lies to the player's right of the jeep's heading. A jeep
        // heading 0 looks along +z and the player must look along +x, which is 90 degrees.
        player->GetComponent<MouseLook>()->rotationX = jeep->EulerAngles().y + 90;
        Frames(5);
    }
    // A finger down and up in the middle of button `i` of a touch set.
    void Touch(const TouchControls& set, size_t i) {
        // A rectangle at x 100 with width 40 gives a touch at x 120, well clear of the edges.
        const GuiRect r = set.ButtonRect(i);
        const Vec2 at{r.x + r.width / 2, r.y + r.height / 2};
        // Down and up carry the same finger id, so the second event ends the first touch. The
        // frame between them lets the button be seen as pressed before it is let go.
        TouchService::Of(world()).Queue(TouchEvent{7, TouchEvent::Phase::Down, at});
        Frames(1);
        TouchService::Of(world()).Queue(TouchEvent{7, TouchEvent::Phase::Up, at});
        Frames(1);
    }
    // The vehicle's control sets: the scene's on-foot set and the mission's driving set.
    TouchControls* Set(std::string_view name) {
        // Matches the name of the object in the vehicle's list. Empty references and objects
        // without touch controls are passed over, and no match gives nullptr, so tests assert the
        // result before relying on it.
        for (const auto& c : script->_controls)
            if (c && c->name == name)
                if (auto* t = c->GetComponent<TouchControls>()) return t;
        return nullptr;
    }
    TouchControls* DrivingSet() { return Set("TouchDriving"); }
    TouchControls* OnFootSet() { return Set("TouchControls"); }

    int index = -1;
    SceneObject* jeep = nullptr;
    SceneObject* player = nullptr;
    VehicleScript* script = nullptr;
};

TEST_F(ConvoyMission, TheJeepIsWiredToItsCameraControlsAndExit) {
    Play();
    SceneObject* cam = script->vehicleCam.get();
    ASSERT_NE(cam, nullptr);
    EXPECT_TRUE(cam->GetComponent<Camera>() && cam->GetComponent<AudioListener>() &&
                cam->GetComponent<VehicleCamera>());
    // Checked with nobody having got in: Play() has only loaded the scene and run 30 frames.
    EXPECT_FALSE(cam->GetComponent<Camera>()->enabled()) << "off until someone gets in";
    EXPECT_EQ(script->vehicle.get(), jeep);
    EXPECT_TRUE(script->GetOutPosition && script->vehicleCameraTarget);
    TouchControls* driving = DrivingSet();
    ASSERT_NE(driving, nullptr);
    EXPECT_FALSE(driving->object().activeSelf());
    ASSERT_NE(OnFootSet(), nullptr);
    EXPECT_TRUE(OnFootSet()->object().activeSelf());
    EXPECT_EQ(script->_controls.size(), 2u);
    EXPECT_TRUE(driving->stick);
    ASSERT_EQ(driving->buttons.size(), 2u);
    // The order matters as well as the content: the driving test presses these buttons by index, 0
    // to brake and 1 to get out.
    EXPECT_EQ(driving->buttons[0].button, "Brake");
    EXPECT_EQ(driving->buttons[1].key, "E");

    const Detach* wreck = jeep->GetComponent<Detach>();
    ASSERT_NE(wreck, nullptr);
    EXPECT_EQ(wreck->unparentWheels.size(), 4u);
    EXPECT_TRUE(wreck->explosion && wreck->body && wreck->trigger && wreck->vechicleScript);

    const SoundController* sound = jeep->GetComponent<SoundController>();
    ASSERT_NE(sound, nullptr);
    int audioChildren = 0;
    for (SceneObject* c : jeep->Children())
        audioChildren += c->name == "audio" ? 1 : 0;
    EXPECT_EQ(audioChildren, 2);
    // The sound controller is set as if someone were inside, so a parked jeep idles. With the flag
    // off the pitch would be 0 instead of 0.5.
    EXPECT_TRUE(sound->playerIn);
    EXPECT_NEAR(sound->engineSource->pitch, 0.5f, 0.05f) << "idling";

    // The jeep and the truck wreck show on the minimap with the vehicle icon.
    int vehicleIcons = 0;
    for (const MapObject& m : MinimapIcons::Of(world()).Records()) {
        const SceneObject* owner = m.owner.get();
        // Other icons on the map are skipped, as are records whose owner is gone.
        if (!owner || (owner->name != "Jeep" && owner->name != "Wreck")) continue;
        ASSERT_TRUE(m.icon);
        // A substring match, so the folder and file ending of the sprite are left open.
        EXPECT_NE(m.icon->sprite.find("minimap_vehicle"), std::string::npos) << owner->name;
        ++vehicleIcons;
    }
    EXPECT_GE(vehicleIcons, 2);
    EXPECT_EQ(log().ErrorCount(), 0);
}

TEST_F(ConvoyMission, UseGetsInTheStickDrivesAndEGetsOut) {
    Play();
    FaceTheDoor();
    const USE* use = world().FindWithTag(tag::MainCamera)->GetComponent<USE>();
    // Needs FaceTheDoor first: without a hit of the ray, the Use press below would have nothing to
    // act on.
    ASSERT_TRUE(use->showGui) << "the use ray finds the jeep";
    // True for the first fed frame only, then the feeder clears it. Use also gets the player out,
    // so it is given here as one short press.
    bool use1 = true;
    const int id = app().inputService().AddFeeder([&](Input& in) {
        in.SetButton(button::Use, use1);
        use1 = false;
    });
    Seconds(0.6);
    // The feeder holds a reference to the local `use1`, and its work is done once the press has
    // been fed.
    app().inputService().RemoveFeeder(id);
    ASSERT_TRUE(script->inVehicle);
    EXPECT_TRUE(DrivingSet()->object().activeSelf());
    EXPECT_FALSE(OnFootSet()->object().activeSelf());
    EXPECT_TRUE(script->vehicleCam->GetComponent<Camera>()->enabled());

    const Vec3 start = jeep->Position();
    // Captured by reference, so setting it to 0 later lets go of the throttle without another
    // feeder.
    float v = 1;
    Feed([&](Input& in) { in.SetAxis(axis_name::Vertical, v); });
    Seconds(3);
    // Plain distance, not a single axis, as the heading of the jeep is up to the mission file.
    EXPECT_GT(Length(jeep->Position() - start), 8.0f);
    v = 0;
    // The driving set's Brake stops it; its Exit puts the player out.
    TouchControls* driving = DrivingSet();
    // Button 0 is Brake. Finger 3 goes down here and stays down for three seconds, until the Up
    // event with the same id.
    const GuiRect r = driving->ButtonRect(0);
    TouchService::Of(world()).Queue(
        TouchEvent{3, TouchEvent::Phase::Down, {r.x + r.width / 2, r.y + r.height / 2}});
    Seconds(3);
    // The absolute value also catches a jeep that is rolling backwards.
    EXPECT_LT(std::abs(jeep->GetComponent<Drivetrain>()->speed), 0.3f);
    TouchService::Of(world()).Queue(
        TouchEvent{3, TouchEvent::Phase::Up, {r.x + r.width / 2, r.y + r.height / 2}});
    Frames(1);
    // Read just before the exit press, so the player is compared with the place the jeep offered
    // at that moment.
    const Vec3 exitAt = jeep->FindChild("ExitPoint")->Position();
    Touch(*driving, 1);
    EXPECT_FALSE(script->inVehicle);
    EXPECT_TRUE(player->activeSelf());
    EXPECT_LT(Length(player->Position() - exitAt), 0.3f);
    EXPECT_FALSE(driving->object().activeSelf());
    EXPECT_TRUE(OnFootSet()->object().activeSelf());
    EXPECT_EQ(log().ErrorCount(), 0);
}

TEST_F(ConvoyMission, TheGetInButtonShowsBesideTheJeepAndGetsIn) {
    Play();
    SceneObject* zone = jeep->FindChild("Door/EntryZone");
    SceneObject* btn = zone->GetComponent<GetInBtn>()->btn.get();
    ASSERT_NE(btn, nullptr);
    EXPECT_FALSE(btn->activeSelf());
    FaceTheDoor();
    EXPECT_TRUE(btn->activeSelf()) << "standing in the zone";
    // The get-in button is a touch set of its own, with the button to press at index 0.
    Touch(*btn->GetComponent<TouchControls>(), 0);
    Seconds(0.6);
    EXPECT_TRUE(script->inVehicle);
}

TEST_F(ConvoyMission, TheWreckBlowsUpIntoLooseWheelsAndItsExplosion) {
    Play();
    SceneObject* truck = world().FindByPath(std::string(kMission) + "/Wreck");
    ASSERT_NE(truck, nullptr);
    Detach* d = truck->GetComponent<Detach>();
    ASSERT_NE(d, nullptr);
    // Used only in the failure text below; empty if no explosion is set.
    const std::string boomName = d->explosion ? d->explosion.path : "";
    const size_t before = world().ObjectCount();
    const Vec3 at = d->body->Position();
    // Damage equal to the remaining hit points brings them to exactly 0, which is enough to blow
    // up.
    truck->SendMessage(msg::ApplyDamage, d->hitPoints);
    // No frame has run since the message, so the explosion has to be made while the damage is
    // being handled.
    EXPECT_GT(world().ObjectCount(), before) << "the explosion was made";
    for (const auto& w : d->unparentWheels) {
        ASSERT_TRUE(w);
        EXPECT_EQ(w->Parent(), nullptr);
        EXPECT_NE(w->GetComponent<Rigidbody>(), nullptr);
    }
    EXPECT_FALSE(d->trigger->activeSelf());
    Frames(1);
    bool near = false;
    world().ForEachObject([&](SceneObject& o) {
        // Looks for a root object near the old body position. Part of the name is enough, and half
        // a unit allows for movement during the one frame.
        if (!o.Parent() && o.name.find("Explosion") != std::string::npos && Length(o.Position() - at) < 0.5f)
            near = true;
    });
    EXPECT_TRUE(near) << boomName;
    Seconds(2);
    EXPECT_EQ(log().ErrorCount(), 0);
}

TEST_F(ConvoyMission, TheBotPlaysItFromTheMainMenu) {
    // Besides the index, this leaves the mission scene loaded, and the zombies are counted in it
    // next.
    index = MissionIndex();
    ASSERT_GE(index, 0);
    int zombies = 0;
    // Counts direct children of the mission root that carry the zombie component.
    for (SceneObject* c : world().FindByPath(kMission)->Children())
        zombies += c->GetComponent<ZombiesAi>() ? 1 : 0;
    ASSERT_GT(zombies, 0);
    // SelectedLevel is not set here, unlike in Play(): choosing the mission is left to the menu
    // click.
    settings().SetInt(key::LevelReached, index);
    ASSERT_TRUE(app().scenes().LoadSceneNow(scene::MainMenu));
    Frames(2);
    // Taken before the click, so the wait is for a load that completes after it.
    int loads = app().scenes().LoadsCompleted();
    ClickOn("MenuCanvas/Missions/Mission" + std::to_string(index));
    ASSERT_TRUE(FramesUntilLoaded(loads));
    Frames(2);
    ASSERT_TRUE(world().FindByPath(kMission)->activeSelf());

    Bot bot(app());
    bool drove = false;
    // Gives up after 60 * 240 = 14400 frames, so a bot that gets stuck fails the assertion below
    // instead of looping on.
    for (int i = 0; i < 60 * 240 && !bot.MissionComplete(); ++i) {
        Frames(1);
        // Sampled each frame and kept once true, since the bot may have left the jeep by the time
        // the mission ends.
        for (const VehicleScript* v : world().FindObjectsOfType<VehicleScript>())
            drove = drove || v->inVehicle;
    }
    EXPECT_TRUE(drove) << "the bot took the jeep";
    ASSERT_TRUE(bot.MissionComplete());
    // Finishing moves the reached level on by one: starting at 3, it must end at 4.
    EXPECT_EQ(settings().GetInt(key::LevelReached), index + 1);
    EXPECT_EQ(settings().GetInt(key::ZombieCounter), zombies);
    EXPECT_EQ(log().ErrorCount(), 0);
}

} // namespace
} // namespace nf::testing
