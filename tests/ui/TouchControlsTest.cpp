#include "engine/ui/TouchControls.h"
#include "engine/input/Input.h"
#include "engine/input/devices/InputDevices.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/World.h"
#include "engine/ui/Gui.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <vector>

namespace nf {
namespace {

constexpr float kW = 800, kH = 600; // one layout unit per pixel

SDL_Event Finger(Uint32 type, int64_t id, Vec2 px) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = px.x / kW;
    e.tfinger.y = px.y / kH;
    return e;
}
SDL_Event Down(int64_t id, Vec2 px) {
    return Finger(SDL_FINGERDOWN, id, px);
}
SDL_Event Move(int64_t id, Vec2 px) {
    return Finger(SDL_FINGERMOTION, id, px);
}
SDL_Event Up(int64_t id, Vec2 px) {
    return Finger(SDL_FINGERUP, id, px);
}

TouchButton Btn(const char* label, const char* button, const char* key, Vec2 position) {
    TouchButton b;
    b.label = label;
    b.button = button;
    b.key = key;
    b.position = position;
    return b;
}

// An 800x600 screen with the default set: stick centre (120, 480) radius 70, look on the right
// half, Fire at (720, 520), Jump at (720, 430), weapon slot key "1" at (630, 520).
class Touch : public ::testing::Test {
protected:
    Touch() {
        world.screen() = {int(kW), int(kH)};
        Gui::Of(world).SetInput(&input);
        foot.buttons = {Btn("Fire", "Fire", "", {-80, -80}), Btn("Jump", "Jump", "", {-80, -170}),
                        Btn("1", "", "1", {-170, -80})};
    }
    void Frame(const std::vector<SDL_Event>& events) {
        input.BeginFrame();
        for (const SDL_Event& e : events)
            devices.HandleEvent(&e);
        devices.BeginFrame();
        TouchService::Of(world).Queue(devices.TakeTouchEvents());
        world.Frame(1.0f / 60);
    }
    Input input; // outlives the world, which lets go of held fingers as it clears
    World world;
    InputDevices devices{input};
    TouchControls& foot = world.CreateObject("OnFoot").AddComponent<TouchControls>();
    const Vec2 stick{120, 480}, fire{720, 520}, jump{720, 430}, slot{630, 520}, lookAt{500, 200};
};

struct StickCase {
    const char* name;
    Vec2 offset; // from the stick centre, pixels, +y down
    float horizontal, vertical;
};
class StickDeflection : public Touch, public ::testing::WithParamInterface<StickCase> {};

TEST_P(StickDeflection, GivesTheAxes) {
    const StickCase& c = GetParam();
    Frame({Down(3, stick + Vec2(0, 1)), Move(3, stick + c.offset)});
    EXPECT_NEAR(input.GetAxis("Horizontal"), c.horizontal, 1e-4f);
    EXPECT_NEAR(input.GetAxis("Vertical"), c.vertical, 1e-4f);
    EXPECT_NEAR(foot.StickValue().x, c.horizontal, 1e-4f);
    Frame({}); // the stick holds while the finger stays
    EXPECT_NEAR(input.GetAxis("Vertical"), c.vertical, 1e-4f);
    Frame({Up(3, stick + c.offset)});
    EXPECT_EQ(input.GetAxis("Horizontal"), 0);
    EXPECT_EQ(input.GetAxis("Vertical"), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StickDeflection,
    ::testing::Values(StickCase{"half_right", {35, 0}, 0.5f, 0}, StickCase{"full_up", {0, -70}, 0, 1},
                      StickCase{"past_the_rim_clamps", {0, 140}, 0, -1},
                      StickCase{"diagonal_past_the_rim", {100, -100}, 0.70711f, 0.70711f},
                      StickCase{"centre", {0, 0}, 0, 0}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(Touch, LookDragFeedsTheLookAxesForItsFrameOnly) {
    Frame({Down(1, lookAt)});
    EXPECT_EQ(input.GetAxis("Mouse X"), 0);
    Frame({Move(1, lookAt + Vec2(10, -5)), Move(1, lookAt + Vec2(30, -20))});
    EXPECT_NEAR(input.GetAxis("Mouse X"), 30 * 0.2f, 1e-3f);
    EXPECT_NEAR(input.GetAxis("Mouse Y"), 20 * 0.2f, 1e-3f); // dragging up looks up
    EXPECT_EQ(input.GetAxis("Horizontal"), 0);               // the look area is not the stick
    Frame({});
    EXPECT_EQ(input.GetAxis("Mouse X"), 0);
    Frame({Move(1, lookAt + Vec2(20, -20))});
    EXPECT_NEAR(input.GetAxis("Mouse X"), -10 * 0.2f, 1e-3f);
    EXPECT_FALSE(input.GetPointerButton(0)); // looking is not a pointer press
}

// A slow page hands the game a whole drag at once: the finger's landing, its moves and even its
// lifting can all fall in one frame, and the look still turns by all of it.
struct OneFrameDragCase {
    const char* name;
    std::vector<SDL_Event> events;
    float mouseX, mouseY;
};
class OneFrameDrag : public Touch, public ::testing::WithParamInterface<OneFrameDragCase> {};

TEST_P(OneFrameDrag, TurnsTheLook) {
    const OneFrameDragCase& c = GetParam();
    Frame({});
    Frame(c.events);
    EXPECT_NEAR(input.GetAxis("Mouse X"), c.mouseX, 1e-3f);
    EXPECT_NEAR(input.GetAxis("Mouse Y"), c.mouseY, 1e-3f);
    EXPECT_FALSE(input.GetPointerButton(0));
    Frame({});
    EXPECT_EQ(input.GetAxis("Mouse X"), 0);
}

const Vec2 kLookAt{500, 200};
INSTANTIATE_TEST_SUITE_P(
    Cases, OneFrameDrag,
    ::testing::Values(
        OneFrameDragCase{"down_and_move", {Down(1, kLookAt), Move(1, kLookAt + Vec2(40, 0))}, 8, 0},
        OneFrameDragCase{"down_moves_and_up",
                         {Down(1, kLookAt), Move(1, kLookAt + Vec2(20, -10)),
                          Move(1, kLookAt + Vec2(40, -30)), Up(1, kLookAt + Vec2(40, -30))},
                         8,
                         6},
        OneFrameDragCase{"down_and_up_elsewhere", {Down(1, kLookAt), Up(1, kLookAt + Vec2(0, 50))}, 0, -10}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(Touch, ButtonsPressInTheirFrameAndATapInsideOneFrameStillCounts) {
    Frame({Down(1, fire)});
    EXPECT_TRUE(input.GetButtonDown("Fire"));
    EXPECT_TRUE(foot.ButtonHeld(0));
    Frame({});
    EXPECT_TRUE(input.GetButton("Fire"));
    EXPECT_FALSE(input.GetButtonDown("Fire"));
    Frame({Move(1, fire + Vec2(100, 0)), Up(1, fire + Vec2(100, 0))}); // slid off, still its button
    EXPECT_TRUE(input.GetButtonUp("Fire"));
    EXPECT_FALSE(foot.ButtonHeld(0));

    Frame({Down(2, jump), Up(2, jump), Down(4, slot), Up(4, slot)});
    EXPECT_TRUE(input.GetButtonDown("Jump"));
    EXPECT_TRUE(input.GetButtonUp("Jump"));
    EXPECT_FALSE(input.GetButton("Jump"));
    EXPECT_TRUE(input.GetKeyDown("1")); // weapon slots are keys
    EXPECT_FALSE(input.GetKey("1"));
}

TEST_F(Touch, StickLookAndButtonAtOnce) {
    Frame({Down(1, stick), Down(2, lookAt), Down(3, fire)});
    Frame({Move(1, stick + Vec2(-70, 0)), Move(2, lookAt + Vec2(40, 0))});
    EXPECT_NEAR(input.GetAxis("Horizontal"), -1, 1e-4f);
    EXPECT_NEAR(input.GetAxis("Mouse X"), 8, 1e-3f);
    EXPECT_TRUE(input.GetButton("Fire"));
    EXPECT_EQ(TouchService::Of(world).FingersDown(), 3);

    // A second finger on the held stick does not take it over; it looks instead of moving.
    Frame({Down(5, stick + Vec2(10, 0)), Move(5, stick + Vec2(60, 0))});
    EXPECT_NEAR(input.GetAxis("Horizontal"), -1, 1e-4f);

    // Lifting the stick finger leaves the other two working.
    Frame({Up(1, stick), Move(2, lookAt + Vec2(50, 0))});
    EXPECT_EQ(input.GetAxis("Horizontal"), 0);
    EXPECT_NEAR(input.GetAxis("Mouse X"), 2, 1e-3f);
    EXPECT_TRUE(input.GetButton("Fire"));

    // Two fingers on two Fire buttons of two sets: Fire holds until both are up.
    auto& other = world.CreateObject("Extra").AddComponent<TouchControls>();
    other.stick = other.look = false;
    other.buttons = {Btn("Fire", "Fire", "", {-80, -250})};
    Frame({Down(6, {720, 350}), Up(3, fire)});
    EXPECT_TRUE(input.GetButton("Fire"));
    Frame({Up(6, {720, 350})});
    EXPECT_TRUE(input.GetButtonUp("Fire"));
}

TEST_F(Touch, SwitchingSetsLetsGoOfTheOldSetAndUsesTheNewOne) {
    auto& drive = world.CreateObject("Driving").AddComponent<TouchControls>();
    drive.look = false;
    drive.buttons = {Btn("Brake", "Jump", "", {-80, -80}), Btn("Exit", "", "E", {-80, -170})};
    drive.object().SetActive(false);

    Frame({Down(1, fire), Down(2, stick + Vec2(70, 0))});
    ASSERT_TRUE(input.GetButton("Fire"));
    ASSERT_NEAR(input.GetAxis("Horizontal"), 1, 1e-4f);

    // Vehicle entry: foot controls off, driving controls on, fingers still down.
    foot.object().SetActive(false);
    drive.object().SetActive(true);
    EXPECT_TRUE(input.GetButtonUp("Fire")); // let go at once, in the frame of the switch
    Frame({Move(2, stick + Vec2(35, 0))});
    EXPECT_FALSE(input.GetButton("Fire"));
    EXPECT_EQ(input.GetAxis("Horizontal"), 0); // the old stick finger drives nothing now
    Frame({Up(1, fire), Up(2, stick), Down(3, fire), Down(4, jump)});
    EXPECT_TRUE(input.GetButtonDown("Jump")); // the driving set's button in the same place
    EXPECT_FALSE(input.GetButton("Fire"));
    EXPECT_TRUE(input.GetKeyDown("E"));
}

TEST_F(Touch, AFingerOffTheControlsTapsTheGui) {
    foot.look = false; // a menu screen: nothing under the finger
    struct Menu : Component {
        int clicks = 0;
        void OnGUI() override {
            if (Gui::Of(world()).Button({300, 100, 200, 80}, "Resume")) ++clicks;
        }
    };
    auto& menu = world.CreateObject("Menu").AddComponent<Menu>();
    Frame({Down(1, {400, 140}), Up(1, {400, 140})});
    EXPECT_EQ(menu.clicks, 1);
    EXPECT_FALSE(input.GetButton("Fire"));
    // While one finger is the pointer, a second one off the controls is ignored.
    Frame({Down(1, {400, 140}), Down(2, {350, 150})});
    Frame({Up(2, {350, 150})});
    EXPECT_TRUE(input.GetPointerButton(0));
    Frame({Up(1, {400, 140})});
    EXPECT_EQ(menu.clicks, 2);
}

TEST_F(Touch, TheMouseActsAsAFingerWhenAskedTo) {
    devices.mouseAsTouch = true;
    SDL_Event press{}, motion{}, release{};
    press.type = SDL_MOUSEBUTTONDOWN;
    press.button.button = SDL_BUTTON_LEFT;
    press.button.x = int(stick.x);
    press.button.y = int(stick.y);
    motion.type = SDL_MOUSEMOTION;
    motion.motion.x = int(stick.x);
    motion.motion.y = int(stick.y) - 70;
    motion.motion.yrel = -70;
    release = press;
    release.type = SDL_MOUSEBUTTONUP;
    Frame({press, motion});
    EXPECT_NEAR(input.GetAxis("Vertical"), 1, 1e-4f);
    EXPECT_EQ(input.GetAxis("Mouse Y"), 0); // the mouse drags, it does not look
    EXPECT_FALSE(input.GetPointerButton(0));
    Frame({release});
    EXPECT_EQ(input.GetAxis("Vertical"), 0);
}

TEST_F(Touch, DrawsTheStickAndButtonsAtTheirPlaces) {
    Frame({Down(1, fire), Down(2, stick), Move(2, stick + Vec2(70, 0))});
    const Gui& gui = Gui::Of(world);
    auto boxes = gui.DrawsOfKind(GuiDraw::Kind::Box);
    ASSERT_EQ(boxes.size(), 5u); // stick base, knob, three buttons
    EXPECT_EQ(boxes[0]->rect, (GuiRect{50, 410, 140, 140}));
    EXPECT_GT(boxes[1]->rect.x + boxes[1]->rect.width * 0.5f, stick.x + 30); // knob pushed right
    const GuiDraw* f = gui.FindDraw("Fire");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->rect, (GuiRect{685, 485, 70, 70}));
    EXPECT_GT(f->style.background.w, gui.FindDraw("Jump")->style.background.w); // held looks brighter

    world.screen() = {1600, 1200}; // twice the reference height: everything scales
    Frame({});
    EXPECT_EQ(gui.FindDraw("Fire")->rect, (GuiRect{1370, 970, 140, 140}));
}

} // namespace
} // namespace nf
