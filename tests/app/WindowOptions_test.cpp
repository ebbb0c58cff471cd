// The window's own options, applied to a real window on the display: fullscreen, the window
// size and back to the size it opened at, render scale and quality once set, none of them
// before the player sets them; and the frame-rate cap the host paces to.

#include "engine/app/Application.h"
#include "engine/app/WindowHost.h"
#include "engine/audio/AudioService.h"
#include "engine/render/RenderService.h"
#include "engine/render/Window.h"
#include "tests/app/TempFolder.h"

#include <SDL.h>

#include <gtest/gtest.h>

// Mesa and D-Bus keep allocations past exit that the leak checker cannot attribute; the
// options code itself is leak-checked by the tests without a window.
extern "C" const char* __lsan_default_options() {
    return "detect_leaks=0";
}

namespace nf::testing_app {
namespace {

class WindowOptionsTest : public ::testing::Test {
protected:
    void SetUp() override {
        AudioService::SetDefaults({AudioBackend::Null, "", false}); // no sound device in tests
        AppConfig config;
        config.dataDir = folder.path();
        app = std::make_unique<Application>(config);
        if (!window.Open("window options test", 800, 450, WindowOptions{.vsync = false}))
            GTEST_SKIP() << "no display for the window test: " << window.Error();
        render = &app->world().GetOrAddService<RenderService>();
    }
    void Set(const char* key, int value) { app->options().Set(*FindOption(key), value); }
    // The window system answers a change with events; the drawable size follows them.
    void Settle() {
        for (int i = 0; i < 20; ++i) {
            SDL_Event e;
            while (SDL_PollEvent(&e))
                window.HandleEvent(&e);
            SDL_Delay(10);
        }
    }
    std::pair<int, int> Size() {
        int w = 0, h = 0;
        window.Size(w, h);
        return {w, h};
    }

    TempFolder folder;
    std::unique_ptr<Application> app;
    Window window;
    RenderService* render = nullptr;
};

TEST_F(WindowOptionsTest, SizeFullscreenAndThePictureReachTheWindow) {
    const float scaleBefore = render->renderScale = 0.8f; // as the command line set it
    const QualityPreset presetBefore = render->quality.preset;
    WindowOptionsApplier applier(window, *render, false, false);
    applier.Apply(app->options());
    Settle();
    EXPECT_EQ(Size(), std::make_pair(800, 450)) << "nothing set: as opened";
    EXPECT_FALSE(window.Fullscreen());
    EXPECT_EQ(render->renderScale, scaleBefore);
    EXPECT_EQ(render->quality.preset, presetBefore);

    Set("windowSize", 1); // 1280 x 720
    applier.Apply(app->options());
    Settle();
    EXPECT_EQ(Size(), std::make_pair(1280, 720));
    EXPECT_EQ(window.Width(), 1280) << "the drawable follows";

    Set("fullscreen", 1);
    applier.Apply(app->options());
    Settle();
    EXPECT_TRUE(window.Fullscreen());
    SDL_Rect display{};
    ASSERT_EQ(SDL_GetDisplayBounds(0, &display), 0) << SDL_GetError();
    EXPECT_EQ(Size(), std::make_pair(display.w, display.h)) << "fullscreen fills the display";

    Set("fullscreen", 0);
    Set("windowSize", 0); // as started
    applier.Apply(app->options());
    Settle();
    EXPECT_FALSE(window.Fullscreen());
    EXPECT_EQ(Size(), std::make_pair(800, 450));

    Set("renderScale", 60);
    Set("quality", 0);
    applier.Apply(app->options());
    EXPECT_FLOAT_EQ(render->renderScale, 0.6f);
    EXPECT_EQ(render->quality.preset, QualityPreset::Low);

    // The governor keeps the render scale; a screenshot's window keeps its size.
    render->renderScale = 0.9f;
    WindowOptionsApplier governed(window, *render, true, true);
    Set("windowSize", 2);
    governed.Apply(app->options());
    Settle();
    EXPECT_FLOAT_EQ(render->renderScale, 0.9f);
    EXPECT_EQ(Size(), std::make_pair(800, 450));
}

struct Pace {
    int refresh, target, cap, fps;
};
class FrameRateLimitTest : public ::testing::TestWithParam<Pace> {};

TEST_P(FrameRateLimitTest, TheSlowestOfDisplayGameAndCap) {
    const Pace& p = GetParam();
    EXPECT_EQ(FrameRateLimit(p.refresh, p.target, p.cap), p.fps);
}

INSTANTIATE_TEST_SUITE_P(Paces, FrameRateLimitTest,
                         ::testing::Values(Pace{144, 0, 0, 144}, // no cap: the display's rate
                                           Pace{0, 0, 0, 60},    // unknown display
                                           Pace{144, 0, 1, 30}, Pace{144, 0, 2, 60}, Pace{144, 0, 3, 120},
                                           Pace{60, 0, 3, 60},   // a cap above the display
                                           Pace{144, 45, 3, 45}, // the game's own target is lower
                                           Pace{144, 90, 1, 30}, Pace{144, 0, 9, 120}));

} // namespace
} // namespace nf::testing_app
