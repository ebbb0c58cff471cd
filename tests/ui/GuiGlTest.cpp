#include "engine/input/Input.h"
#include "engine/scene/AssetCache.h"
#include "engine/scene/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Gui.h"
#include "engine/ui/TextMeasure.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiRect.h"

#include <SDL.h>
#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

// Mesa and D-Bus keep allocations past exit that the leak checker cannot attribute; our own
// GUI code is leak-checked by ui_tests, which draws the same passes without a display.
extern "C" const char* __lsan_default_options() {
    return "detect_leaks=0";
}

namespace nf {
namespace {

// Draws passes into a hidden GL window and reads pixels back. Needs a display (xvfb-run). One
// window and context serve the suite: the renderer keeps its fonts and GL objects per context.
class GuiOnScreen : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        if (!getenv("DISPLAY") || SDL_Init(SDL_INIT_VIDEO) != 0) {
            why_ = "no display; run under xvfb-run";
            return;
        }
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
        window_ = SDL_CreateWindow("gui", 0, 0, 320, 240, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        context_ = window_ ? SDL_GL_CreateContext(window_) : nullptr;
        if (!context_) why_ = std::string("no GL 3.3 context: ") + SDL_GetError();
    }
    static void TearDownTestSuite() {
        if (context_) SDL_GL_DeleteContext(context_);
        if (window_) SDL_DestroyWindow(window_);
        SDL_Quit();
        context_ = nullptr;
        window_ = nullptr;
    }
    void SetUp() override {
        if (!context_) GTEST_SKIP() << why_;
        SetContentRoot(NF_CONTENT_DIR); // the game's fonts
        glViewport(0, 0, 320, 240);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    // The framebuffer, y from the top.
    struct Pixels {
        std::vector<unsigned char> px = std::vector<unsigned char>(320 * 240 * 4);
        const unsigned char* at(int x, int y) const { return &px[size_t(((239 - y) * 320 + x) * 4)]; }
    };
    static Pixels Read() {
        Pixels p;
        glReadPixels(0, 0, 320, 240, GL_RGBA, GL_UNSIGNED_BYTE, p.px.data());
        return p;
    }
    static inline SDL_Window* window_ = nullptr;
    static inline SDL_GLContext context_ = nullptr;
    static inline std::string why_;
};

TEST_F(GuiOnScreen, FilledBarAndLabelReachTheFramebuffer) {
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

        world.Frame(1.0f / 60);
        EXPECT_TRUE(Gui::Of(world).DrewToScreen());

        const Pixels px = Read();
        auto at = [&](int x, int y) { return px.at(x, y); };
        EXPECT_GT(at(50, 20)[0], 200); // inside the filled half
        EXPECT_LT(at(150, 20)[0], 30); // past the fill amount
        int green = 0;
        for (int y = 120; y < 180; ++y)
            for (int x = 0; x < 320; ++x)
                if (at(x, y)[1] > 150 && at(x, y)[0] < 80) ++green;
        EXPECT_GT(green, 100); // the coloured label's glyphs
    }
}

// What MeasureText gives holds what the renderer draws: a label centred in a box leaves ink only
// inside the measured box around the centre, and fills most of its width. Layouts that fit
// texts headless (the touch controls' labels) rely on it.
struct InkCase {
    const char* text;
    int size;
};
class MeasuredInk : public GuiOnScreen, public ::testing::WithParamInterface<InkCase> {};

TEST_P(MeasuredInk, LiesInsideTheMeasuredBox) {
    const InkCase& c = GetParam();
    World world;
    world.screen() = {320, 240};
    struct Label : Component {
        InkCase c;
        void OnGUI() override {
            GuiStyle style = Gui::Of(world()).skin().box;
            style.background = {0, 0, 0, 0};
            style.alignment = TextAnchor::MiddleCenter;
            style.richText = false;
            style.fontSize = c.size;
            Gui::Of(world()).Box({0, 0, 320, 240}, c.text, style);
        }
    };
    world.CreateObject("Label").AddComponent<Label>().c = c;
    world.Frame(1.0f / 60);
    ASSERT_TRUE(Gui::Of(world).DrewToScreen());
    const Vec2 t = MeasureText(c.text, float(c.size), TextPixelsPerUnit(world.screen()));
    const Pixels px = Read();
    int x0 = 320, x1 = -1, y0 = 240, y1 = -1;
    for (int y = 0; y < 240; ++y)
        for (int x = 0; x < 320; ++x)
            if (px.at(x, y)[0] > 40) {
                x0 = std::min(x0, x);
                x1 = std::max(x1, x);
                y0 = std::min(y0, y);
                y1 = std::max(y1, y);
            }
    ASSERT_GE(x1, x0) << "the label drew";
    const float left = 160 - t.x / 2, top = 120 - t.y / 2;
    EXPECT_GE(float(x0), left - 1);
    EXPECT_LE(float(x1 + 1), left + t.x + 1);
    EXPECT_GE(float(y0), top - 1);
    EXPECT_LE(float(y1 + 1), top + t.y + 1);
    EXPECT_GT(float(x1 + 1 - x0), 0.8f * t.x) << "the measure is not far too wide";
}

INSTANTIATE_TEST_SUITE_P(Labels, MeasuredInk,
                         ::testing::Values(InkCase{"Crouch", 11}, InkCase{"Crouch", 16},
                                           InkCase{"Reload", 24}, InkCase{"Get in", 20}, InkCase{"Mode", 40},
                                           InkCase{"12", 64}),
                         [](const auto& p) {
                             std::string name;
                             for (const char* ch = p.param.text; *ch; ++ch)
                                 if (std::isalnum(static_cast<unsigned char>(*ch))) name += *ch;
                             return name + "_" + std::to_string(p.param.size);
                         });

} // namespace
} // namespace nf
