// End to end: the bot plays each mission of the mission scene through the input layer, and one
// run goes from the main menu through a mission button into the next mission.

#include "apps/nightfront/Bot.h"
#include "engine/scene/TypeRegistry.h"
#include "game/conventions/Conventions.h"
#include "game/flow/GameManager.h"
#include "game/flow/LevelManager.h"
#include "tests/common/GameRun.h"
#include "tests/game/flow/FlowFixture.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace nf::testing {
namespace {

// The missions of content/scenes/missions.json and their zombies.
constexpr int kZombies[] = {12, 14, 16};

// Game time a run may take; the bot needs one to two minutes of it per mission.
constexpr const char* kSeconds = "240";

struct RunResult {
    std::string last; // the summary line
    int errorLines = 0;
};

RunResult RunGame(const std::string& args) {
    const GameRunOutput run =
        ReadGameRun(std::string(NF_NIGHTFRONT) + " --headless --scene 2 " + args + " 2>/dev/null");
    return {run.summary, run.errorLines};
}

// The settings a mission run starts from: mission m selected and reached, some coins banked.
std::string MissionArgs(int m, const std::filesystem::path& dataDir) {
    return "--set SelectedLevel=" + std::to_string(m) + " --set LevelReached=" + std::to_string(m) +
           " --set TotalCoins=100 --data-dir " + dataDir.string();
}

// A fresh data folder per run, removed afterwards.
struct TempDir {
    explicit TempDir(const std::string& name)
        : path(std::filesystem::temp_directory_path() / (name + "_" + std::to_string(::getpid()))) {
        std::filesystem::remove_all(path);
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
    std::filesystem::path path;
};

int FramesOf(const std::string& summary) {
    return std::atoi(summary.c_str() + summary.find(':') + 1);
}

class MissionRun : public ::testing::TestWithParam<int> {};

TEST_P(MissionRun, TheBotCompletesTheMission) {
    const int m = GetParam();
    TempDir dir("nf_flow_bot_" + std::to_string(m));
    const RunResult r = RunGame(MissionArgs(m, dir.path) + " --bot --seconds " + kSeconds);
    ASSERT_FALSE(r.last.empty());
    EXPECT_EQ(r.errorLines, 0) << r.last;
    EXPECT_NE(r.last.find("\"errors\":0"), std::string::npos) << r.last;
    EXPECT_NE(r.last.find("\"LevelReached\":" + std::to_string(m + 1)), std::string::npos) << r.last;
    EXPECT_NE(r.last.find("\"ZombieCounter\":" + std::to_string(kZombies[m])), std::string::npos) << r.last;
    EXPECT_NE(r.last.find("\"TotalCoins\":" + std::to_string(100 + 50 * kZombies[m])), std::string::npos)
        << r.last;
    EXPECT_LT(FramesOf(r.last), std::atoi(kSeconds) * 60) << "stopped at the complete screen";
    EXPECT_GE(FramesOf(r.last), 40 * 60) << "a mission is a fight, not a few seconds";
}

INSTANTIATE_TEST_SUITE_P(Missions, MissionRun, ::testing::Values(0, 1, 2));

// The recorded input of a bot run, replayed without the bot for as many frames, ends in the same
// state: same settings, same state hash.
TEST(MissionReplay, ARecordedBotRunReplaysToTheSameResult) {
    TempDir played("nf_flow_played"), replayed("nf_flow_replayed"), files("nf_flow_timeline");
    std::filesystem::create_directories(files.path);
    const std::string timeline = (files.path / "run.json").string();
    const RunResult bot =
        RunGame(MissionArgs(1, played.path) + " --bot --seconds " + kSeconds + " --record " + timeline);
    ASSERT_FALSE(bot.last.empty());
    ASSERT_NE(bot.last.find("\"LevelReached\":2"), std::string::npos) << bot.last;
    const RunResult replay = RunGame(MissionArgs(1, replayed.path) + " --input " + timeline + " --frames " +
                                     std::to_string(FramesOf(bot.last)));
    EXPECT_EQ(replay.errorLines, 0);
    EXPECT_EQ(replay.last, bot.last);
}

class MenuToNextMission : public FlowFixture {};

TEST_F(MenuToNextMission, FromTheMenuThroughAMissionIntoTheNext) {
    ASSERT_TRUE(app().scenes().LoadSceneNow(scene::MainMenu));
    Frames(2);
    int loads = app().scenes().LoadsCompleted();
    ClickOn("MenuCanvas/Missions/Mission0");
    ASSERT_TRUE(world().FindByPath("MenuCanvas/LoadScreen")->activeSelf());
    ASSERT_TRUE(FramesUntilLoaded(loads));
    ASSERT_EQ(app().scenes().ActiveSceneIndex(), scene::Missions);

    Bot bot(app());
    for (int i = 0; i < 60 * 300 && !bot.MissionComplete(); ++i)
        Frames(1);
    ASSERT_TRUE(bot.MissionComplete());
    EXPECT_EQ(settings().GetInt(key::LevelReached), 1);
    EXPECT_EQ(settings().GetInt(key::ZombieCounter), kZombies[0]);

    loads = app().scenes().LoadsCompleted();
    ClickOn("Hud/MissionComplete/NextMission");
    EXPECT_EQ(app().advertising().InterstitialRequests(), 1);
    EXPECT_EQ(settings().GetInt(key::SelectedLevel), 1);
    ASSERT_TRUE(FramesUntilLoaded(loads));
    Frames(2);
    EXPECT_TRUE(world().FindByPath("Mission1")->activeSelf());
    EXPECT_FALSE(world().FindByPath("Mission0")->activeSelf());
    const Vec3 start = world().FindByPath("Mission1/PlayerStart")->Position();
    EXPECT_NEAR(world().FindByPath("Player")->Position().x, start.x, 0.05f);
    EXPECT_NEAR(world().FindByPath("Player")->Position().z, start.z, 0.05f);
    EXPECT_TRUE(input().pointerCaptureWanted);
    EXPECT_EQ(settings().GetInt(key::ZombieCounter), 0);
    EXPECT_EQ(TimeScale(), 1);
    EXPECT_EQ(log().ErrorCount(), 0);
}

// The whole campaign as a player meets it: from the menu through every mission of the level
// manager's list, the end screen with its totals, and back to the menu.
TEST_F(MenuToNextMission, TheBotPlaysEveryMissionToTheEndScreenAndBackToTheMenu) {
    ASSERT_TRUE(app().scenes().LoadSceneNow(scene::MainMenu));
    Frames(2);
    int loads = app().scenes().LoadsCompleted();
    ClickOn("MenuCanvas/Missions/Mission0");
    ASSERT_TRUE(FramesUntilLoaded(loads));
    const LevelManager* levels = world().FindObjectOfType<LevelManager>();
    ASSERT_NE(levels, nullptr);
    const int missions = int(levels->missions.size());
    Bot bot(app());
    for (int m = 0; m < missions; ++m) {
        SCOPED_TRACE("mission " + std::to_string(m));
        ASSERT_EQ(settings().GetInt(key::SelectedLevel), m);
        for (int i = 0; i < 60 * 240 && !bot.MissionComplete(); ++i)
            Frames(1);
        ASSERT_TRUE(bot.MissionComplete());
        loads = app().scenes().LoadsCompleted();
        ClickOn("Hud/MissionComplete/NextMission");
        if (m + 1 < missions) {
            ASSERT_TRUE(FramesUntilLoaded(loads));
        }
    }
    Frames(2);
    EXPECT_EQ(settings().GetInt(key::SelectedLevel), missions - 1) << "in range";
    ASSERT_TRUE(world().FindByPath("Hud/CampaignEnd")->activeSelf());
    const std::string all = std::to_string(missions);
    EXPECT_EQ(world().FindByPath("Hud/CampaignEnd/Missions")->GetComponent<UiText>()->text,
              all + " / " + all);
    loads = app().scenes().LoadsCompleted();
    ClickOn("Hud/CampaignEnd/MainMenu");
    ASSERT_TRUE(FramesUntilLoaded(loads));
    EXPECT_EQ(app().scenes().ActiveSceneIndex(), scene::MainMenu);
    EXPECT_EQ(log().ErrorCount(), 0);
}

} // namespace
} // namespace nf::testing
