// Mission progress: completion, unlock, next mission, the clock and the end fade.

#include "game/conventions/Conventions.h"
#include "game/flow/FadeRestartLevel.h"
#include "game/flow/GameManager.h"
#include "game/flow/TimeCountDown.h"
#include "tests/game/flow/FlowFixture.h"

#include <string>

namespace nf::testing {
namespace {

// Tests load a small scene from JSON text, advance the simulated world with Frames or Seconds,
// then read back label texts, settings, the time scale and scene loads. Saved values act as both
// input and result: a test writes the selected or reached level before LoadMission, and the
// mission logic leaves its outcome under the same keys. Clock and fade tests use scenes of their
// own, so they run without mission rules.
class ProgressTest : public FlowFixture {
protected:
    // A mission scene in miniature. The zombie's component is switched off so it stands still:
    // a switched-off zombie still counts, as a dead one does until it is removed.
    void LoadMission(bool withZombie) {
        std::string zombie =
            withZombie ? R"(, {"name": "Zombie", "components": [{"type": "ZombiesAi", "enabled": false}]})"
                       : "";
        // Two objects are called Kills, so references and lookups need the full path to tell the
        // running counter from the one on the complete screen.
        ASSERT_TRUE(LoadScene(R"({"objects": [
          {"name": "Levels", "components": [{"type": "LevelManager", "missions": [{"ref": "M0"}, {"ref": "M1"}]}]},
          {"name": "M0"}, {"name": "M1"},
          {"name": "Menu", "components": [{"type": "MenuManager"}]},
          {"name": "Hud", "components": [{"type": "Canvas"}], "children": [
            {"name": "Kills", "components": [{"type": "Text"}]},
            {"name": "Clock", "components": [{"type": "Text", "text": "--"}]},
            {"name": "Complete", "children": [{"name": "Kills", "components": [{"type": "Text"}]}]}]},
          {"name": "Game", "components": [{"type": "GameManager",
            "missionCompleteScreen": {"ref": "Hud/Complete"},
            "ZombieCounter": {"ref": "Hud/Kills", "component": "Text"},
            "CompleteZombieCounter": {"ref": "Hud/Complete/Kills", "component": "Text"}},
            {"type": "TimeCountDown", "timerText": {"ref": "Hud/Clock", "component": "Text"}}]})" +
                              zombie + "]}"));
    }
    GameManager* game() { return world().FindObjectOfType<GameManager>(); }
    SceneObject* completeScreen() { return world().FindByPath("Hud/Complete"); }
    std::string Text(const std::string& path) {
        return world().FindByPath(path)->GetComponent<UiText>()->text;
    }
    // Needs a scene loaded with LoadMission(true).
    void KillZombie() { world().Destroy(*world().FindByPath("Zombie")); }
};

TEST_F(ProgressTest, NoZombieCompletesInTheFirstFrame) {
    LoadMission(false);
    Frames(1);
    EXPECT_TRUE(completeScreen()->activeSelf());
    EXPECT_EQ(TimeScale(), 0);
    EXPECT_EQ(settings().GetInt(key::LevelReached), 1);
}

TEST_F(ProgressTest, AZombieKeepsTheMissionGoingUntilItIsGone) {
    LoadMission(true);
    Frames(10);
    EXPECT_FALSE(completeScreen()->activeSelf());
    EXPECT_EQ(TimeScale(), 1);
    EXPECT_EQ(game()->enemies.size(), 1u);
    // The first frame still has the zombie when the mission is checked; the second finds none and
    // completes.
    KillZombie();
    Frames(1); // removed at the end of this frame
    EXPECT_FALSE(completeScreen()->activeSelf());
    Frames(1);
    EXPECT_TRUE(completeScreen()->activeSelf());
    EXPECT_TRUE(game()->enemies.empty());
    EXPECT_EQ(TimeScale(), 0);
}

// A row gives the saved state before the mission and the reached level after it. Zero is written
// to the store, while -1 leaves the key unset.
struct UnlockCase {
    int reached; // -1: absent
    int selected;
    int expected;
};

class Unlock : public ProgressTest, public ::testing::WithParamInterface<UnlockCase> {};

// However long the complete screen stays up, the rule fires once; replays unlock nothing.
TEST_P(Unlock, CompletingAMissionUnlocksAtMostOneMore) {
    const UnlockCase& c = GetParam();
    if (c.reached >= 0) settings().SetInt(key::LevelReached, c.reached);
    settings().SetInt(key::SelectedLevel, c.selected);
    LoadMission(false);
    // The completion condition holds for all 120 frames. A rule applied on each of them would
    // carry the {0, 5, 1} row up to 6 instead of 1.
    Frames(120);
    EXPECT_EQ(settings().GetInt(key::LevelReached), c.expected);
}

// The rows fit one rule: the level rises by one when selected is at least reached, and otherwise
// stays. Reached 1 with mission 1 selected gives 2, while reached 3 with mission 1 is a replay and
// stays 3.
INSTANTIATE_TEST_SUITE_P(Reached, Unlock,
                         ::testing::Values(UnlockCase{-1, 0, 1}, UnlockCase{1, 1, 2}, UnlockCase{3, 1, 3},
                                           UnlockCase{2, 0, 2},
                                           // past the list: no mission, completes at once, one more
                                           UnlockCase{2, 2, 3},
                                           // beyond the reached one (an edited store): still only one
                                           UnlockCase{0, 5, 1}));

TEST_F(ProgressTest, KillCounterStartsAtZeroAndCoinsAreLeftAlone) {
    settings().SetInt(key::ZombieCounter, 7);
    settings().SetInt(key::TotalCoins, 350);
    LoadMission(true);
    Frames(2);
    EXPECT_EQ(settings().GetInt(key::ZombieCounter), 0);
    EXPECT_EQ(Text("Hud/Kills"), "0");
    // The saved counter links deaths to labels: writing it is enough for both texts to change in
    // the next frame, while the mission still runs.
    settings().SetInt(key::ZombieCounter, 1); // a zombie death
    Frames(1);
    EXPECT_EQ(Text("Hud/Kills"), "1");
    EXPECT_EQ(Text("Hud/Complete/Kills"), "1");
    EXPECT_EQ(settings().GetInt(key::TotalCoins), 350);
}

TEST_F(ProgressTest, AtTimeScaleZeroCountersRefreshButTheClockStands) {
    LoadMission(true);
    // Half a second of slack keeps the reading clear of a second boundary. The clock holds 2.5 s
    // through the stop and reaches 3.5 s after one more second, shown as 3; counting the stopped 5
    // s would show 8.
    Seconds(2.5);
    EXPECT_EQ(Text("Hud/Clock"), "00 : 02");
    world().time().timeScale = 0;
    settings().SetInt(key::ZombieCounter, 12);
    Seconds(5);
    EXPECT_EQ(Text("Hud/Kills"), "12");
    EXPECT_EQ(Text("Hud/Clock"), "00 : 02");
    world().time().timeScale = 1;
    Seconds(1);
    EXPECT_EQ(Text("Hud/Clock"), "00 : 03");
}

TEST_F(ProgressTest, NextMissionAsksForAnAdvertAndLoadsTheNextMissionOnce) {
    settings().SetInt(key::SelectedLevel, 0);
    LoadMission(false);
    Frames(1);
    game()->NextMission();
    game()->NextMission(); // a second click while loading must not skip a mission
    // The advert request is guarded along with the selection, so two clicks make one request. No
    // frame has run since the clicks, which is why the load is still pending.
    EXPECT_EQ(app().advertising().InterstitialRequests(), 1);
    EXPECT_EQ(settings().GetInt(key::SelectedLevel), 1);
    EXPECT_TRUE(app().scenes().LoadPending());
}

// The list holds two missions: after the second there is nothing past the end to load.
TEST_F(ProgressTest, NextMissionAfterTheLastKeepsTheMissionAndLoadsNothing) {
    settings().SetInt(key::SelectedLevel, 1);
    LoadMission(false);
    Frames(1);
    game()->NextMission();
    EXPECT_EQ(app().advertising().InterstitialRequests(), 1);
    EXPECT_EQ(settings().GetInt(key::SelectedLevel), 1);
    EXPECT_FALSE(app().scenes().LoadPending());
}

// --- Clock ----------------------------------------------------------------------------------

TEST(ClockText, MinutesAndSecondsWithTwoDigitsAtLeast) {
    struct Case {
        int seconds;
        const char* text;
    };
    // Minutes are whole sixties and seconds the remainder: 75 gives 1 and 15. Two digits are a
    // minimum width, so 6000 widens to 100 minutes instead of wrapping.
    const Case cases[] = {{0, "00 : 00"},  {59, "00 : 59"},   {60, "01 : 00"},
                          {75, "01 : 15"}, {5999, "99 : 59"}, {6000, "100 : 00"}};
    for (const Case& c : cases)
        EXPECT_EQ(TimeCountDown::ClockText(c.seconds), c.text) << c.seconds;
}

class ClockTest : public FlowFixture {
protected:
    // Both labels start as dashes, so an untouched label can be told from one showing zero.
    void LoadClock(int start) {
        ASSERT_TRUE(LoadScene(R"({"objects": [
          {"name": "Hud", "components": [{"type": "Canvas"}], "children": [
            {"name": "A", "components": [{"type": "Text", "text": "--"}]},
            {"name": "B", "components": [{"type": "Text", "text": "--"}]}]},
          {"name": "Clock", "components": [{"type": "TimeCountDown", "currCountdownValue": )" +
                              std::to_string(start) + R"(,
            "timerText": {"ref": "Hud/A", "component": "Text"},
            "MissionTimetext": {"ref": "Hud/B", "component": "Text"}}]}]})"));
    }
    std::string Shown(const char* path) { return world().FindByPath(path)->GetComponent<UiText>()->text; }
};

TEST_F(ClockTest, CountsUpInGameSeconds) {
    LoadClock(0);
    Frames(1);
    EXPECT_EQ(Shown("Hud/A"), "00 : 00");
    // Readings fall near the middle of a second: 58.5, 59.5 and 60.5 s give 58, 59 and 60, and the
    // last rolls over into a minute.
    Seconds(58.5);
    EXPECT_EQ(Shown("Hud/A"), "00 : 58");
    Seconds(1);
    EXPECT_EQ(Shown("Hud/A"), "00 : 59");
    EXPECT_EQ(Shown("Hud/B"), "00 : 59");
    Seconds(1);
    EXPECT_EQ(Shown("Hud/A"), "01 : 00");
}

TEST_F(ClockTest, StartsAtTheScenesValueAndPassesAHundredMinutes) {
    LoadClock(5999);
    Frames(1);
    EXPECT_EQ(Shown("Hud/A"), "99 : 59");
    Seconds(1.2);
    EXPECT_EQ(Shown("Hud/B"), "100 : 00");
}

// A start of -1 does not count up towards zero: the dashes are still there after three seconds,
// and no routine is running.
TEST_F(ClockTest, ANegativeStartShowsNothing) {
    LoadClock(-1);
    Seconds(3);
    EXPECT_EQ(Shown("Hud/A"), "--");
    EXPECT_EQ(world().FindObjectOfType<TimeCountDown>()->RunningRoutines(), 0);
}

// --- End fade -------------------------------------------------------------------------------

class FadeTest : public FlowFixture {
protected:
    void LoadFade() {
        ASSERT_TRUE(LoadScene(R"({"objects": [{"name": "End", "position": [1, 2, 3], "components": [
          {"type": "FadeRestartLevel", "fadeTexture": "generated/textures/fade.png",
           "die": "generated/sounds/player_death.wav"}]}]})"));
    }
    FadeRestartLevel* fade() { return world().FindObjectOfType<FadeRestartLevel>(); }
};

TEST_F(FadeTest, WaitsThreeSecondsFadesFiveThenLoadsTheMenu) {
    LoadFade();
    // Taken after the test scene is in, so the later comparison counts only loads caused by the
    // fade.
    const int loads = app().scenes().LoadsCompleted();
    Frames(1);
    ASSERT_NE(audio(), nullptr);
    int deaths = 0;
    for (const auto& p : audio()->Plays())
        if (p.clip.find("player_death") != std::string::npos) {
            ++deaths;
            EXPECT_TRUE(p.spatial);
            EXPECT_NEAR(p.position.y, 2, 1e-4);
        }
    EXPECT_EQ(deaths, 1);

    Seconds(2.9);
    EXPECT_FALSE(fade()->fadeIn);
    Seconds(0.2);
    EXPECT_TRUE(fade()->fadeIn);
    // Some 5.6 s in, the fade has run 2.6 of its 5 s, which is 0.52 and within the tolerance
    // around one half.
    Seconds(2.5);
    EXPECT_NEAR(fade()->tempTime, 0.5f, 0.05f);
    const GuiDraw* overlay = nullptr;
    for (const GuiDraw* d : Gui::Of(world()).DrawsOfKind(GuiDraw::Kind::Texture))
        if (d->texture == "generated/textures/fade.png") overlay = d;
    ASSERT_NE(overlay, nullptr);
    EXPECT_EQ(overlay->rect, (GuiRect{0, 0, float(world().screen().width), float(world().screen().height)}));
    EXPECT_NEAR(overlay->color.a, fade()->tempTime, 0.02f);

    Seconds(2.3); // 7.9 s in
    EXPECT_EQ(app().scenes().LoadsCompleted(), loads);
    Seconds(0.2);
    EXPECT_EQ(app().scenes().LoadsCompleted(), loads + 1);
    EXPECT_EQ(app().scenes().ActiveSceneIndex(), scene::MainMenu);
}

TEST_F(FadeTest, NothingAdvancesAtTimeScaleZero) {
    LoadFade();
    // Four seconds is past the wait, so the stop catches the fade itself. The ten that follow
    // would outlast the four remaining if they counted, and the menu would load.
    Seconds(4);
    const float t = fade()->time;
    world().time().timeScale = 0;
    Seconds(10);
    EXPECT_EQ(fade()->time, t);
    EXPECT_EQ(app().scenes().ActiveSceneIndex(), -1);
}

} // namespace
} // namespace nf::testing
