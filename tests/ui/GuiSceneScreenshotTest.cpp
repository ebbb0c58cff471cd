// Renders the GUI test scene through the game window and checks the picture: coloured labels,
// the filled bar, the button and the touch controls with a finger on the stick. Needs a
// display (scripts/test runs under xvfb-run); skips with a message without one.
#include "engine/assets/SceneLoader.h"
#include "engine/input/Input.h"
#include "engine/input/devices/InputDevices.h"
#include "engine/render/Register.h"
#include "engine/render/RenderService.h"
#include "engine/render/Window.h"
#include "engine/scene/AssetCache.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/World.h"
#include "engine/ui/Gui.h"
#include "engine/ui/Register.h"
#include "engine/ui/TouchControls.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <functional>

// Mesa and D-Bus keep allocations past exit that are not ours; ui_tests and
// touch_controls_tests check the same GUI code for leaks without a display.
extern "C" const char* __lsan_default_options() {
    return "detect_leaks=0";
}

namespace nf {
namespace {

constexpr int kW = 800, kH = 600; // the scene's reference size: one canvas unit per pixel

struct Rgb {
    int r, g, b;
};
int lum(Rgb c) {
    return (c.r + c.g + c.b) / 3;
}

class GuiScene : public ::testing::Test {
protected:
    void SetUp() override {
        if (!window.Open("gui test", kW, kH, true))
            GTEST_SKIP() << "no display for the GUI screenshot test: " << window.Error();
        ASSERT_EQ(window.Width(), kW);
        RegisterRenderTypes();
        RegisterUiTypes();
        SetContentRoot(NF_CONTENT_DIR);
        world.screen() = {window.Width(), window.Height()};
        Gui::Of(world).SetInput(&input);
        ASSERT_TRUE(LoadSceneFile(world, "scenes/test/gui.json"));
        EXPECT_EQ(world.log().ErrorCount(), 0) << world.log().Lines().front().text;
    }
    // One frame with these SDL events, then the picture as drawn (rows from the top).
    void Frame(std::initializer_list<SDL_Event> events = {}) {
        input.BeginFrame();
        for (const SDL_Event& e : events)
            devices.HandleEvent(&e);
        devices.BeginFrame();
        TouchService::Of(world).Queue(devices.TakeTouchEvents());
        world.Frame(1.0f / 60);
        std::string error;
        ASSERT_TRUE(world.service<RenderService>()->ReadPixels(rgba, w, h, &error)) << error;
        window.Swap();
    }
    Rgb At(int x, int y) const {
        const uint8_t* p = &rgba[(size_t(y) * size_t(w) + size_t(x)) * 4];
        return {p[0], p[1], p[2]};
    }
    int Count(int x0, int y0, int x1, int y1, const std::function<bool(Rgb)>& test) const {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                n += test(At(x, y)) ? 1 : 0;
        return n;
    }
    static SDL_Event Finger(Uint32 type, int64_t id, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.fingerId = id;
        e.tfinger.x = x / kW;
        e.tfinger.y = y / kH;
        return e;
    }

    Window window;
    Input input;
    World world;
    InputDevices devices{input};
    std::vector<uint8_t> rgba;
    int w = 0, h = 0;
};

TEST_F(GuiScene, LabelsBarButtonAndTouchControlsShowOnScreen) {
    // A finger pushes the stick fully right and another holds Fire.
    Frame({Finger(SDL_FINGERDOWN, 1, 120, 480), Finger(SDL_FINGERMOTION, 1, 190, 480),
           Finger(SDL_FINGERDOWN, 2, 730, 530)});
    Frame();
    ASSERT_EQ(w, kW);
    ASSERT_TRUE(Gui::Of(world).DrewToScreen());
    EXPECT_NEAR(input.GetAxis("Horizontal"), 1, 1e-4f);
    EXPECT_TRUE(input.GetButton("Fire"));
    const std::string png = std::string(NF_BINARY_DIR) + "/gui_test_scene.png";
    EXPECT_TRUE(world.service<RenderService>()->SaveScreenshot(png));

    auto red = [](Rgb c) { return c.r > 180 && c.g < 90 && c.b < 90; };
    auto green = [](Rgb c) { return c.g > 180 && c.r < 90 && c.b < 90; };
    auto white = [](Rgb c) { return c.r > 200 && c.g > 200 && c.b > 200; };

    // Labels: each colour tag shows where its text is, and only there.
    EXPECT_GT(Count(20, 20, 300, 80, red), 300);
    EXPECT_EQ(Count(20, 20, 300, 80, green), 0);
    EXPECT_GT(Count(320, 20, 600, 80, green), 300);
    EXPECT_EQ(Count(320, 20, 600, 80, red), 0);

    // The bar: green up to 60 % of its 400 px (x = 440), its grey back after that.
    for (int x : {205, 300, 435}) {
        SCOPED_TRACE(x);
        EXPECT_TRUE(green(At(x, 140)));
    }
    for (int x : {446, 520, 595}) {
        SCOPED_TRACE(x);
        const Rgb c = At(x, 140);
        EXPECT_NEAR(c.r, 64, 12);
        EXPECT_NEAR(c.g, 64, 12);
    }
    EXPECT_LT(lum(At(620, 140)), 30); // past the bar

    // The button: blue face with its white label in the middle.
    const Rgb face = At(310, 210);
    EXPECT_GT(face.b, 200);
    EXPECT_LT(face.r, 70);
    EXPECT_GT(Count(340, 212, 460, 248, white), 80);

    // Touch stick: a translucent base with the brighter knob pushed to the right.
    const int base = lum(At(70, 480)), knob = lum(At(170, 480)), centreLeft = lum(At(100, 480));
    EXPECT_GT(base, 60);
    EXPECT_GT(knob, base + 40);
    EXPECT_NEAR(centreLeft, base, 10);
    EXPECT_LT(lum(At(30, 480)), 30); // outside the base
    // The held Fire button draws brighter than the idle Jump button above it (both round, so
    // sampled inside the circle, above the label).
    EXPECT_GT(lum(At(730, 510)), lum(At(730, 415)) + 40);
    EXPECT_LT(lum(At(694, 494)), 30); // the square's corner lies outside the round button

    // Lifting the fingers brings the knob back to the middle.
    Frame({Finger(SDL_FINGERUP, 1, 190, 480), Finger(SDL_FINGERUP, 2, 730, 530)});
    Frame();
    EXPECT_NEAR(lum(At(170, 480)), base, 10);
    EXPECT_GT(lum(At(120, 480)), base + 40);
}

TEST_F(GuiScene, SwitchingToTheDrivingSetSwapsTheButtons) {
    SceneObject* foot = world.Find("TouchControlsOnFoot");
    SceneObject* drive = world.FindByPath("TouchControlsDriving");
    ASSERT_NE(foot, nullptr);
    ASSERT_NE(drive, nullptr);
    foot->SetActive(false);
    drive->SetActive(true);
    Frame();
    const Gui& gui = Gui::Of(world);
    EXPECT_NE(gui.FindDraw("Brake"), nullptr);
    EXPECT_EQ(gui.FindDraw("Reload"), nullptr);
    EXPECT_LT(lum(At(545, 530)), 30); // where Reload was drawn
}

} // namespace
} // namespace nf
