// Climbing and the swim stroke from a game controller (the shipped input map, fed SDL
// controller events) and from on-screen touch controls (a stick and a "Run" button fed finger
// events), on the player template.
#include "engine/input/devices/InputDevices.h"
#include "engine/physics/BoxCollider.h"
#include "engine/ui/Gui.h"
#include "engine/ui/TouchControls.h"
#include "tests/game/player/PlayerFixture.h"

#include <SDL.h>

#include <memory>
#include <string>
#include <vector>

namespace nf::testing {
namespace {

// Runs each test once per device, to show that a controller and a touch screen both drive the
// player through the input layer. Controller events wait in `pending` until the feeder hands them
// to the devices at the next frame, while finger events are queued on the world's touch service.
// The pad's feeder keeps writing centred axes and released buttons each frame, and the devices'
// feeder is registered after it. A touch run needs its controls created after the scene has loaded
// and before the first finger goes down.
enum class Device { Controller, Touch };

class PlayerDevices : public PlayerFixture, public ::testing::WithParamInterface<Device> {
protected:
    static constexpr float kW = 800, kH = 600;
    // On the 800 x 600 screen the Run point is the button's offset of -80, -80 taken from the
    // bottom right corner: 800 - 80 and 600 - 80.
    const Vec2 stick{120, 480}, run{720, 520}; // the touch set's stick centre and Run button

    void SetUp() override {
        PlayerFixture::SetUp();
        devices = std::make_unique<InputDevices>(input());
        ASSERT_TRUE(devices->LoadMap(NF_CONTENT_DIR "/input/input_map.json", log()));
        // Waiting events are handed over before the devices begin their frame, so whatever a test
        // pushes between frames counts in the very next one. Clearing the list delivers each event
        // once.
        app().inputService().AddFeeder([this](Input&) {
            for (const SDL_Event& e : pending)
                devices->HandleEvent(&e);
            pending.clear();
            devices->BeginFrame();
        });
    }
    void TearDown() override {
        // Controller runs never create the touch set, hence the null check.
        if (touch) touch->object().SetActive(false); // lets go of the fingers before the world goes
        PlayerFixture::TearDown();
        // Released last because the feeder calls into the devices through this fixture, so they
        // have to outlive the teardown of the world and application.
        devices.reset();
    }
    // The touch set, made once the level is loaded.
    void MakeTouchSet() {
        world().screen() = {int(kW), int(kH)};
        touch = &world().CreateObject("OnFoot").AddComponent<TouchControls>();
        TouchButton b;
        b.label = "Run";
        b.button = "Run";
        b.position = {-80, -80};
        touch->buttons = {b};
    }
    void Finger(int64_t id, TouchEvent::Phase phase, Vec2 at) {
        TouchEvent e;
        e.finger = id;
        e.phase = phase;
        e.position = at;
        TouchService::Of(world()).Queue(e);
    }

    void PushForward() {
        if (GetParam() == Device::Controller) {
            SDL_Event e{};
            e.type = SDL_CONTROLLERAXISMOTION;
            e.caxis.axis = SDL_CONTROLLER_AXIS_LEFTY;
            // One event is enough for the whole climb: SDL reports an axis only when it changes,
            // so the stick counts as pushed until told otherwise.
            e.caxis.value = -32767; // pushed away from the player
            pending.push_back(e);
        } else {
            Finger(1, TouchEvent::Phase::Down, stick);
            // Screen y grows downward, so -70 is up, meaning forward. The finger first lands on
            // the stick's centre and is never lifted, which keeps the push going.
            Finger(1, TouchEvent::Phase::Move, stick + Vec2(0, -70));
        }
    }
    void HoldRun() {
        if (GetParam() == Device::Controller) {
            SDL_Event e{};
            e.type = SDL_CONTROLLERBUTTONDOWN;
            e.cbutton.button = SDL_CONTROLLER_BUTTON_LEFTSTICK;
            pending.push_back(e);
        } else {
            // A different finger from the one on the stick, so both could be down together.
            Finger(2, TouchEvent::Phase::Down, run);
        }
    }

    std::unique_ptr<InputDevices> devices; // on the application's input layer, made in SetUp
    std::vector<SDL_Event> pending;
    TouchControls* touch = nullptr;
};

TEST_P(PlayerDevices, PushingForwardClimbsALadder) {
    // The wall's near face is at z = 2 - 0.5 = 1.5, and the ladder's trigger fills z 0.5 to 1.5 in
    // front of it. The player starts at z = -1 and has to walk into it.
    Level(BoxJson("Wall", {0, 8, 2}, {8, 16, 1}) +
          R"(,{"name":"Ladder","tag":"Ladder","position":[0,8.5,1],)"
          R"("components":[{"type":"BoxCollider","isTrigger":true,"size":[6,17,1]},)"
          R"({"type":"Ladder","col":{"ref":"Ladder","component":"BoxCollider"}}]})");
    if (GetParam() == Device::Touch) MakeTouchSet();
    SpawnPlayer({0, 0, -1});
    PushForward();
    Frames(2);
    EXPECT_GT(input().GetAxis("Vertical"), 0.9f);
    // Waits at most a second for the walk to reach the ladder, so the climb is timed only once it
    // has begun.
    for (int i = 0; i < 60 && !fps->onLadder; ++i)
        Frames(1);
    ASSERT_TRUE(fps->onLadder);
    Frames(3);
    const float y = player->Position().y;
    Frames(30);
    // Thirty frames are half a second, so climbing at 6 a second means a rise of about 3.
    EXPECT_NEAR((player->Position().y - y) / 0.5f, 6, 0.2f);
}

TEST_P(PlayerDevices, HoldingRunStrokesInTheWater) {
    // The floor's top is at -6.5 + 0.5 = -6, and the water's trigger spans -3.1 ± 2.9, from -6 up
    // to -0.2.
    ASSERT_TRUE(LoadScene(
        R"({"objects":[)" + BoxJson("PoolFloor", {0, -6.5f, 0}, {40, 1, 40}) +
        R"(,{"name":"Pool","position":[0,0,0],"components":[{"type":"BoxCollider","isTrigger":true,)"
        R"("center":[0,-3.1,0],"size":[40,5.8,40]},{"type":"PoolTrigger"}]}]})"));
    if (GetParam() == Device::Touch) MakeTouchSet();
    // Near the back edge of the 40 long pool, which leaves 35 units of water ahead. There is no
    // ground at y = 0 to settle on, so the player gets three seconds to sink and start swimming.
    player = Spawn("templates/player/player.json", {0, 0, -15});
    fps = player->GetComponent<FPSController>();
    Seconds(3);
    ASSERT_TRUE(fps->swimming);
    const Vec3 a = player->Position();
    HoldRun();
    Frames(1);
    EXPECT_TRUE(input().GetButton("Run"));
    EXPECT_FLOAT_EQ(fps->swimAccel, 6);
    // No direction is pushed here, so the forward movement comes from Run alone.
    Frames(30);
    EXPECT_GT(player->Position().z - a.z, 2) << "a stroke along the view";
}

INSTANTIATE_TEST_SUITE_P(Devices, PlayerDevices, ::testing::Values(Device::Controller, Device::Touch),
                         [](const auto& tc) {
                             return tc.param == Device::Controller ? "Controller" : "Touch";
                         });

} // namespace
} // namespace nf::testing
