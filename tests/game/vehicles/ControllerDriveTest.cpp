// A game controller drives the shipped jeep through the shipped input map: Y gets in (the use
// ray), the right trigger accelerates, the left stick steers, the left trigger brakes and Y
// gets out again. SDL controller events go through the desktop device back end.

#include "engine/input/devices/InputDevices.h"
#include "game/player/USE.h"
#include "tests/game/vehicles/VehicleFixture.h"

#include "tests/common/SdlEvents.h"

#include <SDL.h>

#include <memory>
#include <vector>

namespace nf::testing {
namespace {

class ControllerDrive : public VehicleFixture {
protected:
    void SetUp() override {
        VehicleFixture::SetUp();
        devices = std::make_unique<InputDevices>(input());
        ASSERT_TRUE(devices->LoadMap(NF_CONTENT_DIR "/input/input_map.json", log()));
        app().inputService().AddFeeder([this](Input&) {
            for (const SDL_Event& e : queue)
                devices->HandleEvent(&e);
            queue.clear();
            devices->BeginFrame();
        });
        Build();
    }
    void Send(SDL_Event e) { queue.push_back(e); }
    void PressY() {
        Send(PadButton(SDL_CONTROLLER_BUTTON_Y, true));
        Frames(1);
        Send(PadButton(SDL_CONTROLLER_BUTTON_Y, false));
        Frames(1);
    }
    std::unique_ptr<InputDevices> devices;
    std::vector<SDL_Event> queue;
};

TEST_F(ControllerDrive, SticksAndTriggersDriveTheJeep) {
    // Face the door from beside the jeep: Y is the use key.
    const Vec3 side = vehicle->Position() + Vec3(-2.6f, 0, 0);
    player->SetPosition({side.x, 1.02f, side.z});
    BodyLook()->rotationX = 90;
    Frames(5);
    PressY();
    Seconds(0.6);
    ASSERT_TRUE(script->inVehicle);

    Drivetrain* d = vehicle->GetComponent<Drivetrain>();
    const Vec3 start = vehicle->Position();
    Send(PadAxis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767));
    Seconds(2);
    EXPECT_GT(d->speed, 4.0f);
    EXPECT_GT(vehicle->Position().z - start.z, 4.0f);

    Send(PadAxis(SDL_CONTROLLER_AXIS_LEFTX, 32767));
    Seconds(1);
    EXPECT_GT(vehicle->EulerAngles().y, 10.0f) << "turned right";
    EXPECT_LT(vehicle->EulerAngles().y, 180.0f);

    Send(PadAxis(SDL_CONTROLLER_AXIS_LEFTX, 0));
    Send(PadAxis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 0));
    Send(PadAxis(SDL_CONTROLLER_AXIS_TRIGGERLEFT, 32767));
    Seconds(4);
    EXPECT_LT(d->speed, 0.5f) << "braked to a stop, then backing up";
    Send(PadAxis(SDL_CONTROLLER_AXIS_TRIGGERLEFT, 0));
    Seconds(2);

    PressY();
    EXPECT_FALSE(script->inVehicle);
    EXPECT_TRUE(player->activeSelf());
    EXPECT_EQ(log().ErrorCount(), 0);
}

} // namespace
} // namespace nf::testing
