// The typed briefing label and the full-screen picture.

#include "engine/ui/Canvas.h"
#include "engine/ui/Gui.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/UiText.h"
#include "game/flow/ShowTexture.h"
#include "game/flow/TypeWriterEffect.h"
#include "tests/game/GameFixture.h"

#include <string>

namespace nf::testing {
namespace {

// Loads small scenes from JSON text and steps the world's clock to check how a label is typed out
// and removed, how text is cut by 16-bit units, and how a full-screen texture is drawn. The typing
// tests call LoadLabel and then run one frame, because the typewriter takes the label's text and
// blanks it only when it starts. From there they read progress through label and typer, which
// belong to the scene's object, so they look it up by path before using them late in its life.
class StoryTextTest : public GameFixture {
protected:
    // A label under a canvas carrying the typewriter; the label's text is what the scene wrote.
    void LoadLabel(const std::string& text, float delay = 0.1f) {
        // The text is spliced into the JSON unescaped, so a quote or backslash in it must already
        // be escaped. The scene's own fullText is a decoy: the label's text has to replace it.
        ASSERT_TRUE(LoadScene(R"({"objects":[{"name":"Canvas","components":[{"type":"Canvas"}],"children":[
          {"name":"Story","components":[{"type":"UiRect"},{"type":"Text","text":")" +
                              text + R"("},
            {"type":"TypeWriterEffect","delay":)" +
                              std::to_string(delay) + R"(,"fullText":"overwritten"}]}]}]})"));
        label = world().FindByPath("Canvas/Story")->GetComponent<UiText>();
        typer = world().FindByPath("Canvas/Story")->GetComponent<TypeWriterEffect>();
    }
    UiText* label = nullptr;
    TypeWriterEffect* typer = nullptr;
};

TEST_F(StoryTextTest, TenLettersTypeOutInAboutOneSecondAndStayUntilEight) {
    LoadLabel("ABCDEFGHIJ");
    Frames(1); // start: the first step shows the empty text
    EXPECT_EQ(typer->fullText, "ABCDEFGHIJ");
    EXPECT_EQ(label->text, "");
    const double t0 = world().time().time;
    Seconds(0.55);
    // At 0.1 s a letter, 0.55 s gives about five; the range leaves one either way for frame
    // rounding.
    EXPECT_GE(label->text.size(), 4u);
    EXPECT_LE(label->text.size(), 6u);
    EXPECT_EQ(std::string("ABCDEFGHIJ").rfind(label->text, 0), 0u); // always a prefix
    Seconds(0.5);
    EXPECT_EQ(label->text, "ABCDEFGHIJ");
    EXPECT_EQ(typer->currentText, "ABCDEFGHIJ");
    while (world().time().time - t0 < 7.9)
        Frames(1);
    ASSERT_NE(world().FindByPath("Canvas/Story"), nullptr);
    Seconds(0.2);
    EXPECT_EQ(world().FindByPath("Canvas/Story"), nullptr);
}

TEST_F(StoryTextTest, AnEmptyLabelShowsNothingAndStillGoesAfterEightSeconds) {
    LoadLabel("");
    Frames(1);
    EXPECT_EQ(label->text, "");
    Seconds(7.8);
    ASSERT_NE(world().FindByPath("Canvas/Story"), nullptr);
    EXPECT_EQ(label->text, "");
    Seconds(0.3);
    EXPECT_EQ(world().FindByPath("Canvas/Story"), nullptr);
}

TEST_F(StoryTextTest, AnEightyOneLetterTextIsRemovedBeforeItIsTypedOut) {
    // 81 letters at 0.1 s need 8.1 s, just more than the eight seconds the object lives.
    const std::string text(81, 'x');
    LoadLabel(text);
    Frames(1);
    std::string last;
    while (world().FindByPath("Canvas/Story")) {
        // Copied before each frame, since the label goes with its object.
        last = label->text;
        Frames(1);
    }
    EXPECT_LT(last.size(), 81u);
    EXPECT_GE(last.size(), 78u);
}

TEST_F(StoryTextTest, TypingAndRemovalStandStillAtTimeScaleZero) {
    LoadLabel("ABCDEFGHIJ");
    Frames(1);
    Seconds(0.35);
    const std::string shown = label->text;
    // Set partway through the word, at about three letters, so both a next letter and the removal
    // are still pending.
    world().time().timeScale = 0;
    Frames(600);
    EXPECT_EQ(label->text, shown);
    ASSERT_NE(world().FindByPath("Canvas/Story"), nullptr);
}

TEST_F(StoryTextTest, TextIsCountedInSixteenBitUnitsAndNeverCutInsideACharacter) {
    // "é" is one unit in two bytes; the face is two units in four bytes.
    const std::string text = "a\xC3\xA9\xF0\x9F\x98\x80z";
    EXPECT_EQ(TypeWriterEffect::Utf16Length(text), 5u);
    // Three units would end halfway through the face, so the cut falls back to two; nine is past
    // the end and gives the whole text.
    const struct {
        size_t units;
        std::string prefix;
    } cases[] = {{0, ""},   {1, "a"}, {2, "a\xC3\xA9"}, {3, "a\xC3\xA9"}, {4, "a\xC3\xA9\xF0\x9F\x98\x80"},
                 {5, text}, {9, text}};
    for (const auto& c : cases)
        EXPECT_EQ(TypeWriterEffect::Utf16Prefix(text, c.units), c.prefix) << c.units;
    // A cut-off sequence at the end is not shown half.
    EXPECT_EQ(TypeWriterEffect::Utf16Prefix("ab\xE2\x82", 9), "ab");
}

TEST_F(StoryTextTest, ShowTextureCoversTheScreenWhileItsObjectIsActive) {
    world().screen() = {1280, 720};
    ASSERT_TRUE(LoadScene(R"({"objects":[
      {"name":"Picture","components":[{"type":"ShowTexture","textureToShow":"generated/textures/menu_background.png"}]},
      {"name":"Blank","components":[{"type":"ShowTexture"}]}]})"));
    auto* show = world().FindByPath("Picture")->GetComponent<ShowTexture>();
    EXPECT_FALSE(show->show);
    Frames(1);
    EXPECT_TRUE(show->show);
    auto draws = Gui::Of(world()).DrawsOfKind(GuiDraw::Kind::Texture);
    ASSERT_EQ(draws.size(), 1u); // the one without a picture draws nothing
    EXPECT_EQ(draws[0]->texture, "generated/textures/menu_background.png");
    EXPECT_FLOAT_EQ(draws[0]->rect.x, 0);
    EXPECT_FLOAT_EQ(draws[0]->rect.y, 0);
    EXPECT_FLOAT_EQ(draws[0]->rect.width, 1280);
    EXPECT_FLOAT_EQ(draws[0]->rect.height, 720);
    // The draw list still holds the last frame's picture, so a further frame must run before it
    // can be empty.
    world().FindByPath("Picture")->SetActive(false);
    Frames(1);
    EXPECT_TRUE(Gui::Of(world()).DrawsOfKind(GuiDraw::Kind::Texture).empty());
}

} // namespace
} // namespace nf::testing
