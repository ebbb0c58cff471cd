/*
 * Tests the immediate-mode GUI by running small drawing functions inside OnGUI and reading back
 * the list of recorded draws. A probe component holds each function, and the fixture gives every
 * test a fresh world and input. A frame starts the input, applies the test's changes and runs the
 * world, which calls the probes. Afterwards the draws, the current event and anything the probes
 * captured describe that pass. Clicks are reported by Button's return value during the pass, so
 * tests collect them in captured variables.
 */
#include "engine/input/Input.h"
#include "engine/scene/World.h"
#include "engine/ui/Gui.h"

#include <gtest/gtest.h>

#include <functional>

namespace nf {
namespace {

// A component whose OnGUI runs the test's drawing code.
struct GuiProbe : Component {
    // May be empty, in which case the component draws nothing.
    std::function<void(Gui&)> draw;
    void OnGUI() override {
        if (draw) draw(Gui::Of(world()));
    }
};

class GuiPass : public ::testing::Test {
protected:
    // Clicks and key events come from this input, and a test can detach it again by passing null.
    GuiPass() { gui.SetInput(&input); }

    // Each probe gets its own numbered object. The order of creation matters to tests that check
    // what one probe leaves behind for the next.
    GuiProbe& Probe(std::function<void(Gui&)> f) {
        auto& p = world.CreateObject("Probe" + std::to_string(++probes)).AddComponent<GuiProbe>();
        p.draw = std::move(f);
        return p;
    }
    // One frame; `feed` sets this frame's input after BeginFrame.
    void Frame(const std::function<void()>& feed = {}) {
        input.BeginFrame();
        if (feed) feed();
        world.Frame(1.0f / 60);
    }

    World world;
    Input input;
    // Initialised from world, so it must stay declared after it.
    Gui& gui = Gui::Of(world);
    int probes = 0;
};

TEST_F(GuiPass, RecordsRectanglesTextTexturesAndColour) {
    Probe([](Gui& g) {
        g.Label({560, 308.57f, 800, 100}, "Press E to enter");
        // The colour is taken at the time of each draw call: the texture gets alpha 0.25, and
        // setting it back gives the button full alpha.
        g.color = {1, 1, 1, 0.25f};
        g.DrawTexture({0, 0, 1920, 1080}, "generated/textures/damage.png");
        g.color = {1, 1, 1, 1};
        g.Button({10, 20, 200, 60}, "Resume");
    });
    Frame();
    ASSERT_EQ(gui.Draws().size(), 3u);
    // Part of the text is enough to find a draw.
    const GuiDraw* prompt = gui.FindDraw("Press E");
    ASSERT_NE(prompt, nullptr);
    EXPECT_EQ(prompt->kind, GuiDraw::Kind::Label);
    EXPECT_EQ(prompt->rect, (GuiRect{560, 308.57f, 800, 100}));

    auto textures = gui.DrawsOfKind(GuiDraw::Kind::Texture);
    ASSERT_EQ(textures.size(), 1u);
    EXPECT_EQ(textures[0]->texture, "generated/textures/damage.png");
    EXPECT_EQ(textures[0]->rect, (GuiRect{0, 0, 1920, 1080}));
    EXPECT_FLOAT_EQ(textures[0]->color.w, 0.25f);

    auto buttons = gui.DrawsOfKind(GuiDraw::Kind::Button);
    ASSERT_EQ(buttons.size(), 1u);
    EXPECT_EQ(buttons[0]->rect, (GuiRect{10, 20, 200, 60}));
    EXPECT_FLOAT_EQ(buttons[0]->color.w, 1.0f);
    EXPECT_FALSE(gui.DrewToScreen()); // no GL context in tests
}

TEST_F(GuiPass, LabelColourAlphaReachesTextRuns) {
    Probe([](Gui& g) {
        g.color = {1, 1, 1, 0.5f};
        g.Label({0, 0, 100, 20}, "<color=#FF0000FF>Hit</color>");
    });
    Frame();
    ASSERT_EQ(gui.Draws().size(), 1u);
    const auto& runs = gui.Draws()[0].runs;
    ASSERT_EQ(runs.size(), 1u);
    // The tag supplies the red and its alpha FF counts as 1, which is multiplied by the 0.5 of the
    // drawing colour.
    EXPECT_EQ(runs[0].color, Color(1, 0, 0, 0.5f));
}

TEST_F(GuiPass, LowerDepthDrawsLaterAndStateResetsEachPass) {
    Probe([](Gui& g) { g.Label({0, 0, 10, 10}, "middle"); }); // runs first: sees the pass's reset depth
    Probe([](Gui& g) {
        g.depth = -1;
        g.Label({0, 0, 10, 10}, "front");
    });
    Probe([](Gui& g) {
        g.depth = 5;
        g.color = {1, 1, 1, 0};
        g.Label({0, 0, 10, 10}, "back");
    });
    // The second frame shows that the depth 5 and zero alpha set by the last probe do not carry
    // over into the next pass.
    for (int frame = 0; frame < 2; ++frame) {
        Frame();
        ASSERT_EQ(gui.Draws().size(), 3u);
        // Draws are ordered from the highest depth to the lowest, 5, 0, -1, although the probes
        // ran in the order middle, front, back.
        EXPECT_EQ(gui.Draws()[0].text, "back");
        EXPECT_EQ(gui.Draws()[1].text, "middle");
        EXPECT_EQ(gui.Draws()[2].text, "front");
        EXPECT_EQ(gui.Draws()[1].depth, 0);
        EXPECT_EQ(gui.Draws()[1].color, Color(1, 1, 1, 1));
    }
}

// A component that fades the drawing colour (or the content colour) to nothing leaves the next
// component's drawing as it would be alone; the pass restores both after every OnGUI.
TEST_F(GuiPass, OneComponentsColourNeverReachesTheNext) {
    Probe([](Gui& g) {
        g.color = {1, 1, 1, 0};
        g.contentColor = {1, 0, 0, 0};
        g.DrawTexture({0, 0, 1920, 1080}, "generated/textures/damage.png");
    });
    Probe([](Gui& g) {
        // These checks run inside the pass, at the moment the second probe starts, where a
        // leftover colour would show.
        EXPECT_EQ(g.color, Color(1, 1, 1, 1));
        EXPECT_EQ(g.contentColor, Color(1, 1, 1, 1));
        g.Label({10, 10, 200, 40}, "LVL");
        g.DrawTexture({900, 500, 32, 32}, "generated/textures/crosshair.png");
    });
    Frame();
    const GuiDraw* label = gui.FindDraw("LVL");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->color, Color(1, 1, 1, 1));
    ASSERT_FALSE(label->runs.empty());
    EXPECT_EQ(label->runs[0].color.w, 1);
    auto textures = gui.DrawsOfKind(GuiDraw::Kind::Texture);
    ASSERT_EQ(textures.size(), 2u);
    // The faded draw is still recorded with alpha 0, so the restoring of colours has not altered
    // draws already made.
    EXPECT_EQ(textures[0]->color.w, 0);
    EXPECT_EQ(textures[1]->color, Color(1, 1, 1, 1));
}

TEST_F(GuiPass, ContentColourTintsTextOnly) {
    Probe([](Gui& g) {
        g.contentColor = {1, 0.5f, 0.5f, 1};
        g.Label({10, 10, 200, 40}, "SCORE");
        g.DrawTexture({0, 0, 10, 10}, "generated/textures/white.png");
    });
    Frame();
    // The tint shows up in the text run, while the texture keeps the untouched drawing colour.
    EXPECT_EQ(gui.FindDraw("SCORE")->runs[0].color, Color(1, 0.5f, 0.5f, 1));
    EXPECT_EQ(gui.DrawsOfKind(GuiDraw::Kind::Texture)[0]->color, Color(1, 1, 1, 1));
}

// On a window taller than 720 lines the pass works in GUI units: the pointer, given in window
// pixels, is read divided by the GUI scale, so a click lands on the button drawn there.
TEST_F(GuiPass, ThePointerIsReadInGuiUnits) {
    // The scale is 1080 / 720 = 1.5, so the pass is 1600 units wide and a button at 1500 fits on
    // it.
    world.screen() = Screen::ForWindow(2400, 1080);
    int clicks = 0;
    Probe([&clicks](Gui& g) {
        if (g.Button({1500, 20, 80, 60}, "II")) ++clicks;
    });
    // The centre of the button in GUI units, (1540, 50), turned into window pixels: (2310, 75).
    const Vec2 pixels{1540 * 1.5f, 50 * 1.5f};
    Frame([&] {
        input.SetPointerPosition(pixels);
        input.SetPointerButton(0, true);
    });
    EXPECT_EQ(gui.PointerPosition(), Vec2(1540, 50));
    // The button reports the click on release, so the press frame alone would leave the count at
    // 0.
    Frame([&] { input.SetPointerButton(0, false); });
    EXPECT_EQ(clicks, 1);
}

TEST_F(GuiPass, CustomStylesFromTheSkin) {
    GuiSkin skin;
    std::string error;
    // Asserted because the drawing below depends on the parsed Title style.
    ASSERT_TRUE(ParseGuiSkin(R"({"customStyles":[{"name":"Title","fontSize":40,"textColor":[1,0,0],
                                 "alignment":"MiddleCenter","richText":false}]})",
                             "skin.json", skin, error));
    EXPECT_EQ(error, "");
    Probe([&](Gui& g) {
        g.SetSkin(&skin);
        g.Label({0, 0, 400, 80}, "<b>Mission</b>", g.skin().GetStyle("Title"));
        // An unknown style name falls back to a usable style instead of failing.
        g.Label({0, 0, 400, 80}, "<b>Plain</b>", g.skin().GetStyle("NoSuchStyle"));
    });
    Frame();
    ASSERT_EQ(gui.Draws().size(), 2u);
    const GuiDraw& title = gui.Draws()[0];
    EXPECT_EQ(title.style.fontSize, 40);
    EXPECT_EQ(title.style.alignment, TextAnchor::MiddleCenter);
    ASSERT_EQ(title.runs.size(), 1u);
    EXPECT_EQ(title.runs[0].text, "<b>Mission</b>"); // rich text off shows tags
    EXPECT_EQ(title.runs[0].size, 40);
    // The three-number colour in the file gets an alpha of 1.
    EXPECT_EQ(title.runs[0].color, Color(1, 0, 0, 1));
    EXPECT_EQ(gui.Draws()[1].runs[0].text, "Plain"); // the label style, rich text on
}

TEST(GuiSkinFile, BadFieldsNameFileAndField) {
    GuiSkin skin;
    std::string error;
    // Bad or unknown fields do not make parsing fail: it returns true and gathers every complaint
    // in the error text. Only the malformed document further down returns false.
    EXPECT_TRUE(ParseGuiSkin(R"({"label":{"fontSize":"big","alignment":"Sideways"},"extra":1})", "hud.json",
                             skin, error));
    EXPECT_NE(error.find("hud.json: label: bad field \"fontSize\""), std::string::npos) << error;
    EXPECT_NE(error.find("\"alignment\""), std::string::npos) << error;
    EXPECT_NE(error.find("\"extra\""), std::string::npos) << error;
    // The rejected value is not applied, so the size stays at 0.
    EXPECT_EQ(skin.label.fontSize, 0);
    EXPECT_FALSE(ParseGuiSkin("[1,2", "broken.json", skin, error));
    // The earlier message named hud.json, so finding this name shows that the error text was
    // written again.
    EXPECT_NE(error.find("broken.json"), std::string::npos);
}

// Pointer script: where the pointer is and whether it goes down or up, per frame.
struct PointerStep {
    Vec2 pos;
    int change; // +1 down, -1 up, 2 down and up in one frame, 0 none
};
struct ClickCase {
    // Also becomes the test's name through the generator below, so it must be unique and contain
    // only characters allowed there.
    const char* name;
    std::vector<PointerStep> steps;
    int clickFrame; // frame in which the button reports the click, -1 never
};
// GoogleTest finds this by its name and prints the case's label instead of its raw bytes.
void PrintTo(const ClickCase& c, std::ostream* os) {
    *os << c.name;
}

// Combines the GUI fixture with a parameter, so each pointer script runs in a fresh world.
class ButtonClick : public GuiPass, public ::testing::WithParamInterface<ClickCase> {};

TEST_P(ButtonClick, ReportsTheClickInThePassOfRelease) {
    const ClickCase& c = GetParam();
    std::vector<int> clickedFrames;
    // Captured by reference and advanced by the loop below, so the probe records the number of the
    // frame in which it runs. It has to be declared outside the loop for that.
    int frame = 0;
    Probe([&](Gui& g) {
        if (g.Button({100, 100, 200, 50}, "Play")) clickedFrames.push_back(frame);
    });
    for (frame = 0; frame < int(c.steps.size()); ++frame) {
        const PointerStep s = c.steps[size_t(frame)];
        Frame([&] {
            input.SetPointerPosition(s.pos);
            // The press comes before the release, so a change of 2 feeds a complete click within
            // one frame.
            if (s.change == 1 || s.change == 2) input.SetPointerButton(0, true, InputSource::Mouse);
            if (s.change == -1 || s.change == 2) input.SetPointerButton(0, false, InputSource::Mouse);
        });
    }
    // Comparing the whole list also catches a click that is reported twice or in a neighbouring
    // frame.
    if (c.clickFrame < 0)
        EXPECT_TRUE(clickedFrames.empty());
    else
        EXPECT_EQ(clickedFrames, std::vector<int>{c.clickFrame});
}

// The button covers 100 to 300 across and 100 to 150 down: the first two points are inside it, the
// third is outside.
const Vec2 kIn{150, 120}, kIn2{290, 140}, kOut{50, 50};
// A click needs both press and release on the button. In downThenUpLater the press is in frame 0,
// the pointer moves within the button in frame 1, and the release in frame 2 reports the click.
// The last case has no earlier pass that could have seen the button.
INSTANTIATE_TEST_SUITE_P(
    Pointer, ButtonClick,
    ::testing::Values(ClickCase{"downAndUpOneFrame", {{kIn, 0}, {kIn, 2}, {kIn, 0}}, 1},
                      ClickCase{"downThenUpLater", {{kIn, 1}, {kIn2, 0}, {kIn2, -1}, {kIn, 0}}, 2},
                      ClickCase{"pressedOutside", {{kOut, 1}, {kIn, -1}}, -1},
                      ClickCase{"releasedOutside", {{kIn, 1}, {kOut, -1}}, -1},
                      ClickCase{"hoverOnly", {{kIn, 0}, {kIn, 0}}, -1},
                      ClickCase{"clickInFirstPass", {{kIn, 2}, {kIn, 0}}, 0}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(GuiPass, EscapeKeyDownIsTheEventOfThatPassOnly) {
    // The probe adds one entry for each pass, so the index in this list is the frame number.
    std::vector<GuiEvent> seen;
    Probe([&](Gui& g) { seen.push_back(g.CurrentEvent()); });
    Frame();
    Frame([&] { input.SetKey("Escape", true, InputSource::Keyboard); });
    Frame();
    Frame([&] { input.SetKey("Escape", false, InputSource::Keyboard); });
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_EQ(seen[0].type, GuiEvent::Type::None);
    EXPECT_TRUE(seen[1].IsKeyDown("Escape"));
    EXPECT_EQ(seen[2].type, GuiEvent::Type::None); // held, not a new event
    EXPECT_EQ(seen[3].type, GuiEvent::Type::KeyUp);
    EXPECT_EQ(seen[3].key, "Escape");
}

TEST_F(GuiPass, WithoutInputNothingIsClicked) {
    // Undoes what the fixture's constructor attached, leaving the pass without a pointer or keys.
    gui.SetInput(nullptr);
    bool clicked = false;
    // The button fills the whole area, so a stray default pointer position would land on it.
    Probe([&](Gui& g) { clicked |= g.Button({0, 0, 1920, 1080}, "Everything"); });
    Frame();
    EXPECT_FALSE(clicked);
    EXPECT_EQ(gui.CurrentEvent().type, GuiEvent::Type::None);
    // Missing input stops clicks but not drawing.
    EXPECT_EQ(gui.Draws().size(), 1u);
}

} // namespace
} // namespace nf
