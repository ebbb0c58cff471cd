#include "engine/input/Input.h"
#include "engine/scene/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Gui.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiRect.h"

#include <SDL.h>
#include <epoxy/gl.h>
#include <gtest/gtest.h>

// Mesa and D-Bus keep allocations past exit that the leak checker cannot attribute; our own
// GUI code is leak-checked by ui_tests, which draws the same passes without a display.
extern "C" const char* __lsan_default_options() {
    return "detect_leaks=0";
}

namespace nf {
namespace {

// Draws a pass into a hidden GL window and reads pixels back. Needs a display (xvfb-run).
TEST(GuiOnScreen, FilledBarAndLabelReachTheFramebuffer) {
    if (!getenv("DISPLAY") || SDL_Init(SDL_INIT_VIDEO) != 0) GTEST_SKIP() << "no display; run under xvfb-run";
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_Window* w = SDL_CreateWindow("gui", 0, 0, 320, 240, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    SDL_GLContext ctx = w ? SDL_GL_CreateContext(w) : nullptr;
    if (!ctx) {
        if (w) SDL_DestroyWindow(w);
        SDL_Quit();
        GTEST_SKIP() << "no GL 3.3 context: " << SDL_GetError();
    }
    {
        World world;
        world.screen() = {320, 240};
        auto& canvas = world.CreateObject("Canvas").AddComponent<Canvas>();
        canvas.scaleWithScreen = false;
        SceneObject& bar = world.CreateObject("Bar", &canvas.object());
        auto& r = bar.AddComponent<UiRect>();
        r.anchorMin = r.anchorMax = r.pivot = {0, 0};
        r.size = {200, 40};
        auto& img = bar.AddComponent<UiImage>();
        img.color = {1, 0, 0, 1};
        img.fillAmount = 0.5f;
        struct Labels : Component {
            void OnGUI() override {
                Gui& g = Gui::Of(world());
                GuiStyle big = g.skin().label;
                big.fontSize = 40;
                g.Label({0, 120, 320, 60}, "<color=#00FF00>HELLO</color>", big);
            }
        };
        world.CreateObject("Hud").AddComponent<Labels>();

        glViewport(0, 0, 320, 240);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        world.Frame(1.0f / 60);
        EXPECT_TRUE(Gui::Of(world).DrewToScreen());

        std::vector<unsigned char> px(320 * 240 * 4);
        glReadPixels(0, 0, 320, 240, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
        auto at = [&](int x, int y) { return &px[size_t(((239 - y) * 320 + x) * 4)]; }; // y from the top
        EXPECT_GT(at(50, 20)[0], 200); // inside the filled half
        EXPECT_LT(at(150, 20)[0], 30); // past the fill amount
        int green = 0;
        for (int y = 120; y < 180; ++y)
            for (int x = 0; x < 320; ++x)
                if (at(x, y)[1] > 150 && at(x, y)[0] < 80) ++green;
        EXPECT_GT(green, 100); // the coloured label's glyphs
    }
    SDL_GL_DeleteContext(ctx);
    SDL_DestroyWindow(w);
    SDL_Quit();
}

} // namespace
} // namespace nf
