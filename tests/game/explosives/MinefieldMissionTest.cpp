// The minefield mission as the mission scene ships it: wired into the level list, the start
// points and the menu; played from the main menu by the bot to its complete screen, with mines and
// barrels going off on the way; and played by the game itself headless with --bot.

#include "apps/nightfront/Bot.h"
#include "engine/ui/TouchControls.h"
#include "game/conventions/Conventions.h"
#include "game/enemies/ZombiesAi.h"
#include "game/flow/LevelManager.h"
#include "game/player/HealthScript.h"
#include "game/player/PlayerSpawner.h"
#include "game/weapons/WeaponScriptNEW.h"
#include "game/world/LandMineDamage.h"
#include "tests/common/GameRun.h"
#include "tests/game/flow/FlowFixture.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace nf::testing {
namespace {

// Serves both as the mission's name in the level manager's list and as the path of its root object
// in the scene.
constexpr const char* kMinefield = "MissionMinefield";

class Minefield : public FlowFixture {
protected:
    // The mission's number: its place in the level manager's list of a first load.
    int Index() {
        // Leaves the missions scene loaded, which the wiring test relies on when it looks up the
        // spawner and the mission root. A failed load, a missing manager or an unlisted mission
        // gives -1, so callers must assert the result before using it as an index.
        if (!app().scenes().LoadSceneNow(scene::Missions)) return -1;
        Frames(1);
        if (const LevelManager* lm = world().FindObjectOfType<LevelManager>())
            for (size_t i = 0; i < lm->missions.size(); ++i)
                if (lm->missions[i] && lm->missions[i]->name == kMinefield) return int(i);
        return -1;
    }
    // Mines or barrels of the mission still there.
    int Count(const std::string& prefix) {
        // Looks at direct children of the mission root and counts those whose name starts with the
        // prefix and that carry LandMineDamage. Barrels use the same component, so the prefix is
        // what separates the two kinds. The root must exist in the current scene.
        int n = 0;
        for (const SceneObject* o : world().FindByPath(kMinefield)->Children())
            n += o->name.rfind(prefix, 0) == 0 && o->GetComponent<LandMineDamage>();
        return n;
    }
};

TEST_F(Minefield, IsWiredIntoTheLevelListTheStartPointsAndTheMenu) {
    const int m = Index();
    ASSERT_GE(m, 0) << "no " << kMinefield << " in the level manager's list";
    const PlayerSpawner* spawner = world().FindObjectOfType<PlayerSpawner>();
    ASSERT_NE(spawner, nullptr);
    // Guards the index on the next line. The start points run parallel to the mission list, so
    // mission m starts at entry m.
    ASSERT_GT(spawner->spwanPosition.size(), size_t(m));
    EXPECT_EQ(spawner->spwanPosition[size_t(m)].get(),
              world().FindByPath(std::string(kMinefield) + "/PlayerStart"));
    EXPECT_GE(Count("Mine"), 10);
    EXPECT_GE(Count("Barrel"), 3);
    int zombies = 0;
    for (const SceneObject* o : world().FindByPath(kMinefield)->Children())
        zombies += o->GetComponent<ZombiesAi>() != nullptr;
    EXPECT_EQ(zombies, 6);
    EXPECT_EQ(log().ErrorCount(), 0);
}

TEST_F(Minefield, FromTheMenuTheBotClearsTheFieldWithMinesAndBarrelsGoingOff) {
    const int m = Index();
    ASSERT_GE(m, 0);
    // Stored before the menu loads, so the menu starts up with this mission as the level reached.
    // Completing it must raise the value to m + 1.
    settings().SetInt(key::LevelReached, m);
    ASSERT_TRUE(app().scenes().LoadSceneNow(scene::MainMenu));
    Frames(2);
    // The button is found by the number its click passes on, not by its label or place, so the
    // menu may be rearranged freely.
    std::string button;
    for (SceneObject* b : world().FindByPath("MenuCanvas/Missions")->Children())
        if (const UiButton* ub = b->GetComponent<UiButton>();
            ub && ub->onClick.hasArg && ub->onClick.arg == m)
            button = b->Path();
    ASSERT_FALSE(button.empty()) << "no menu button for mission " << m;
    // Must be read before the click, so that the load started by the click counts as a new one.
    const int loads = app().scenes().LoadsCompleted();
    ClickOn(button);
    ASSERT_TRUE(FramesUntilLoaded(loads));
    Frames(2);
    ASSERT_TRUE(world().FindByPath(kMinefield)->activeSelf());
    // Taken before play begins, as the later checks compare against what the mission started with.
    const int mines = Count("Mine"), barrels = Count("Barrel");

    Bot bot(app());
    // At 60 frames a second this allows 200 s of play, and ends sooner once the mission is
    // complete.
    for (int i = 0; i < 60 * 200 && !bot.MissionComplete(); ++i)
        Frames(1);
    ASSERT_TRUE(bot.MissionComplete());
    EXPECT_LT(Count("Mine"), mines) << "zombies walked onto mines";
    EXPECT_LT(Count("Barrel"), barrels);
    const HealthScript* health = world().FindWithTag(tag::Player)->GetComponent<HealthScript>();
    EXPECT_GT(health->hitPoints, 0);
    EXPECT_EQ(settings().GetInt(key::LevelReached), m + 1);
    // One for each of the six zombies the wiring test counts, whether the bot or a mine killed it.
    EXPECT_EQ(settings().GetInt(key::ZombieCounter), 6);
    EXPECT_EQ(log().ErrorCount(), 0);
}

// The mission scene's own touch set: its Mode button turns the rifle to grenades, Fire launches one.
TEST_F(Minefield, TheSceneTouchSetsModeAndFireLaunchAGrenade) {
    const int m = Index();
    ASSERT_GE(m, 0);
    // Selects the mission directly, without the menu; it has to be set before the scene loads.
    settings().SetInt(key::SelectedLevel, m);
    ASSERT_TRUE(app().scenes().LoadSceneNow(scene::Missions));
    Frames(90); // the rifle is drawn
    TouchControls* touch = nullptr;
    for (TouchControls* t : world().FindObjectsOfType<TouchControls>())
        if (!touch) touch = t;
    ASSERT_NE(touch, nullptr);
    // Gives the button's position in the list, which ButtonRect needs, or -1 if the touch set has
    // no such button.
    auto find = [&](const std::string& b) {
        for (size_t i = 0; i < touch->buttons.size(); ++i)
            if (touch->buttons[i].button == b) return int(i);
        return -1;
    };
    const int mode = find(std::string(button::SwitchFireMode)), fire = find(std::string(button::Fire));
    ASSERT_GE(mode, 0);
    ASSERT_GE(fire, 0);
    WeaponScriptNEW* rifle = nullptr;
    for (WeaponScriptNEW* w : world().FindObjectsOfType<WeaponScriptNEW>())
        if (w->selected) rifle = w;
    ASSERT_NE(rifle, nullptr);
    // Presses the middle of the button, holds for two frames and lifts at the same point. A
    // rectangle at x 100 with width 40 is touched at x 120.
    auto tap = [&](int b) {
        const GuiRect r = touch->ButtonRect(size_t(b));
        const Vec2 at{r.x + r.width / 2, r.y + r.height / 2};
        TouchService::Of(world()).Queue(TouchEvent{3, TouchEvent::Phase::Down, at});
        Frames(2);
        TouchService::Of(world()).Queue(TouchEvent{3, TouchEvent::Phase::Up, at});
        Frames(1);
    };
    tap(mode);
    // The mode switch takes time, so the launcher mode is checked 0.75 s after the tap.
    Frames(45);
    ASSERT_EQ(rifle->currentMode, WeaponScriptNEW::fireMode::launcher);
    const int grenades = rifle->projectiles;
    tap(fire);
    EXPECT_EQ(rifle->projectiles, grenades - 1);
    EXPECT_EQ(log().ErrorCount(), 0);
}

TEST_F(Minefield, TheHeadlessBotRunCompletesTheMission) {
    const int m = Index();
    ASSERT_GE(m, 0);
    // The process id keeps test runs going on side by side out of each other's data. The folder is
    // cleared first so that settings left by an earlier run cannot count as results.
    const auto dir =
        std::filesystem::temp_directory_path() / ("nf_minefield_bot_" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    // Both settings name this mission, so the game opens it directly. Standard error is dropped,
    // which leaves standard output for reading the summary.
    const std::string cmd =
        std::string(NF_NIGHTFRONT) +
        " --headless --scene 2 --bot --seconds 240 --set SelectedLevel=" + std::to_string(m) +
        " --set LevelReached=" + std::to_string(m) + " --data-dir " + dir.string() + " 2>/dev/null";
    const GameRunOutput run = ReadGameRun(cmd);
    const std::string& summary = run.summary;
    const int errorLines = run.errorLines;
    // Removed before the assertions, since a failing ASSERT would return early and leave the
    // folder behind.
    std::filesystem::remove_all(dir);
    ASSERT_FALSE(summary.empty());
    EXPECT_EQ(errorLines, 0) << summary;
    EXPECT_NE(summary.find("\"errors\":0"), std::string::npos) << summary;
    EXPECT_NE(summary.find("\"LevelReached\":" + std::to_string(m + 1)), std::string::npos) << summary;
    EXPECT_NE(summary.find("\"ZombieCounter\":6"), std::string::npos) << summary;
    // Reads the number after the first colon of the summary, so the frame count has to be its
    // first field. A run that used up its 240 s would reach 14400 frames; fewer means it ended by
    // itself.
    EXPECT_LT(std::atoi(summary.c_str() + summary.find(':') + 1), 240 * 60)
        << "stopped at the complete screen";
}

} // namespace
} // namespace nf::testing
