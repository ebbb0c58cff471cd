// The shipped mission with ladders and water: its volumes as configured, surface tags on every
// floor of every mission, the player template's footsteps, and the bot playing it from the
// main menu (in process and through the built game) over a ladder and across the pool.
#include "apps/nightfront/Bot.h"
#include "engine/audio/AudioSource.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/BlurEffect.h"
#include "game/conventions/Conventions.h"
#include "game/flow/LevelManager.h"
#include "game/player/FPSController.h"
#include "game/player/FootSteps.h"
#include "game/player/Ladder.h"
#include "game/player/PoolTrigger.h"
#include "game/player/UseLadder.h"
#include "tests/common/GameRun.h"
#include "tests/game/flow/FlowFixture.h"

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <set>
#include <string>

namespace nf::testing {
namespace {

// Used both to match names in the level manager's list and as a path in the world, so the
// mission's root must sit at the top of the scene under exactly this name.
constexpr const char* kMission = "MissionWaterworks";
// The ZombieCounter value that both bot runs must end with.
constexpr int kZombies = 3;

// The helpers return values, where a fatal ASSERT cannot be used, so they report failure as -1 or
// null after an EXPECT. Each test has to check the result before it goes on.
class WaterworksMission : public FlowFixture {
protected:
    // The mission's number: its root's place in the level manager's list.
    int MissionIndex() {
        // Replaces the current scene as a side effect. A caller that needs another scene, or this
        // one with a different SelectedLevel, loads it afterwards.
        EXPECT_TRUE(app().scenes().LoadSceneNow(scene::Missions));
        const LevelManager* levels = world().FindObjectOfType<LevelManager>();
        if (!levels) return -1;
        // Null entries are skipped but still counted, so the result stays a valid position in the
        // list: with the mission in third place after an empty entry, it is 2.
        for (size_t i = 0; i < levels->missions.size(); ++i)
            if (const SceneObject* m = levels->missions[i].get(); m && m->name == kMission) return int(i);
        return -1;
    }
    // The mission scene with this mission shown and started.
    SceneObject* Play() {
        // The number has to be known before SelectedLevel can be written, and the setting has to
        // be in place before the load below, so the missions scene is loaded twice.
        const int m = MissionIndex();
        EXPECT_GE(m, 0);
        settings().SetInt(key::SelectedLevel, m);
        EXPECT_TRUE(app().scenes().LoadSceneNow(scene::Missions));
        Frames(3);
        SceneObject* root = world().FindByPath(kMission);
        EXPECT_TRUE(root && root->ActiveInHierarchy());
        return root;
    }
};

TEST_F(WaterworksMission, LaddersClimbStraightUpToTheRoofs) {
    SceneObject* root = Play();
    ASSERT_NE(root, nullptr);
    const auto ladders = world().FindObjectsOfType<Ladder>();
    // Without a minimum, the loop below would pass on a mission that has no ladders at all.
    ASSERT_GE(ladders.size(), 2u);
    PhysicsWorld* pw = world().service<PhysicsWorld>();
    for (const Ladder* l : ladders) {
        const SceneObject& o = l->object();
        SCOPED_TRACE(o.name);
        EXPECT_TRUE(o.IsChildOf(*root));
        EXPECT_EQ(o.tag, tag::Ladder);
        ASSERT_TRUE(l->col);
        EXPECT_TRUE(l->col->isTrigger);
        // Sideways parts near zero and a positive y together mean straight up; the length of the
        // vector is left open.
        EXPECT_NEAR(l->climbDir.x, 0, 1e-5f);
        EXPECT_NEAR(l->climbDir.z, 0, 1e-5f);
        EXPECT_GT(l->climbDir.y, 0);
        // It stands against a wall and reaches above the roof it leads to.
        const Bounds b = l->col->bounds();
        // The ladder must face its wall from at most 2 units away. Triggers are ignored so that
        // the ladder's own volume cannot be taken for the wall.
        RaycastHit wall;
        ASSERT_TRUE(
            pw->Raycast(o.Position(), o.Forward(), wall, 2, kDefaultRaycastLayers, QueryTriggers::Ignore));
        RaycastHit roof;
        // Half a unit behind the wall's face and 20 above the point hit, so the ray down lands on
        // whatever the wall carries. With nothing up there it would reach the ground and fail the
        // height check of 3.
        const Vec3 over = wall.point + o.Forward() * 0.5f + Vec3(0, 20, 0);
        ASSERT_TRUE(pw->Raycast(over, -axis::up, roof, 40, kDefaultRaycastLayers, QueryTriggers::Ignore));
        EXPECT_GT(roof.point.y, 3);
        EXPECT_GT(b.max().y, roof.point.y + 0.5f);
        EXPECT_LE(b.min().y, 0.05f);
    }
}

TEST_F(WaterworksMission, ThePoolHasADeepEndAndAWayOut) {
    ASSERT_NE(Play(), nullptr);
    const PoolTrigger* pool = world().FindObjectOfType<PoolTrigger>();
    ASSERT_NE(pool, nullptr);
    const Collider* volume = pool->object().GetComponent<Collider>();
    ASSERT_NE(volume, nullptr);
    EXPECT_TRUE(volume->isTrigger);
    // The object's own height is taken as the water surface; the top of the trigger volume is a
    // separate, lower level.
    const float surface = pool->object().Position().y;
    const Bounds b = volume->bounds();
    // The floating body (its feet 0.1 under the surface) is clear of the volume, so a walk in
    // counts as entering with the body below the floating height.
    EXPECT_LT(b.max().y, surface - 0.1f);
    PhysicsWorld* pw = world().service<PhysicsWorld>();
    // Start values that the first sample replaces. If the loop took no sample, deepest would stay
    // 0 and the deep end check would fail.
    float deepest = 0, shallowest = 1e9f;
    // Samples the middle line of the pool every half unit, leaving out both edges: a volume from z
    // 0 to 10 would give 19 samples, 0.5 to 9.5.
    for (float z = b.min().z + 0.5f; z < b.max().z; z += 0.5f) {
        RaycastHit floor;
        // Starts 10 above the surface and ends 20 below it. Ignoring triggers lets the ray pass
        // through the pool's volume to the floor.
        ASSERT_TRUE(pw->Raycast({b.center.x, surface + 10, z}, -axis::up, floor, 30, kDefaultRaycastLayers,
                                QueryTriggers::Ignore));
        // Depth is negative where the floor stands above the surface, which also counts as a way
        // out.
        deepest = std::max(deepest, surface - floor.point.y);
        shallowest = std::min(shallowest, surface - floor.point.y);
        // An upward part of 0.7 is a slope of about 45 degrees.
        EXPECT_GT(floor.normal.y, 0.7f) << "walkable at z " << z;
    }
    EXPECT_GT(deepest, 3) << "a deep end";
    EXPECT_LT(shallowest, 0.1f) << "ground rises above the floating feet somewhere: a way out";
}

// Every static solid in every mission carries a surface kind the footsteps know.
TEST_F(WaterworksMission, EveryFloorHasASurfaceTag) {
    ASSERT_TRUE(app().scenes().LoadSceneNow(scene::Missions));
    const LevelManager* levels = world().FindObjectOfType<LevelManager>();
    ASSERT_NE(levels, nullptr);
    // Compared exactly, including capitals. The same five kinds have a clip list in the player's
    // footsteps.
    const std::set<std::string> surfaces = {"Concrete", "Grass", "Wood", "Dirt", "Metal"};
    for (const Ref<SceneObject>& m : levels->missions) {
        ASSERT_TRUE(m);
        for (const SceneObject* o : m->Children()) {
            const Collider* c = o->GetComponent<Collider>();
            // Leaves out triggers, bodies that physics can move and objects that have children of
            // their own; what remains is treated as floor.
            if (!c || c->isTrigger || o->GetComponent<Rigidbody>() || !o->Children().empty()) continue;
            EXPECT_TRUE(surfaces.count(o->tag)) << m->name << "/" << o->name << " is " << o->tag;
        }
    }
}

TEST_F(WaterworksMission, ThePlayerCarriesLadderAndFootstepParts) {
    ASSERT_NE(Play(), nullptr);
    SceneObject* player = world().FindWithTag(tag::Player);
    ASSERT_NE(player, nullptr);
    const auto* fps = player->GetComponent<FPSController>();
    const auto* ladder = player->GetComponent<UseLadder>();
    const auto* steps = player->GetComponent<FootSteps>();
    ASSERT_TRUE(fps && ladder && steps);
    // Compared by address: the controller must refer to the parts on this same player, not to
    // another copy.
    EXPECT_EQ(fps->useladder.get(), ladder);
    EXPECT_EQ(fps->footsteps.get(), steps);
    EXPECT_TRUE(ladder->controller && ladder->fpscontroller && ladder->mainCamera);
    EXPECT_TRUE(steps->cc && steps->fpscontroller && steps->soundsGO);
    // An empty list fails as well as a clip that did not resolve, since either would leave a
    // surface silent.
    for (const FootSteps::Clips* list :
         {&steps->concrete, &steps->grass, &steps->wood, &steps->dirt, &steps->metal}) {
        ASSERT_FALSE(list->empty());
        for (const auto& clip : *list)
            EXPECT_TRUE(clip) << clip.path;
    }
    EXPECT_TRUE(fps->blur && !fps->blur->enabled());
    EXPECT_TRUE(fps->aSource && fps->waterSource && fps->enterPool && fps->enterPoolSplash && fps->inhale &&
                fps->waterSplash);
    EXPECT_NE(fps->aSource.get(), player->GetComponent<AudioSource>())
        << "the inhale must not replace the loop";
    EXPECT_EQ(log().ErrorCount(), 0);
}

TEST_F(WaterworksMission, TheBotPlaysItFromTheMainMenuOverALadderAndAcrossThePool) {
    const int m = MissionIndex();
    ASSERT_GE(m, 0);
    // Set to exactly this mission, so the m + 1 expected at the end can only come from completing
    // it.
    settings().SetInt(key::LevelReached, m);
    ASSERT_TRUE(app().scenes().LoadSceneNow(scene::MainMenu));
    Frames(2);
    // Read before the click, so the wait can tell the mission's load from those already done.
    int loads = app().scenes().LoadsCompleted();
    std::string button;
    // The button is found by the mission number its click passes on, so its name and place in the
    // menu may change.
    for (const SceneObject* b : world().FindByPath("MenuCanvas/Missions")->Children())
        if (const UiButton* ui = b->GetComponent<UiButton>(); ui && ui->onClick.arg == m) button = b->Path();
    ASSERT_FALSE(button.empty());
    ClickOn(button);
    ASSERT_TRUE(FramesUntilLoaded(loads));
    Frames(2);
    ASSERT_TRUE(world().FindByPath(kMission)->activeSelf());

    Bot bot(app());
    bool climbed = false, swam = false;
    // 60 * 240 is 14400 frames, or 240 s at 60 frames a second, the same limit the built game gets
    // below. It keeps a stuck bot from hanging the test.
    for (int i = 0; i < 60 * 240 && !bot.MissionComplete(); ++i) {
        Frames(1);
        const auto* fps = world().FindWithTag(tag::Player)->GetComponent<FPSController>();
        // Being on a ladder or swimming is a passing state that is over by the end, so both are
        // collected frame by frame.
        climbed = climbed || fps->onLadder;
        swam = swam || fps->swimming;
    }
    ASSERT_TRUE(bot.MissionComplete());
    EXPECT_TRUE(climbed && bot.waterworks().Climbed()) << "up a ladder and off its top";
    EXPECT_TRUE(swam && bot.waterworks().Swam()) << "in the pool and out on the far side";
    EXPECT_EQ(settings().GetInt(key::LevelReached), m + 1);
    EXPECT_EQ(settings().GetInt(key::ZombieCounter), kZombies);
    EXPECT_EQ(log().ErrorCount(), 0);
}

// The built game's headless bot: no error line, the complete screen, the next mission unlocked.
TEST_F(WaterworksMission, TheBuiltGamesBotCompletesIt) {
    const int m = MissionIndex();
    ASSERT_GE(m, 0);
    // The process id keeps test processes running side by side apart, and clearing the directory
    // first stops saved settings from an earlier run leaking in.
    const auto dir = std::filesystem::temp_directory_path() / ("nf_waterworks_" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    const std::string cmd = std::string(NF_NIGHTFRONT) +
                            " --headless --scene 2 --set SelectedLevel=" + std::to_string(m) +
                            " --set LevelReached=" + std::to_string(m) + " --data-dir " + dir.string() +
                            " --bot --seconds 240 2>/dev/null";
    const GameRunOutput run = ReadGameRun(cmd);
    ASSERT_TRUE(run.started);
    const std::string& last = run.summary;
    const int errorLines = run.errorLines;
    // Removed before the remaining checks, because a failing ASSERT returns at once and would
    // leave the directory behind.
    std::filesystem::remove_all(dir);
    ASSERT_FALSE(last.empty());
    EXPECT_EQ(errorLines, 0) << last;
    // These are plain text searches, so they rely on the summary having no space after the colon.
    // For mission 3 the next one looks for "LevelReached":4.
    EXPECT_NE(last.find("\"errors\":0"), std::string::npos) << last;
    EXPECT_NE(last.find("\"LevelReached\":" + std::to_string(m + 1)), std::string::npos) << last;
    EXPECT_NE(last.find("\"ZombieCounter\":" + std::to_string(kZombies)), std::string::npos) << last;
}

} // namespace
} // namespace nf::testing
