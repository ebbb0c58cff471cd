/*
 * Checks how ParseRichText cuts a tagged string into runs of text with their own colour, size and
 * boldness, starting from a base colour and size. A table of inputs and expected runs covers
 * well-formed, nested and broken tags; a tag that cannot be used stays in the text as written.
 * StripRichText is checked for the same rule with the styling thrown away.
 */
#include "engine/ui/RichText.h"

#include <gtest/gtest.h>

namespace nf {
namespace {

const Color kWhite{1, 1, 1, 1};

// The defaults match the base size and weight passed to the parser, so a row names only what its
// tags change.
struct Expected {
    std::string text;
    Color color;
    float size = 16;
    bool bold = false;
};

struct Case {
    const char* name;
    const char* input;
    std::vector<Expected> runs;
};

void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

class RichTextCases : public ::testing::TestWithParam<Case> {};

TEST_P(RichTextCases, SplitsIntoRuns) {
    const Case& c = GetParam();
    const auto runs = ParseRichText(c.input, kWhite, 16);
    // ASSERT, because the loop indexes both lists and must not run when their lengths differ.
    ASSERT_EQ(runs.size(), c.runs.size()) << c.input;
    for (size_t i = 0; i < runs.size(); ++i) {
        EXPECT_EQ(runs[i].text, c.runs[i].text) << c.input << " run " << i;
        // The tolerance is below one 8-bit step (1/255 is about 0.0039), so a channel off by one
        // fails.
        for (int k = 0; k < 4; ++k)
            EXPECT_NEAR(runs[i].color[k], c.runs[i].color[k], 1e-3f)
                << c.input << " run " << i << " channel " << k;
        EXPECT_EQ(runs[i].size, c.runs[i].size) << c.input << " run " << i;
        EXPECT_EQ(runs[i].bold, c.runs[i].bold) << c.input << " run " << i;
    }
}

const Color kRed{1, 0, 0, 1};
// Hex 80 is 128, so the alpha is 128/255, about 0.502.
const Color kHalfGreen{0, 1, 0, 128.0f / 255};
const Color kYellow{1, 1, 0, 1};
const Color kNamedGreen{0, 128.0f / 255, 0, 1};

// Rejected tags join the text around them in one run. In crossedTags, b closes first, so the i tag
// inside it has no partner and is shown in bold; the closing i tag after it is plain text.
INSTANTIATE_TEST_SUITE_P(
    Tags, RichTextCases,
    ::testing::Values(
        Case{"plain", "Ammo 30", {{"Ammo 30", kWhite}}}, Case{"empty", "", {}},
        Case{"hex6", "<color=#FF0000>Hit</color>", {{"Hit", kRed}}},
        Case{"hex8", "<color=#00FF0080>ok</color>", {{"ok", kHalfGreen}}},
        Case{"named", "a <color=yellow>b</color> c", {{"a ", kWhite}, {"b", kYellow}, {" c", kWhite}}},
        Case{"namedGreenIsDark", "<color=green>g</color>", {{"g", kNamedGreen}}},
        Case{"bold", "<b>Level 3</b>", {{"Level 3", kWhite, 16, true}}},
        Case{"size", "<size=40>BIG</size>x", {{"BIG", kWhite, 40}, {"x", kWhite}}},
        Case{"nested", "<b><color=red>x</color>y</b>", {{"x", kRed, 16, true}, {"y", kWhite, 16, true}}},
        Case{"unclosedShowsTag", "<color=red>oops", {{"<color=red>oops", kWhite}}},
        Case{"strayClose", "a</b>", {{"a</b>", kWhite}}},
        Case{"badHex", "<color=#GG0000>x</color>", {{"<color=#GG0000>x</color>", kWhite}}},
        Case{"shortHex", "<color=#FFF>x</color>", {{"<color=#FFF>x</color>", kWhite}}},
        Case{"unknownName", "<color=chartreuse>x</color>", {{"<color=chartreuse>x</color>", kWhite}}},
        Case{"unknownTag", "<u>x</u>", {{"<u>x</u>", kWhite}}},
        Case{"badSize", "<size=-3>x</size>", {{"<size=-3>x</size>", kWhite}}},
        Case{"sizeNotNumber", "<size=big>x</size>", {{"<size=big>x</size>", kWhite}}},
        Case{"noClosingBracket", "a <b x", {{"a <b x", kWhite}}},
        Case{"lessThanInText", "hp < 5 <b>!</b>", {{"hp < 5 ", kWhite}, {"!", kWhite, 16, true}}},
        Case{"crossedTags", "<b>a<i>b</b>c</i>", {{"a<i>b", kWhite, 16, true}, {"c</i>", kWhite}}},
        Case{"unclosedInsidePair", "<b><color=red>x</b>", {{"<color=red>x", kWhite, 16, true}}}),
    [](const auto& p) { return std::string(p.param.name); });

// Six hex digits carry no alpha, so the 0.5 of the base colour must come through.
TEST(RichText, ColourTagKeepsTheBaseAlpha) {
    // A label faded by the drawing colour fades its coloured words too.
    const auto runs = ParseRichText("<color=#FF0000>x</color>", Color(1, 1, 1, 0.5f), 16);
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_FLOAT_EQ(runs[0].color.w, 0.5f);
}

TEST(RichText, StripKeepsOnlyMalformedTags) {
    // The last tag has no closing bracket and therefore stays, while spaces outside the tags are
    // kept.
    EXPECT_EQ(StripRichText("<b>Kills:</b> <color=red>3</color> <size=9"), "Kills: 3 <size=9");
}

} // namespace
} // namespace nf
