// Menus, mission choice, button locks, mission activation and the loading bar.

#include "engine/nav/NavMesh.h"
#include "game/conventions/Conventions.h"
#include "game/flow/LevelManager.h"
#include "game/flow/MenuManager.h"
#include "game/flow/MissionUnlocking.h"
#include "game/flow/SceneLoading.h"
#include "tests/game/flow/FlowFixture.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace nf::testing {
namespace {

// Drives the menu and mission components through whole frames and checks what they leave in the
// scene, the settings store, the log and the application services. Small JSON scenes isolate
// single components; the later tests load the real menu and mission scenes. Settings that a
// starting component needs are written before the load, then frames run so that it can start, and
// then objects are looked up. A load swaps the objects out, so pointers are fetched again after
// it. The count of completed loads, read before the action that starts one, tells when the swap
// has happened.
class MenuTest : public FlowFixture {};

// --- Button locks ---------------------------------------------------------------------------

struct LockCase {
    int levelReached; // -1: key absent
    // Entry i belongs to Canvas/Bi. Entry 1 stays false in all the cases, because the scene itself
    // locks B1.
    std::vector<bool> expected;
};

class ButtonLocks : public FlowFixture, public ::testing::WithParamInterface<LockCase> {};

// Five buttons; the scene already locked button 1, which an unlock must not undo.
constexpr const char* kLockScene = R"({"objects": [
  {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
    {"name": "B0", "components": [{"type": "Button"}]},
    {"name": "B1", "components": [{"type": "Button", "interactable": false}]},
    {"name": "B2", "components": [{"type": "Button"}]},
    {"name": "B3", "components": [{"type": "Button"}]},
    {"name": "B4", "components": [{"type": "Button"}]}]},
  {"name": "Menu", "components": [{"type": "MissionUnlocking", "lockMission": [
    {"ref": "Canvas/B0", "component": "Button"}, {"ref": "Canvas/B1", "component": "Button"},
    {"ref": "Canvas/B2", "component": "Button"}, {"ref": "Canvas/B3", "component": "Button"},
    {"ref": "Canvas/B4", "component": "Button"}]}]}]})";

TEST_P(ButtonLocks, ButtonsAboveTheReachedMissionLock) {
    const LockCase& c = GetParam();
    // A negative value leaves the key unset, which must give the same locks as a stored 0.
    if (c.levelReached >= 0) settings().SetInt(key::LevelReached, c.levelReached);
    settings().SetInt(key::SelectedLevel, 4);
    ASSERT_TRUE(LoadScene(kLockScene));
    Frames(1);
    for (size_t i = 0; i < c.expected.size(); ++i) {
        auto* b = world().FindByPath("Canvas/B" + std::to_string(i))->GetComponent<UiButton>();
        EXPECT_EQ(b->interactable, c.expected[i]) << "button " << i;
    }
    // With the key absent, max(-1, 0) gives 0, so the line "player 0" is expected. A count of 1
    // also fails if the line is printed twice.
    EXPECT_EQ(log().Count("player " + std::to_string(std::max(c.levelReached, 0))), 1);
    EXPECT_EQ(log().Count("level 4"), 1);
    EXPECT_EQ(log().ErrorCount(), 0);
}

// With 2 reached, buttons 0 and 2 are open, 1 keeps the scene's lock, and 3 and 4 lie above the
// reached mission. The value 10 is past the end of the five buttons and must open the rest without
// logging an error.
INSTANTIATE_TEST_SUITE_P(Reached, ButtonLocks,
                         ::testing::Values(LockCase{-1, {true, false, false, false, false}},
                                           LockCase{0, {true, false, false, false, false}},
                                           LockCase{2, {true, false, true, false, false}},
                                           LockCase{10, {true, false, true, true, true}}));

// --- Mission activation ---------------------------------------------------------------------

struct ActivationCase {
    // The value -2 asks for a stored -1, since -1 itself already means that the key is absent.
    int selected; // -1: key absent
    int active;   // -1: none
};

class MissionActivation : public FlowFixture, public ::testing::WithParamInterface<ActivationCase> {};

TEST_P(MissionActivation, OnlyTheSelectedMissionIsActive) {
    const ActivationCase& c = GetParam();
    if (c.selected >= 0)
        settings().SetInt(key::SelectedLevel, c.selected);
    else if (c.selected == -2)
        settings().SetInt(key::SelectedLevel, -1);
    // M1 starts inactive while M0 and M2 start active, so selecting 1 passes only if the manager
    // switches one mission on and the others off.
    ASSERT_TRUE(LoadScene(R"({"objects": [
      {"name": "M0"}, {"name": "M1", "active": false}, {"name": "M2"},
      {"name": "Levels", "components": [{"type": "LevelManager",
        "missions": [{"ref": "M0"}, {"ref": "M1"}, {"ref": "M2"}]}]}]})"));
    Frames(1);
    // An expected index of -1 equals no i, so in those cases all three missions must be inactive.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(world().FindByPath("M" + std::to_string(i))->activeSelf(), i == c.active)
            << "mission " << i;
    // An absent key counts as mission 0, and -2 is turned back into the -1 that was stored. Other
    // numbers are kept as they are: a selection of 3 leaves currentMission at 3 although the list
    // ends at 2.
    const int expectedCurrent = c.selected == -1 ? 0 : c.selected == -2 ? -1 : c.selected;
    EXPECT_EQ(world().FindObjectOfType<LevelManager>()->currentMission, expectedCurrent);
}

INSTANTIATE_TEST_SUITE_P(Selected, MissionActivation,
                         ::testing::Values(ActivationCase{-1, 0}, ActivationCase{1, 1}, ActivationCase{2, 2},
                                           ActivationCase{3, -1}, ActivationCase{-2, -1}));

// --- Loading bar ----------------------------------------------------------------------------

TEST(LoadBar, FillIsProgressOverPointNineClamped) {
    struct Case {
        float progress, fill;
    };
    // 0.45 / 0.9 gives 0.5, and 0.95 / 0.9 is about 1.06, which is cut to 1. NaN needs its own
    // case because comparisons with it are false, so a plain clamp can let it through.
    const Case cases[] = {{0, 0},
                          {0.45f, 0.5f},
                          {0.9f, 1},
                          {0.95f, 1},
                          {1, 1},
                          {-0.2f, 0},
                          {std::numeric_limits<float>::quiet_NaN(), 0}};
    // A NaN result would fail here too, as its distance from any number is not within the
    // tolerance.
    for (const Case& c : cases)
        EXPECT_NEAR(LoadBarFill(c.progress), c.fill, 1e-6f) << "progress " << c.progress;
}

// --- Pause, quit, rate, test ----------------------------------------------------------------

constexpr const char* kPauseScene = R"({"objects": [
  {"name": "PauseMenu", "active": false},
  {"name": "LoadScreen"},
  {"name": "Menu", "components": [{"type": "MenuManager", "pauseMenu": {"ref": "PauseMenu"},
    "loadScreen": {"ref": "LoadScreen"}}]}]})";

TEST_F(MenuTest, StartHidesTheLoadScreenAndRunsTime) {
    world().time().timeScale = 0; // as the mission-complete screen leaves it
    ASSERT_TRUE(LoadScene(kPauseScene));
    Frames(1);
    // The scene file leaves LoadScreen active, so it can be inactive here only because something
    // hid it at the start.
    EXPECT_FALSE(world().FindByPath("LoadScreen")->activeSelf());
    EXPECT_EQ(TimeScale(), 1);
}

TEST_F(MenuTest, PausingTwiceResumesAndAsksForTwoAdverts) {
    ASSERT_TRUE(LoadScene(kPauseScene));
    Frames(1);
    // Both pointers stay usable to the end of the test, since no scene is loaded after this point.
    auto* menu = world().FindObjectOfType<MenuManager>();
    SceneObject* panel = world().FindByPath("PauseMenu");

    menu->Pause();
    EXPECT_TRUE(panel->activeSelf());
    EXPECT_EQ(TimeScale(), 0);
    EXPECT_EQ(app().advertising().InterstitialRequests(), 1);
    // At a time scale of 0 the frames still run but add nothing to the clock, so exact equality of
    // the doubles is the right check.
    const double frozenAt = world().time().time;
    Frames(30);
    EXPECT_EQ(world().time().time, frozenAt);

    // The same call resumes: it hides the panel and restores the scale. It asks for an advert as
    // well, which brings the count to 2.
    menu->Pause();
    EXPECT_FALSE(panel->activeSelf());
    EXPECT_EQ(TimeScale(), 1);
    EXPECT_EQ(app().advertising().InterstitialRequests(), 2);
    // The restored scale shows on the clock only after another frame has advanced it.
    Frames(1);
    EXPECT_GT(world().time().time, frozenAt);
}

TEST_F(MenuTest, PauseWithoutAPanelOnlyAsksForTheAdvert) {
    ASSERT_TRUE(LoadScene(R"({"objects": [{"name": "Menu", "components": [{"type": "MenuManager"}]}]})"));
    Frames(1);
    world().FindObjectOfType<MenuManager>()->Pause();
    EXPECT_EQ(TimeScale(), 1); // nothing on screen could resume it
    EXPECT_EQ(app().advertising().InterstitialRequests(), 1);
}

TEST_F(MenuTest, ExitQuitsAndTestWritesItsLine) {
    ASSERT_TRUE(LoadScene(kPauseScene));
    Frames(1);
    auto* menu = world().FindObjectOfType<MenuManager>();
    menu->test();
    EXPECT_EQ(log().Count("reasdf"), 1);
    // Checked between the two calls, so that the quit request below can be put down to Exit alone.
    EXPECT_FALSE(app().QuitRequested());
    menu->Exit();
    EXPECT_TRUE(app().QuitRequested());
}

struct RateCase {
    const char* identifier;
    const char* prefix;
    bool opens;
};

class RateUs : public FlowFixture, public ::testing::WithParamInterface<RateCase> {};

TEST_P(RateUs, OpensTheStorePageOfAWellFormedIdentifierOnly) {
    const RateCase& c = GetParam();
    // The command "true" ignores its arguments and exits with success, so an accepted page is
    // counted without a browser opening.
    app().app().SetOpenerCommand("true");
    app().app().SetApplicationIdentifier(c.identifier);
    ASSERT_TRUE(LoadScene(kPauseScene));
    Frames(1);
    auto* menu = world().FindObjectOfType<MenuManager>();
    menu->storePrefix = c.prefix;
    // Cleared after the scene has started, so the error check below sees only what rateus logs.
    log().Clear();
    menu->rateus();
    EXPECT_EQ(app().app().OpenedPages(), c.opens ? 1 : 0);
    // A refusal must leave an error in the log, and an opened page must not.
    EXPECT_EQ(log().ErrorCount() > 0, !c.opens);
    // The opener runs as a separate command, so the test waits for it before the fixture is torn
    // down.
    app().app().WaitForOpeners();
}

// The identifiers fail for a space, a semicolon and a missing dot. The last case pairs a good
// identifier with a prefix that is no web address, so there the prefix alone must cause the
// refusal.
INSTANTIATE_TEST_SUITE_P(
    Identifiers, RateUs,
    ::testing::Values(RateCase{"com.nightfront.game", "https://store.nightfront.example/app/", true},
                      RateCase{"com.night front", "https://store.nightfront.example/app/", false},
                      RateCase{"com.nightfront.game;reboot", "https://store.nightfront.example/app/", false},
                      RateCase{"nodots", "https://store.nightfront.example/app/", false},
                      RateCase{"com.nightfront.game", "--help ", false}));

// --- Loading ----------------------------------------------------------------------------------

TEST_F(MenuTest, ALoadOfAMissingSceneHidesTheLoadScreenAgain) {
    ASSERT_TRUE(LoadScene(kPauseScene));
    Frames(1);
    world().FindObjectOfType<MenuManager>()->LoadScene(7);
    EXPECT_TRUE(log().Contains("LoadSceneAsync(7)"));
    // The load is asynchronous, so its failure is given frames in which to come back and hide the
    // screen.
    Frames(2);
    EXPECT_FALSE(world().FindByPath("LoadScreen")->activeSelf());
    EXPECT_NE(world().FindObjectOfType<MenuManager>(), nullptr); // the scene stayed
}

// The real menu: a fresh store unlocks only the first mission; progress, reset, and the menu again.
TEST_F(MenuTest, ResetThenTheMenuAgainUnlocksOnlyTheFirstMission) {
    // Looks the component up on each call, because the menu is loaded several times here and an
    // old pointer would not survive that. An empty reference counts as locked.
    auto interactable = [&] {
        std::vector<bool> out;
        for (const auto& b : world().FindObjectOfType<MissionUnlocking>()->lockMission)
            out.push_back(b.get() && b.get()->interactable);
        return out;
    };
    ASSERT_TRUE(app().scenes().LoadSceneNow(scene::MainMenu));
    Frames(2);
    // Kept as the reference for the end of the test, where the menu after a reset must show
    // exactly these locks.
    const auto fresh = interactable();
    // Index 2 is read further down, so a shorter list has to stop the test here.
    ASSERT_GE(fresh.size(), 3u);
    EXPECT_TRUE(fresh[0]);
    for (size_t i = 1; i < fresh.size(); ++i)
        EXPECT_FALSE(fresh[i]) << i;

    settings().SetInt(key::LevelReached, 2);
    settings().SetInt(key::TotalCoins, 300);
    // The new progress is written while the old menu is up; loading the menu again makes its
    // buttons start from it.
    ASSERT_TRUE(app().scenes().LoadSceneNow(scene::MainMenu));
    Frames(2);
    EXPECT_TRUE(interactable()[2]);

    // One tap only asks; NO keeps everything.
    ClickOn("MenuCanvas/Reset");
    // Stops the test if the question did not appear, as the click on No needs its button on
    // screen.
    ASSERT_TRUE(world().FindByPath("MenuCanvas/ResetConfirm")->activeSelf());
    EXPECT_TRUE(settings().HasKey(key::LevelReached));
    ClickOn("MenuCanvas/ResetConfirm/No");
    EXPECT_FALSE(world().FindByPath("MenuCanvas/ResetConfirm")->activeSelf());
    EXPECT_EQ(settings().GetInt(key::TotalCoins), 300);

    // YES erases and starts the menu again, which shows the fresh locks.
    ClickOn("MenuCanvas/Reset");
    // Read before the click, because ClickOn runs a frame itself and the load could complete
    // within it.
    const int loads = app().scenes().LoadsCompleted();
    ClickOn("MenuCanvas/ResetConfirm/Yes");
    EXPECT_FALSE(settings().HasKey(key::LevelReached));
    EXPECT_FALSE(settings().HasKey(key::TotalCoins));
    // Waits at most ten frames for the menu to be swapped in. Running out is not reported here.
    for (int i = 0; i < 10 && app().scenes().LoadsCompleted() == loads; ++i)
        Frames(1);
    Frames(2);
    EXPECT_EQ(interactable(), fresh);
    EXPECT_EQ(log().ErrorCount(), 0);
}

// Locked buttons say which mission opens them and carry a padlock; finished ones their best time.
TEST_F(MenuTest, MissionButtonsShowTheLockOrTheBestTime) {
    settings().SetInt(key::LevelReached, 1);
    // 75 seconds is one minute and 15 seconds, shown below as "01 : 15".
    settings().SetInt(key::BestTime(0), 75);
    ASSERT_TRUE(app().scenes().LoadSceneNow(scene::MainMenu));
    Frames(2);
    const auto& buttons = world().FindObjectOfType<MissionUnlocking>()->lockMission;
    ASSERT_GE(buttons.size(), 3u);
    // A button without a Status child gives an empty string, so a missing label and a blank one
    // pass alike.
    auto status = [&](size_t i) {
        SceneObject* s = buttons[i]->object().FindChild("Status");
        return s ? s->GetComponent<UiText>()->text : std::string();
    };
    EXPECT_EQ(status(0), "BEST 01 : 15");
    EXPECT_EQ(status(1), "") << "open, not finished yet";
    EXPECT_EQ(buttons[1]->object().FindChild("Lock"), nullptr);
    for (size_t i = 2; i < buttons.size(); ++i) {
        // The index counts from 0 and the text from 1: the button at index 2 is the third, and it
        // names mission 2, the one before it.
        EXPECT_EQ(status(i), "Finish mission " + std::to_string(i) + " first");
        EXPECT_NE(buttons[i]->object().FindChild("Lock"), nullptr);
    }
    EXPECT_EQ(log().ErrorCount(), 0);
}

// A mission button stores its number and loads the mission scene behind the loading screen, whose
// bar only fills up.
TEST_F(MenuTest, AMissionButtonLoadsTheMissionSceneWithTheBar) {
    // Opens the button at index 1, which a fresh store would leave locked and deaf to the click.
    settings().SetInt(key::LevelReached, 1);
    ASSERT_TRUE(app().scenes().LoadSceneNow(scene::MainMenu));
    Frames(2);
    const int loads = app().scenes().LoadsCompleted();
    ClickOn("MenuCanvas/Missions/Mission1");
    EXPECT_EQ(settings().GetInt(key::SelectedLevel), 1);
    SceneObject* screen = world().FindByPath("MenuCanvas/LoadScreen");
    ASSERT_NE(screen, nullptr);
    EXPECT_TRUE(screen->activeSelf());
    auto* bar = world().FindByPath("MenuCanvas/LoadScreen/BarBack/Bar")->GetComponent<UiImage>();
    float last = 0;
    int frames = 0;
    while (app().scenes().LoadsCompleted() == loads && frames < 600) {
        // Compared with the frame before, so the bar may stand still but not fall back.
        EXPECT_GE(bar->fillAmount, last);
        EXPECT_LE(bar->fillAmount, 1);
        last = bar->fillAmount;
        Frames(1);
        ++frames;
        // Fetched again only while the menu is still loaded. Once the count has changed the path
        // no longer leads to the bar, and the lookup would yield null to dereference.
        if (app().scenes().LoadsCompleted() == loads)
            bar = world().FindByPath("MenuCanvas/LoadScreen/BarBack/Bar")->GetComponent<UiImage>();
    }
    EXPECT_GT(frames, 1); // asynchronous: several frames
    EXPECT_EQ(app().scenes().ActiveSceneIndex(), scene::Missions);
    Frames(2);
    // The number stored by the click has to arrive in the new scene's manager, not just in the
    // settings.
    EXPECT_EQ(world().FindObjectOfType<LevelManager>()->currentMission, 1);
    EXPECT_EQ(log().ErrorCount(), 0);
}

// Loaded behind the loading screen, every mission's navigation mesh is built as a stage of the
// load from the mission that will show, and the first frames take it instead of building.
TEST_F(MenuTest, EachMissionsNavMeshIsBuiltAsALoadStage) {
    // The first load starts from a menu whose world has never had a navigation service.
    size_t missions = 1;
    // The bound starts at 1 and is replaced by the length of the manager's list at the end of the
    // first pass, so missions added to the scene are covered without a change here.
    for (size_t m = 0; m < missions; ++m) {
        settings().SetInt(key::SelectedLevel, int(m));
        // Going back to the menu makes the mission load start from there in each pass, as it does
        // for a player.
        ASSERT_TRUE(app().scenes().LoadSceneNow(scene::MainMenu));
        Frames(2);
        auto load = app().scenes().LoadSceneAsync(scene::Missions);
        std::vector<std::string> stages;
        // Stays at -1 if the stage is never seen, which also fails the lower bound below.
        float navProgress = -1;
        for (int f = 0; f < 60 && !load->isDone(); ++f) {
            // Sampled once before each frame; a stage that lasts several frames is listed once.
            if (stages.empty() || stages.back() != load->stage()) stages.push_back(load->stage());
            if (load->stage() == "navigation mesh") navProgress = load->progress();
            Frames(1);
        }
        // A load can be done and failed at once, so both are checked before its results are used.
        ASSERT_TRUE(load->isDone() && !load->failed()) << "mission " << m;
        EXPECT_NE(std::find(stages.begin(), stages.end(), "navigation mesh"), stages.end())
            << "mission " << m;
        EXPECT_GT(navProgress, 0.3f) << "the bar is part way when the mesh is built";
        // The bar is full at a progress of 0.9, so the mesh has to be built before that.
        EXPECT_LT(navProgress, 0.9f);
        Frames(2);
        auto* nav = world().service<NavMeshService>();
        ASSERT_NE(nav, nullptr);
        ASSERT_TRUE(nav->HasMesh()) << "mission " << m;
        // HasMesh alone would also hold for a mesh built during play; this flag tells that the one
        // made by the load was taken.
        EXPECT_TRUE(nav->LastBuild().prepared) << "mission " << m << ": the forecast missed, built in play";
        missions = world().FindObjectOfType<LevelManager>()->missions.size();
    }
    // Guards the loop itself: a list that came back too short would otherwise pass with few
    // missions tested.
    EXPECT_GE(missions, 7u);
    EXPECT_EQ(log().ErrorCount(), 0);
}

} // namespace
} // namespace nf::testing
