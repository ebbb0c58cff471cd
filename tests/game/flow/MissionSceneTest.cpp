// The built mission scene: each mission starts at its own start point, and the desktop pointer
// is wanted for looking only while no screen with buttons is up.

#include "engine/app/InputService.h"
#include "game/conventions/Conventions.h"
#include "game/enemies/ZombiesAi.h"
#include "game/flow/GameManager.h"
#include "game/flow/LevelManager.h"
#include "game/flow/MenuManager.h"
#include "game/flow/ScoreManager.h"
#include "game/flow/TimeCountDown.h"
#include "tests/game/flow/FlowFixture.h"

#include <string>

namespace nf::testing {
namespace {

// Each test stores a mission number, loads the scene through StartMission and reads the result
// from the live world, the settings and the log. Lookups by path or type come after that call,
// since they search the scene that is loaded.
class MissionScene : public FlowFixture {
protected:
    // The mission is stored before the load, so the scene already finds it in the settings when it
    // starts. A failed load ends only this helper, because ASSERT_TRUE returns from the function
    // it stands in.
    void StartMission(int m) {
        settings().SetInt(key::SelectedLevel, m);
        ASSERT_TRUE(app().scenes().LoadSceneNow(scene::Missions));
        Frames(2);
    }
    bool Wanted() { return input().pointerCaptureWanted; }
    SceneObject& Find(const std::string& path) {
        SceneObject* o = world().FindByPath(path);
        EXPECT_NE(o, nullptr) << path;
        return *o;
    }
};

// The parameter is the mission index, used both as the stored selection and in the object name: 2
// selects level 2 and looks under Mission2.
class StartPoints : public MissionScene, public ::testing::WithParamInterface<int> {};

// The start points lie far apart; the player must stand on the selected mission's ground, not
// where the file put it.
TEST_P(StartPoints, ThePlayerStartsAtTheSelectedMissionsPoint) {
    const int m = GetParam();
    StartMission(m);
    const Vec3 start = Find("Mission" + std::to_string(m) + "/PlayerStart").Position();
    const Vec3 at = Find("Player").Position();
    EXPECT_NEAR(at.x, start.x, 0.05f);
    EXPECT_NEAR(at.z, start.z, 0.05f);
    EXPECT_NEAR(at.y, start.y, 0.3f); // settled onto the ground by the controller
    EXPECT_TRUE(Find("Mission" + std::to_string(m)).activeSelf());
    EXPECT_EQ(log().ErrorCount(), 0);
}

// This list is fixed, so a new mission's start point is tested only once its index is added here.
INSTANTIATE_TEST_SUITE_P(Missions, StartPoints, ::testing::Values(0, 1, 2));

TEST_F(MissionScene, PointerIsWantedOnlyWhileNoScreenIsUp) {
    StartMission(0);
    EXPECT_TRUE(Wanted()) << "playing";

    MenuManager* menu = world().FindObjectOfType<MenuManager>();
    ASSERT_NE(menu, nullptr);
    menu->Pause();
    Frames(1);
    EXPECT_FALSE(Wanted()) << "paused";
    ClickOn("Hud/PauseMenu/Resume");
    Frames(1);
    EXPECT_TRUE(Wanted()) << "resumed";

    // The hit is meant to kill at once; the assert on the game-over panel confirms the death
    // before the pointer is judged.
    Find("Player").SendMessage(msg::PlayerDamage, 1000);
    Frames(1);
    ASSERT_TRUE(Find("Player/HUD/GameOver").ActiveInHierarchy());
    EXPECT_FALSE(Wanted()) << "dead";
}

TEST_F(MissionScene, CompleteScreenAndLeavingTheMissionGiveThePointerBack) {
    StartMission(0);
    ASSERT_TRUE(Wanted());
    // Destroying the objects clears the mission without going through damage; the frames that
    // follow let the game manager notice that none are left.
    for (ZombiesAi* z : world().FindObjectsOfType<ZombiesAi>())
        world().Destroy(z->object());
    Frames(2);
    ASSERT_TRUE(world().FindObjectOfType<GameManager>()->Complete());
    EXPECT_FALSE(Wanted()) << "complete";

    ASSERT_TRUE(app().scenes().LoadSceneNow(scene::MainMenu));
    Frames(1);
    EXPECT_FALSE(Wanted()) << "main menu";
}

TEST_F(MissionScene, GameOverHidesTheScoreAndRetryPlaysTheSameMissionAgain) {
    StartMission(1);
    ScoreManager* score = world().FindObjectOfType<ScoreManager>();
    ASSERT_NE(score, nullptr);
    // The flag must start false, or the later check would not show that the death set it.
    EXPECT_FALSE(score->playerDead);
    Find("Player").SendMessage(msg::PlayerDamage, 1000);
    Frames(1);
    ASSERT_TRUE(Find("Player/HUD/GameOver").ActiveInHierarchy());
    EXPECT_TRUE(score->playerDead) << "the score leaves the screen with the game-over panel";
    EXPECT_EQ(TimeScale(), 0);

    // The count is read before the click. The mission scene is already the active one, so its
    // index alone could not tell a reload from no load at all.
    const int loads = app().scenes().LoadsCompleted();
    ClickOn("Player/HUD/GameOver/Retry");
    ASSERT_TRUE(FramesUntilLoaded(loads));
    Frames(2);
    EXPECT_EQ(app().scenes().ActiveSceneIndex(), scene::Missions);
    // Mission 1 is used because a retry that fell back to mission 0 would fail here.
    EXPECT_TRUE(Find("Mission1").activeSelf());
    EXPECT_FALSE(Find("Player/HUD/GameOver").activeSelf());
    EXPECT_EQ(TimeScale(), 1);
    EXPECT_EQ(log().ErrorCount(), 0);
}

TEST_F(MissionScene, HudShowsTheTaskAndTheZombiesLeft) {
    StartMission(0);
    // This list is not refreshed after the kill, so its size stays the starting total: with 5
    // zombies the text goes from "ZOMBIES 5 / 5" to "ZOMBIES 4 / 5".
    const auto zombies = world().FindObjectsOfType<ZombiesAi>();
    ASSERT_GE(zombies.size(), 2u);
    const std::string n = std::to_string(zombies.size());
    EXPECT_FALSE(Find("Hud/Objective").GetComponent<UiText>()->text.empty());
    EXPECT_EQ(Find("Hud/ZombiesLeft").GetComponent<UiText>()->text, "ZOMBIES " + n + " / " + n);
    zombies[0]->PlayerDamage(10000);
    Frames(2);
    EXPECT_EQ(Find("Hud/ZombiesLeft").GetComponent<UiText>()->text,
              "ZOMBIES " + std::to_string(zombies.size() - 1) + " / " + n);
}

// The number of missions comes from the level manager's list, whatever it holds.
TEST_F(MissionScene, AfterTheLastMissionTheEndScreenShowsTheTotalsThenTheMenu) {
    // This first start only makes the level manager available, so that its list can be counted.
    StartMission(0);
    const int missions = int(world().FindObjectOfType<LevelManager>()->missions.size());
    ASSERT_GT(missions, 0);
    const int last = missions - 1;
    settings().SetInt(key::LevelReached, last);
    settings().SetInt(key::TotalCoins, 750);
    // Every mission but the last gets 60 seconds, and the last is played for real. With three
    // missions the end screen must show 60 + 60 + 3 = 123 seconds as clock text.
    for (int m = 0; m < last; ++m)
        settings().SetInt(key::BestTime(m), 60);
    StartMission(last);
    Seconds(3.2); // the clock reads 3
    for (ZombiesAi* z : world().FindObjectsOfType<ZombiesAi>())
        world().Destroy(z->object());
    Frames(2);
    ASSERT_TRUE(world().FindObjectOfType<GameManager>()->Complete());
    EXPECT_EQ(settings().GetInt(key::BestTime(last)), 3);
    EXPECT_EQ(settings().GetInt(key::LevelReached), missions);

    ClickOn("Hud/MissionComplete/NextMission");
    Frames(2);
    // Moving on from the last mission would otherwise store an index one past the end of the list.
    EXPECT_EQ(settings().GetInt(key::SelectedLevel), last) << "stays a mission that exists";
    EXPECT_FALSE(Find("Hud/MissionComplete").activeSelf());
    ASSERT_TRUE(Find("Hud/CampaignEnd").activeSelf());
    EXPECT_FALSE(Wanted()) << "the pointer is free for the buttons";
    const std::string all = std::to_string(missions);
    EXPECT_EQ(Find("Hud/CampaignEnd/Missions").GetComponent<UiText>()->text, all + " / " + all);
    EXPECT_EQ(Find("Hud/CampaignEnd/Time").GetComponent<UiText>()->text,
              TimeCountDown::ClockText(60 * last + 3));
    EXPECT_EQ(Find("Hud/CampaignEnd/Coins").GetComponent<UiText>()->text, "750");

    const int loads = app().scenes().LoadsCompleted();
    ClickOn("Hud/CampaignEnd/MainMenu");
    ASSERT_TRUE(FramesUntilLoaded(loads));
    EXPECT_EQ(app().scenes().ActiveSceneIndex(), scene::MainMenu);
    EXPECT_EQ(log().ErrorCount(), 0);
}

TEST_F(MissionScene, OnlyAFasterFinishReplacesTheBestTime) {
    // A finish at 4 seconds is slower than the stored 2, so 2 must stay; against the stored 9
    // further down, the same finish is faster and replaces it.
    settings().SetInt(key::BestTime(0), 2);
    StartMission(0);
    Seconds(4.2);
    for (ZombiesAi* z : world().FindObjectsOfType<ZombiesAi>())
        world().Destroy(z->object());
    Frames(2);
    EXPECT_EQ(settings().GetInt(key::BestTime(0)), 2);
    settings().SetInt(key::BestTime(0), 9);
    // Loading again brings the zombies back and restarts the clock, so the second finish also
    // reads 4 and not the sum of both runs.
    StartMission(0);
    Seconds(4.2);
    for (ZombiesAi* z : world().FindObjectsOfType<ZombiesAi>())
        world().Destroy(z->object());
    Frames(2);
    EXPECT_EQ(settings().GetInt(key::BestTime(0)), 4);
}

} // namespace
} // namespace nf::testing
