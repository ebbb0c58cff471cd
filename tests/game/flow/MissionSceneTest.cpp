// The built mission scene: each mission starts at its own start point, and the desktop pointer
// is wanted for looking only while no screen with buttons is up.

#include "engine/app/InputService.h"
#include "game/conventions/Conventions.h"
#include "game/enemies/ZombiesAi.h"
#include "game/flow/GameManager.h"
#include "game/flow/MenuManager.h"
#include "tests/game/flow/FlowFixture.h"

#include <string>

namespace nf::testing {
namespace {

class MissionScene : public FlowFixture {
protected:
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

    Find("Player").SendMessage(msg::PlayerDamage, 1000);
    Frames(1);
    ASSERT_TRUE(Find("Player/HUD/GameOver").ActiveInHierarchy());
    EXPECT_FALSE(Wanted()) << "dead";
}

TEST_F(MissionScene, CompleteScreenAndLeavingTheMissionGiveThePointerBack) {
    StartMission(0);
    ASSERT_TRUE(Wanted());
    for (ZombiesAi* z : world().FindObjectsOfType<ZombiesAi>())
        world().Destroy(z->object());
    Frames(2);
    ASSERT_TRUE(world().FindObjectOfType<GameManager>()->Complete());
    EXPECT_FALSE(Wanted()) << "complete";

    ASSERT_TRUE(app().scenes().LoadSceneNow(scene::MainMenu));
    Frames(1);
    EXPECT_FALSE(Wanted()) << "main menu";
}

} // namespace
} // namespace nf::testing
