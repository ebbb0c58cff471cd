// Score, rank and the hit marker.

#include "game/flow/ScoreManager.h"
#include "tests/game/flow/FlowFixture.h"

#include <string>
#include <vector>

namespace nf::testing {
namespace {

// SetUp loads one object holding both the ScoreManager and its audio source, and the tests drive
// it through addScore, the DrawCrosshair routine and PlayerDead. Scoring takes effect at once, so
// rank checks need no further frame, while the hit marker and the drawn labels are checked after
// frames have run. Results are read from the manager's fields, the recorded GUI draws and the list
// of played sounds.
class ScoreTest : public FlowFixture {
protected:
    void SetUp() override {
        FlowFixture::SetUp();
        ASSERT_TRUE(LoadScene(R"({"objects": [{"name": "ScoreManager", "components": [
          {"type": "AudioSource", "playOnAwake": false},
          {"type": "ScoreManager", "hitCrosshairTexture": "generated/textures/hit_marker.png",
           "hitSound": "generated/sounds/hit_marker.wav", "levelUpSound": "generated/sounds/level_up.wav",
           "aSource": {"ref": "ScoreManager", "component": "AudioSource"}}]}]})"));
        Frames(1);
        score = world().FindObjectOfType<ScoreManager>();
        ASSERT_NE(score, nullptr);
    }
    // Besides counting, this expects a volume of 0.2 on each matching play, so callers check
    // loudness as well.
    int PlaysOf(const std::string& clip) {
        int n = 0;
        if (!audio()) return 0; // made with the first sound
        for (const auto& p : audio()->Plays())
            if (p.clip.find(clip) != std::string::npos) {
                ++n;
                EXPECT_NEAR(p.volume, 0.2f, 1e-5f);
            }
        return n;
    }
    ScoreManager* score = nullptr;
};

struct RankCase {
    std::vector<int> gains;
    int score, lvl, threshold;
};

class Rank : public ScoreTest, public ::testing::WithParamInterface<RankCase> {};

// A total equal to the threshold is enough, and one gain raises at most one level. Starting from
// 50, gains of 50 give totals 50, 100, 150 and 200: the threshold moves to 100, then 200, holds at
// 150, and ends at 400 on level 3.
TEST_P(Rank, EachCrossingRaisesOneLevelAndAddsTheTotalToTheThreshold) {
    const RankCase& c = GetParam();
    for (int g : c.gains)
        score->addScore(g);
    EXPECT_EQ(score->currentScore, c.score);
    EXPECT_EQ(score->lvl, c.lvl);
    EXPECT_EQ(score->pointsToNextRank, c.threshold);
    EXPECT_EQ(PlaysOf("level_up"), c.lvl);
}

// Losing points does not take a level back: 100 then -500 leaves level 1. In the last row the
// threshold stops at the int maximum too, so the second gain meets it again and gives level 2.
INSTANTIATE_TEST_SUITE_P(Gains, Rank,
                         ::testing::Values(RankCase{{100}, 100, 1, 150}, RankCase{{100, 100}, 200, 2, 350},
                                           RankCase{{100, 100, 100}, 300, 2, 350},
                                           RankCase{{100, 100, 100, 100}, 400, 3, 750},
                                           RankCase{{50, 50, 50, 50}, 200, 3, 400},
                                           RankCase{{1000}, 1000, 1, 1050},
                                           RankCase{{1000, 0}, 1000, 1, 1050}, RankCase{{-30}, -30, 0, 50},
                                           RankCase{{100, -500}, -400, 1, 150},
                                           // the total saturates instead of wrapping
                                           RankCase{{2147483647, 2147483647}, 2147483647, 2, 2147483647}));

TEST_F(ScoreTest, TwoHitsWithinTheMarkerDelayGiveTwoFlashes) {
    score->StartRoutine(score->DrawCrosshair());
    Frames(2); // 0.033 s: the first marker still waits
    EXPECT_EQ(score->alphaHit, 0);
    EXPECT_EQ(PlaysOf("hit_marker"), 0);
    score->StartRoutine(score->DrawCrosshair());
    bool sawOne = false;
    // Stepping one frame at a time catches the moment when exactly one sound has played; the limit
    // of ten ends the loop if the second marker does not come.
    for (int i = 0; i < 10 && PlaysOf("hit_marker") < 2; ++i) {
        Frames(1);
        sawOne |= PlaysOf("hit_marker") == 1;
    }
    EXPECT_TRUE(sawOne); // two separate flashes
    EXPECT_EQ(PlaysOf("hit_marker"), 2);
    EXPECT_EQ(score->alphaHit, 1); // restarted at full opacity
    Seconds(1.1);
    EXPECT_LE(score->alphaHit, 0);
}

TEST_F(ScoreTest, DrawsInTheLowerLeftAtDepthTwoAndTheMarkerAtTheCentre) {
    // Odd sizes show the rounding: half of 1001 and 601 is taken as 500 and 300, so the 32-pixel
    // marker starts at 484, 284.
    world().screen() = {1001, 601};
    score->addScore(75);
    Frames(1);
    const Gui& gui = Gui::Of(world());
    const GuiDraw* label = gui.FindDraw(" SCORE :");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->rect, (GuiRect{40, 601 - 80, 100, 60}));
    EXPECT_EQ(label->depth, 2);
    const GuiDraw* value = gui.FindDraw("75");
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(value->rect, (GuiRect{100, 601 - 80, 160, 60}));
    const GuiDraw* lvl = gui.FindDraw(" LVL :");
    ASSERT_NE(lvl, nullptr);
    EXPECT_EQ(lvl->rect, (GuiRect{40, 601 - 110, 100, 60}));
    auto textures = gui.DrawsOfKind(GuiDraw::Kind::Texture);
    ASSERT_EQ(textures.size(), 1u);
    EXPECT_EQ(textures[0]->rect, (GuiRect{500 - 16, 300 - 16, 32, 32}));
    EXPECT_LE(textures[0]->color.a, 0); // drawn, invisible
}

TEST_F(ScoreTest, AfterPlayerDeadTheScoreCountsButNothingIsDrawn) {
    score->PlayerDead();
    score->addScore(100);
    Frames(1);
    EXPECT_EQ(score->currentScore, 100);
    EXPECT_EQ(Gui::Of(world()).FindDraw("SCORE"), nullptr);
    EXPECT_TRUE(Gui::Of(world()).DrawsOfKind(GuiDraw::Kind::Texture).empty());
}

TEST_F(ScoreTest, TheHealthFindsItByNameAndMessage) {
    SceneObject* o = world().Find("ScoreManager");
    ASSERT_NE(o, nullptr);
    // This route depends on the object name and the message text, so renaming either breaks it
    // without a compile error.
    world().Send(*o, MessageName("addScore"), MessageArg(40), Delivery::ToObject, Receiver::Required);
    EXPECT_EQ(score->currentScore, 40);
    EXPECT_EQ(log().ErrorCount(), 0);
}

} // namespace
} // namespace nf::testing
