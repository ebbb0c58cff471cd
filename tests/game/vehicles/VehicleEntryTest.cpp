// Getting into and out of the shipped jeep: control sets, cameras and listeners, the half
// second before E counts, the exit point, the get-in zone, and being thrown out of the wreck.

#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "game/vehicles/GetInBtn.h"
#include "game/world/Detach.h"
#include "tests/game/vehicles/VehicleFixture.h"

namespace nf::testing {
namespace {

// Exercises getting in and out of the jeep built by the vehicle fixture. Entry starts with the
// Action message to the door and is complete about half a second later, when `inVehicle` turns
// true; GetIn() covers both steps, and a test that needs the time between sends the message
// itself. The ways out tried here are the E key, the Use button and the destruction of the jeep.
// After each change the tests compare the control sets, cameras, listeners and the player's
// parent, which have to change together.
class VehicleEntry : public VehicleFixture {
protected:
    void SetUp() override {
        VehicleFixture::SetUp();
        Build();
    }
    // A missing object or one without a listener counts as off, so a check for true also proves
    // the listener exists.
    bool ListenerOn(SceneObject* o) {
        auto* l = o ? o->GetComponent<AudioListener>() : nullptr;
        return l && l->enabled();
    }
};

TEST_F(VehicleEntry, InAndOutSwapsSetsCamerasAndListenersAndPutsThemBack) {
    // Kept for both halves of the test, so the same camera is checked while the player is inactive
    // and after he returns.
    SceneObject* mainCam = player->FindChild("CameraPivot/CameraBob/CameraShake/FallEffect/MainCamera");
    SceneObject* vcam = Obj("VehicleCam");
    EXPECT_FALSE(vcam->GetComponent<Camera>()->enabled()) << "switched off at start";
    EXPECT_FALSE(ListenerOn(vcam));

    GetIn();
    EXPECT_FALSE(Obj("OnFoot")->activeSelf());
    EXPECT_TRUE(Obj("Driving")->activeSelf());
    EXPECT_FALSE(player->activeSelf());
    // While inside, the player is an inactive child of the vehicle and is carried along with it;
    // getting out makes him a root object again.
    EXPECT_EQ(player->Parent(), vehicle);
    EXPECT_TRUE(vcam->GetComponent<Camera>()->enabled());
    EXPECT_TRUE(ListenerOn(vcam));
    EXPECT_FALSE(mainCam->GetComponent<Camera>()->enabled());
    EXPECT_FALSE(ListenerOn(mainCam));
    EXPECT_FALSE(CameraOn(tag::WeaponCamera)->enabled());
    EXPECT_EQ(cam->target.get(), vehicle->FindChild("CameraTarget"));
    EXPECT_EQ(script->Player.get(), player);

    TapKey("E");
    // The fixture presses the tapped key in the first frame and releases it in the second.
    Frames(2);
    EXPECT_FALSE(script->inVehicle);
    EXPECT_TRUE(Obj("OnFoot")->activeSelf());
    EXPECT_FALSE(Obj("Driving")->activeSelf());
    EXPECT_TRUE(player->activeSelf());
    EXPECT_EQ(player->Parent(), nullptr);
    EXPECT_FALSE(vcam->GetComponent<Camera>()->enabled());
    EXPECT_FALSE(ListenerOn(vcam));
    EXPECT_TRUE(mainCam->GetComponent<Camera>()->enabled());
    EXPECT_TRUE(ListenerOn(mainCam));
    EXPECT_TRUE(CameraOn(tag::WeaponCamera)->enabled());
    EXPECT_EQ(log().ErrorCount(), 0);
}

TEST_F(VehicleEntry, ActionWhileInsideIsIgnored) {
    GetIn();
    vehicle->FindChild("Door")->SendMessage(msg::Action);
    // Longer than the entry delay, so a second entry wrongly started by the message would have
    // finished by now.
    Seconds(0.6);
    EXPECT_TRUE(Obj("Driving")->activeSelf()) << "the sets were not flipped a second time";
    EXPECT_TRUE(script->inVehicle);
}

TEST_F(VehicleEntry, EHeldWhileGettingInDoesNothingANewPressGetsOut) {
    pad.keys.insert("E");
    vehicle->FindChild("Door")->SendMessage(msg::Action);
    Frames(1);
    TapKey("E"); // a second press inside the half second
    // Together with the first frame this stays below the half second, so neither the held key nor
    // the extra tap may have any effect yet. The next 0.4 seconds carry the total past it, to
    // about 0.7.
    Seconds(0.3);
    EXPECT_FALSE(script->inVehicle);
    Seconds(0.4);
    EXPECT_TRUE(script->inVehicle) << "held E is no new press";
    // The fixture releases E in the next frame because it is no longer held. The release alone
    // must not put the player out; only the tap after it does.
    pad.keys.clear();
    Frames(2);
    EXPECT_TRUE(script->inVehicle);
    TapKey("E");
    Frames(2);
    EXPECT_FALSE(script->inVehicle);
}

TEST_F(VehicleEntry, UseButtonGetsOutForControllerAndTouch) {
    GetIn();
    // A press of the same button the player uses to open the door, given after GetIn() has waited
    // out the delay.
    TapButton(button::Use);
    Frames(2);
    EXPECT_FALSE(script->inVehicle);
}

TEST_F(VehicleEntry, GetOutAtTheExitPointWithItsHeadingWhereverTheVehicleWent) {
    GetIn();
    // Somewhere else, turned: the exit point goes with the vehicle.
    vehicle->SetPositionAndRotation({30, 0.6f, -20}, Euler(0, 130, 0));
    // Lets the jeep settle at its new place before the exit point is read.
    Frames(3);
    SceneObject* exit = vehicle->FindChild("ExitPoint");
    const Vec3 at = exit->Position();
    const float heading = exit->EulerAngles().y;
    TapKey("E");
    Frames(1);
    EXPECT_NEAR(Length(player->Position() - at), 0.0f, 0.15f);
    // The look component has the new heading in the frame of the exit, but the body's own rotation
    // is only checked a frame later, as it follows the look.
    EXPECT_NEAR(BodyLook()->rotationX, heading, 1e-3f);
    Frames(1);
    EXPECT_NEAR(player->EulerAngles().y, heading, 0.01f) << "the look heading turns the body";
}

TEST_F(VehicleEntry, DrivingMovesTheJeepOnlyWhileThePlayerIsIn) {
    const Vec3 start = vehicle->Position();
    // Full throttle with nobody inside; the 0.2 units allowed leave room for a little settling on
    // the springs.
    pad.v = 1;
    Seconds(1);
    EXPECT_LT(Length(vehicle->Position() - start), 0.2f) << "nobody at the wheel: brakes on";
    pad.v = 0;
    // Action goes straight to the door, so it makes no difference where the player stands. The
    // axis is back at 0 meanwhile, so the drive starts only once he is in.
    GetIn();
    pad.v = 1;
    Seconds(3);
    // The fixture sets the jeep down facing +z, so the distance along z is the way driven forward.
    EXPECT_GT(vehicle->Position().z - start.z, 8.0f);
    pad.v = 0;
    pad.h = 0;
    pad.buttons.insert("Brake");
    Seconds(3);
    EXPECT_LT(std::abs(vehicle->GetComponent<Drivetrain>()->speed), 0.3f);
}

// The zone button: shown for the player, hidden by any other collider coming in, and by
// anything leaving.
TEST_F(VehicleEntry, ZoneButtonShowsForThePlayerOnly) {
    SceneObject& btn = world().CreateObject("Btn");
    GetInBtn* zone = vehicle->FindChild("Door/EntryZone")->GetComponent<GetInBtn>();
    ASSERT_NE(zone, nullptr);
    zone->btn = MakeRef(&btn);
    // The button was put in after Build() had already run its frames, so Start is called by hand
    // to hide this one.
    zone->Start();
    EXPECT_FALSE(btn.activeSelf());

    const Vec3 inZone = vehicle->FindChild("Door/EntryZone")->GetComponent<BoxCollider>()->bounds().center;
    player->SetPosition({inZone.x, 1.02f, inZone.z});
    Frames(3);
    EXPECT_TRUE(btn.activeSelf());

    SceneObject& crate = world().CreateObject("Crate");
    crate.SetPosition({inZone.x, 0.6f, inZone.z + 1});
    crate.AddComponent<BoxCollider>().size = {0.5f, 0.5f, 0.5f};
    // The crate gets a body as well as a collider, so it can be moved into and out of the zone
    // like any loose object.
    crate.AddComponent<Rigidbody>();
    Frames(3);
    EXPECT_FALSE(btn.activeSelf()) << "another collider came in while the player stands there";

    crate.SetPosition({50, 0.6f, 50});
    player->SetPosition({inZone.x, 1.02f, inZone.z - 1});
    Frames(3);
    // Called by hand to have the button showing again; otherwise the last check would pass without
    // the leaving having hidden anything.
    zone->OnTriggerEnter(*player->GetComponent<Collider>()); // the player is shown again
    EXPECT_TRUE(btn.activeSelf());
    player->SetPosition({-30, 1.02f, -30});
    Frames(3);
    EXPECT_FALSE(btn.activeSelf()) << "leaving hides it";
}

TEST_F(VehicleEntry, TheWreckPutsTheDriverOutAsEDoes) {
    GetIn();
    // Read before the damage, because blowing up takes every child off the vehicle and ExitPoint
    // could not be found under it afterwards.
    const Vec3 exitAt = vehicle->FindChild("ExitPoint")->Position();
    vehicle->SendMessage(msg::ApplyDamage, 1000.0f);
    // Checked without running a frame: the driver is put out while the damage message is still
    // being handled.
    EXPECT_FALSE(script->inVehicle);
    EXPECT_TRUE(player->activeSelf());
    EXPECT_EQ(player->Parent(), nullptr);
    EXPECT_NEAR(Length(player->Position() - exitAt), 0.0f, 0.15f);
    EXPECT_TRUE(Obj("OnFoot")->activeSelf());
    EXPECT_FALSE(Obj("Driving")->activeSelf());
    EXPECT_TRUE(CameraOn(tag::MainCamera)->enabled());
    EXPECT_FALSE(Obj("VehicleCam")->GetComponent<Camera>()->enabled());
    EXPECT_EQ(log().ErrorCount(), 0);
    // The wreck cannot be entered again.
    EXPECT_FALSE(vehicle->GetComponent<Detach>()->trigger->activeSelf());
}

} // namespace
} // namespace nf::testing
