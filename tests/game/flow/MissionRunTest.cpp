// End to end: the bot plays each mission of the mission scene through the input layer, and one
// run goes from the main menu through a mission button into the next mission.

#include "apps/nightfront/Bot.h"
#include "engine/scene/TypeRegistry.h"
#include "game/conventions/Conventions.h"
#include "game/flow/GameManager.h"
#include "tests/game/flow/FlowFixture.h"

#include <cstdio>
#include <filesystem>
#include <string>

namespace nf::testing {
namespace {

// The missions of content/scenes/missions.json and their zombies.
constexpr int kZombies[] = {3, 5, 7};

// The bot needs a drawn weapon (the inventory draws the first slot) and the start point of
// each mission (the spawner); until both types exist the runs cannot be played.
bool PiecesReady() {
    RegisterAllTypes();
    return TypeRegistry::Get().Find("WeaponManager") && TypeRegistry::Get().Find("PlayerSpawner");
}

struct RunResult {
    std::string last; // the summary line
    int errorLines = 0;
};

RunResult RunBot(int mission, const std::string& dataDir) {
    const std::string cmd =
        std::string(NF_NIGHTFRONT) + " --headless --scene 2 --set SelectedLevel=" + std::to_string(mission) +
        " --set LevelReached=" + std::to_string(mission) +
        " --set TotalCoins=100 --bot --seconds 900 --data-dir " + dataDir + " 2>/dev/null";
    RunResult r;
    FILE* p = ::popen(cmd.c_str(), "r");
    if (!p) return r;
    char buf[8192];
    while (std::fgets(buf, sizeof buf, p)) {
        std::string line = buf;
        if (line.rfind("error: ", 0) == 0) ++r.errorLines;
        if (line.rfind("{\"frames\"", 0) == 0) r.last = line;
    }
    ::pclose(p);
    return r;
}

class MissionRun : public ::testing::TestWithParam<int> {};

TEST_P(MissionRun, TheBotCompletesTheMission) {
    if (!PiecesReady()) GTEST_SKIP() << "needs WeaponManager and PlayerSpawner in the game";
    const int m = GetParam();
    const auto dir = std::filesystem::temp_directory_path() / ("nf_flow_bot_" + std::to_string(m));
    std::filesystem::remove_all(dir);
    const RunResult r = RunBot(m, dir.string());
    std::filesystem::remove_all(dir);
    ASSERT_FALSE(r.last.empty());
    EXPECT_EQ(r.errorLines, 0) << r.last;
    EXPECT_NE(r.last.find("\"errors\":0"), std::string::npos) << r.last;
    EXPECT_NE(r.last.find("\"LevelReached\":" + std::to_string(m + 1)), std::string::npos) << r.last;
    EXPECT_NE(r.last.find("\"ZombieCounter\":" + std::to_string(kZombies[m])), std::string::npos) << r.last;
    EXPECT_NE(r.last.find("\"TotalCoins\":" + std::to_string(100 + 50 * kZombies[m])), std::string::npos)
        << r.last;
}

INSTANTIATE_TEST_SUITE_P(Missions, MissionRun, ::testing::Values(0, 1, 2));

class MenuToNextMission : public FlowFixture {};

TEST_F(MenuToNextMission, FromTheMenuThroughAMissionIntoTheNext) {
    if (!PiecesReady()) GTEST_SKIP() << "needs WeaponManager and PlayerSpawner in the game";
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
    EXPECT_EQ(settings().GetInt(key::ZombieCounter), 0);
    EXPECT_EQ(TimeScale(), 1);
    EXPECT_EQ(log().ErrorCount(), 0);
}

} // namespace
} // namespace nf::testing
