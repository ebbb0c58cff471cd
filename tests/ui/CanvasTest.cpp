/*
 * Checks canvas layout, draw order and button clicks by building small scenes and reading back
 * rectangles, the Gui's draw list, the spy's counters and the world's log. The fixture gives each
 * test a fresh world and canvas; tests place elements in canvas units and compare in screen
 * pixels, two per unit at the starting size. Layout tests query the canvas directly, while drawing
 * and click tests must run a frame first. A click goes from Input through that frame to a bound
 * UiCall, which reaches its method by the name registered for the suite.
 */
#include "engine/input/Input.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/scene/World.h"
#include "engine/ui/Gui.h"
#include "engine/ui/Register.h"
#include "engine/ui/UiButton.h"
#include "engine/ui/UiCall.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/UiText.h"

#include "engine/ui/Canvas.h"
#include <gtest/gtest.h>

namespace nf {
namespace {

// Stands in for a menu script: records the bound calls it receives.
struct MenuSpy : Component {
    // Keeps every argument in order, so comparing with {2} catches a wrong argument as well as a
    // second call.
    std::vector<int> levels;
    int pauses = 0;
    void LevelSelection(int level) { levels.push_back(level); }
    void Pause() { ++pauses; }
};

class CanvasFixture : public ::testing::Test {
protected:
    // Runs once for the suite, before any fixture is built. The strings given to Handler are the
    // names a UiCall must use to reach these methods.
    static void SetUpTestSuite() {
        RegisterUiTypes();
        TypeRegistry::Get()
            .Add<MenuSpy>("UiTestMenuSpy")
            .Handler<&MenuSpy::LevelSelection>("LevelSelection")
            .Handler<&MenuSpy::Pause>("Pause");
    }
    CanvasFixture() {
        Gui::Of(world).SetInput(&input);
        world.screen() = {1600, 1200};
        canvas = &world.CreateObject("Canvas").AddComponent<Canvas>();
        canvas->referenceResolution = {800, 600};
    }
    // Anchors are fractions of the parent, with y growing downwards. The size is added to the span
    // between the anchors: on an axis where both anchors are equal it is the full size, and on a
    // stretched axis a negative size leaves a margin. Without a parent the element goes directly
    // under the canvas.
    SceneObject& Element(const std::string& name, Vec2 anchorMin, Vec2 anchorMax, Vec2 pivot, Vec2 pos,
                         Vec2 size, SceneObject* parent = nullptr) {
        SceneObject& o = world.CreateObject(name, parent ? parent : &canvas->object());
        auto& r = o.AddComponent<UiRect>();
        r.anchorMin = anchorMin;
        r.anchorMax = anchorMax;
        r.pivot = pivot;
        r.position = pos;
        r.size = size;
        return o;
    }
    void Frame(const std::function<void()>& feed = {}) {
        // Must come before the feed: it starts a new input frame, so presses fed earlier would not
        // count as new in the world's frame.
        input.BeginFrame();
        if (feed) feed();
        world.Frame(1.0f / 60);
    }
    // Takes screen pixels, not canvas units. Press and release arrive in the same frame, so a
    // button has to recognise a click that is never seen as held between frames.
    void Click(Vec2 at) {
        Frame([&] {
            input.SetPointerPosition(at);
            input.SetPointerButton(0, true, InputSource::Touch);
            input.SetPointerButton(0, false, InputSource::Touch);
        });
    }
    Gui& gui() { return Gui::Of(world); }

    World world;
    Input input;
    Canvas* canvas = nullptr;
};

TEST_F(CanvasFixture, AnchoredLayoutScalesWithTheScreen) {
    // Bottom-right corner, 20 units in from each edge, 100 x 40 units.
    SceneObject& corner = Element("Ammo", {1, 1}, {1, 1}, {1, 1}, {-20, -20}, {100, 40});
    // Stretched across the top with 10 units of margin, 30 high.
    SceneObject& bar = Element("Bar", {0, 0}, {1, 0}, {0.5f, 0}, {0, 10}, {-20, 30});
    // 1600 / 800 and 1200 / 600 both give 2, so the choice between width and height does not
    // matter yet.
    EXPECT_FLOAT_EQ(canvas->ScaleFactor(), 2);
    EXPECT_EQ(canvas->PixelRect(corner), (GuiRect{1600 - 40 - 200, 1200 - 40 - 80, 200, 80}));
    // The width is 800 - 20 = 780 units, or 1560 pixels. The centre pivot splits the missing 20
    // units into 10 on each side, hence x = 20.
    EXPECT_EQ(canvas->PixelRect(bar), (GuiRect{20, 20, 1560, 60}));

    world.screen() = {800, 600};
    // No frame runs after the resize, so PixelRect has to work from the current screen size. At
    // scale 1 the corner is at 800 - 20 - 100 = 680 and 600 - 20 - 40 = 540.
    EXPECT_EQ(canvas->PixelRect(corner), (GuiRect{680, 540, 100, 40}));

    // A wider screen than the reference, matched on height, keeps the height proportion.
    world.screen() = {1920, 1080};
    // Matching on height gives 1080 / 600 = 1.8, where the width would give 1920 / 800 = 2.4.
    canvas->matchWidthOrHeight = 1;
    EXPECT_FLOAT_EQ(canvas->ScaleFactor(), 1.8f);
    canvas->scaleWithScreen = false;
    EXPECT_FLOAT_EQ(canvas->ScaleFactor(), 1);
}

// Fitting whole, the tighter ratio rules: a screen wider or taller than the reference shows all
// of it, with the spare room along the other side; the same shape scales as before.
TEST_F(CanvasFixture, FitWholeKeepsTheReferenceOnAnyShape) {
    canvas->fitWhole = true;
    // As wide as the whole reference, so any scale above the width ratio would push its ends off
    // the screen.
    SceneObject& bottom = Element("Bottom", {0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {0, -20}, {800, 40});
    struct Shape {
        int width, height;
        float scale;
    };
    // The smaller ratio wins: 2400 x 1080 offers 3 and 1.8, and 1536 x 2048 offers 1.92 and about
    // 3.41.
    for (const Shape& c : {Shape{1600, 1200, 2}, Shape{2400, 1080, 1.8f}, Shape{1536, 2048, 1.92f}}) {
        world.screen() = {c.width, c.height};
        EXPECT_FLOAT_EQ(canvas->ScaleFactor(), c.scale) << c.width << "x" << c.height;
        const GuiRect r = canvas->PixelRect(bottom);
        EXPECT_GE(r.x, -1e-3f) << c.width << "x" << c.height;
        EXPECT_LE(r.x + r.width, float(c.width) + 1e-3f) << c.width << "x" << c.height;
        EXPECT_NEAR(r.y + r.height, float(c.height) - 20 * c.scale, 1e-3f) << c.width << "x" << c.height;
    }
}

TEST_F(CanvasFixture, ChildRectsNestInsideTheParent) {
    SceneObject& panel = Element("Panel", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {400, 200});
    SceneObject& label = Element("Label", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, -20}, &panel);
    world.CreateObject("Plain", &label); // no UiRect: fills its parent
    // Centred in 800 x 600 units, the panel starts at (200, 200). The label then loses 10 units,
    // or 20 pixels, on each side of it.
    EXPECT_EQ(canvas->PixelRect(panel), (GuiRect{400, 400, 800, 400}));
    EXPECT_EQ(canvas->PixelRect(label), (GuiRect{420, 420, 760, 360}));
    EXPECT_EQ(canvas->PixelRect(*label.Child("Plain")), canvas->PixelRect(label));
}

TEST_F(CanvasFixture, TextAndImagesDrawUnderTheImmediateGui) {
    SceneObject& health = Element("Health", {0, 1}, {0, 1}, {0, 1}, {10, -10}, {200, 20});
    auto& bar = health.AddComponent<UiImage>();
    bar.color = {1, 0, 0, 1};
    bar.fillAmount = 0.25f;
    auto& text = Element("HealthText", {0, 1}, {0, 1}, {0, 1}, {10, -40}, {200, 30}).AddComponent<UiText>();
    text.text = "<color=white>100</color>";
    text.fontSize = 20;
    struct Crosshair : Component {
        void OnGUI() override { Gui::Of(world()).Label({0, 0, 10, 10}, "+"); }
    };
    // Sits outside the canvas and draws from OnGUI; its label must come last in the list, on top
    // of the canvas elements.
    world.CreateObject("Crosshair").AddComponent<Crosshair>();

    Frame();
    const auto& draws = gui().Draws();
    ASSERT_EQ(draws.size(), 3u);
    EXPECT_EQ(draws[0].kind, GuiDraw::Kind::Image);
    // The left and bottom edges stay put and only the width shrinks: a quarter of 200 units at
    // scale 2 is 100 pixels.
    EXPECT_EQ(draws[0].rect, (GuiRect{20, 1200 - 20 - 40, 400 * 0.25f, 40}));
    // The texture span shrinks along with the width, so a partly filled image is cropped instead
    // of squashed.
    EXPECT_FLOAT_EQ(draws[0].uv.z, 0.25f);
    EXPECT_EQ(draws[0].color, Color(1, 0, 0, 1));
    EXPECT_EQ(draws[1].kind, GuiDraw::Kind::Text);
    EXPECT_EQ(draws[1].style.fontSize, 40); // scaled with the canvas
    // A single run without the tags shows that the markup was parsed and not drawn as text.
    ASSERT_EQ(draws[1].runs.size(), 1u);
    EXPECT_EQ(draws[1].runs[0].text, "100");
    EXPECT_EQ(draws[2].text, "+");
}

TEST_F(CanvasFixture, FillAmountIsClampedAndAnEmptyBarHasNoWidth) {
    auto& img = Element("Bar", {0, 0}, {0, 0}, {0, 0}, {0, 0}, {100, 10}).AddComponent<UiImage>();
    for (auto [fill, width] : {std::pair{1.5f, 200.0f}, {0.5f, 100.0f}, {0.0f, 0.0f}, {-1.0f, 0.0f}}) {
        img.fillAmount = fill;
        Frame();
        // Holds at zero fill too: an empty bar still enters the draw list, with no width, so code
        // that counts draws sees it.
        ASSERT_EQ(gui().Draws().size(), 1u);
        EXPECT_FLOAT_EQ(gui().Draws()[0].rect.width, width) << "fill " << fill;
    }
}

TEST_F(CanvasFixture, InactivePanelsAndSwitchedOffCanvasesDrawNothing) {
    // Zero size between opposite corner anchors covers the whole canvas.
    SceneObject& panel = Element("PausePanel", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    panel.AddComponent<UiImage>().color = {0, 0, 0, 0.5f};
    Element("Title", {0, 0}, {1, 0}, {0.5f, 0}, {0, 0}, {0, 50}, &panel).AddComponent<UiText>().text =
        "Paused";
    Frame();
    EXPECT_EQ(gui().Draws().size(), 2u);
    // Only the panel is switched off, yet its child Title has to vanish with it.
    panel.SetActive(false);
    Frame();
    EXPECT_TRUE(gui().Draws().empty());
    panel.SetActive(true);
    // Disables the component while its object stays active; the elements must come back unchanged
    // once it is enabled again.
    canvas->SetEnabled(false);
    Frame();
    EXPECT_TRUE(gui().Draws().empty());
    canvas->SetEnabled(true);
    Frame();
    EXPECT_EQ(gui().Draws().size(), 2u);
}

TEST_F(CanvasFixture, BoundButtonCallsTheMethodWithItsArgument) {
    SceneObject& menu = world.CreateObject("MenuManager");
    auto& spy = menu.AddComponent<MenuSpy>();
    SceneObject& level2 = Element("Level2", {0, 0}, {0, 0}, {0, 0}, {100, 100}, {100, 50});
    auto& b = level2.AddComponent<UiButton>();
    b.onClick = UiCall{MakeRef(&menu), "LevelSelection", 2, true};
    auto& pause = Element("Pause", {0, 0}, {0, 0}, {0, 0}, {300, 100}, {100, 50}).AddComponent<UiButton>();
    // Leaves out the argument fields, as the bound method takes none.
    pause.onClick = UiCall{MakeRef(&menu), "Pause"};

    Click({250, 250}); // canvas units (125, 125) at scale 2: inside Level2
    EXPECT_EQ(spy.levels, std::vector<int>{2});
    Click({10, 10}); // on nothing
    EXPECT_EQ(spy.levels, std::vector<int>{2});
    // Pause covers x from 600 to 800 and y from 200 to 300 in pixels.
    Click({650, 250});
    EXPECT_EQ(spy.pauses, 1);

    b.interactable = false;
    Click({250, 250});
    EXPECT_EQ(spy.levels, std::vector<int>{2});
    level2.SetActive(false);
    // Made interactable again so that only the inactive object can be what stops the next click.
    b.interactable = true;
    Click({250, 250});
    EXPECT_EQ(spy.levels, std::vector<int>{2});
    // Clicks that hit nothing, or a button that cannot respond, are normal play and must not be
    // logged as errors.
    EXPECT_EQ(world.log().ErrorCount(), 0);
}

TEST_F(CanvasFixture, BrokenBindingsLogOneLineAndPlayGoesOn) {
    SceneObject& menu = world.CreateObject("MenuManager");
    menu.AddComponent<MenuSpy>();
    auto& noTarget = Element("NoTarget", {0, 0}, {0, 0}, {0, 0}, {0, 0}, {50, 50}).AddComponent<UiButton>();
    // Names a method but leaves the target unset, while the next button has a live target and an
    // unregistered name.
    noTarget.onClick.method = "Pause";
    auto& noMethod = Element("NoMethod", {0, 0}, {0, 0}, {0, 0}, {100, 0}, {50, 50}).AddComponent<UiButton>();
    noMethod.onClick = UiCall{MakeRef(&menu), "NoSuchMethod"};

    Click({50, 50});
    EXPECT_EQ(world.log().ErrorCount(), 1);
    // The message carries the object's path, so the broken button can be found in the scene.
    EXPECT_TRUE(world.log().Contains("Canvas/NoTarget")) << world.log().Lines().back().text;
    Click({250, 50});
    // One more line, not two: the second click reports only the button it hit.
    EXPECT_EQ(world.log().ErrorCount(), 2);
    EXPECT_TRUE(world.log().Contains("NoSuchMethod"));
}

TEST_F(CanvasFixture, ANonInteractableButtonDimsItsImage) {
    SceneObject& o = Element("Locked", {0, 0}, {0, 0}, {0, 0}, {0, 0}, {50, 50});
    o.AddComponent<UiImage>();
    o.AddComponent<UiButton>().interactable = false;
    Frame();
    ASSERT_EQ(gui().Draws().size(), 1u);
    // Dimming shows in the alpha; the test fixes the direction, not the amount.
    EXPECT_LT(gui().Draws()[0].color.w, 1.0f);
}

} // namespace
} // namespace nf
