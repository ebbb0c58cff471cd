// The shipped gates mission, the minimap and the briefing as the mission scene configures them:
// the bot plays the mission from the main menu through the gate and up the lift, and every
// mission carries a map square and a typed briefing that keep clear of the HUD and the touch set.

#include "apps/nightfront/Bot.h"
#include "engine/app/InputService.h"
#include "engine/app/MinimapIcons.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/TouchControls.h"
#include "game/conventions/Conventions.h"
#include "game/enemies/ZombiesAi.h"
#include "game/flow/LevelManager.h"
#include "game/flow/TypeWriterEffect.h"
#include "game/minimap/Minimap.h"
#include "game/player/HealthScript.h"
#include "game/player/USE.h"
#include "game/world/Activate.h"
#include "game/world/Gate.h"
#include "game/world/Medic.h"
#include "game/world/MovePlatforms.h"
#include "game/world/PlatformActivate.h"
#include "game/world/PlatformParent.h"
#include "tests/common/GameRun.h"
#include "tests/game/flow/FlowFixture.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace nf::testing {
namespace {

constexpr const char* kGates = "MissionGates";

class ShippedMissions : public FlowFixture {
protected:
    // Mission roots in the level manager's order, read from the loaded mission scene.
    std::vector<std::string> MissionNames() {
        std::vector<std::string> names;
        if (const LevelManager* lm = world().FindObjectOfType<LevelManager>())
            for (const auto& m : lm->missions)
                names.push_back(m.get() ? m->name : "");
        return names;
    }
    int IndexOf(const std::string& root) {
        const auto names = MissionNames();
        for (size_t i = 0; i < names.size(); ++i)
            if (names[i] == root) return int(i);
        return -1;
    }
    // Loads the mission scene with mission m selected.
    void StartMission(int m, int width = 1280, int height = 720, float dpi = 0) {
        world().screen() = Screen::ForWindow(width, height);
        world().screen().pixelsPerMm = dpi / 25.4f;
        settings().SetInt(key::SelectedLevel, m);
        ASSERT_TRUE(app().scenes().LoadSceneNow(scene::Missions));
        Frames(2);
    }
    // The index of the gates mission, found through a first load of the mission scene.
    int GatesIndex() {
        if (!app().scenes().LoadSceneNow(scene::Missions)) return -1;
        Frames(1);
        return IndexOf(kGates);
    }
    SceneObject& Find(const std::string& path) {
        SceneObject* o = world().FindByPath(path);
        EXPECT_NE(o, nullptr) << path;
        if (!o) throw std::runtime_error(path);
        return *o;
    }
    std::string G(const std::string& rest) { return std::string(kGates) + "/" + rest; }
};

TEST_F(ShippedMissions, FromTheMenuTheBotOpensTheGateRidesTheLiftAndCompletes) {
    const int m = GatesIndex();
    ASSERT_GE(m, 0) << "no " << kGates << " in the level manager's list";
    settings().SetInt(key::LevelReached, m);
    ASSERT_TRUE(app().scenes().LoadSceneNow(scene::MainMenu));
    Frames(2);
    // The menu button that selects this mission.
    std::string button;
    for (SceneObject* b : world().FindByPath("MenuCanvas/Missions")->Children())
        if (const UiButton* ub = b->GetComponent<UiButton>();
            ub && ub->onClick.hasArg && ub->onClick.arg == m)
            button = b->Path();
    ASSERT_FALSE(button.empty()) << "no menu button for mission " << m;
    int loads = app().scenes().LoadsCompleted();
    ClickOn(button);
    ASSERT_TRUE(FramesUntilLoaded(loads));
    Frames(2);
    ASSERT_TRUE(Find(kGates).activeSelf());

    Gate* gate = Find(G("Gate")).GetComponent<Gate>();
    SceneObject& platform = Find(G("Lift/Platform"));
    SceneObject* player = world().FindWithTag(tag::Player);
    ASSERT_TRUE(gate && player);
    Bot bot(app());
    bool openedBeforeRide = false, rode = false;
    for (int i = 0; i < 60 * 200 && !bot.MissionComplete(); ++i) {
        Frames(1);
        if (player->Parent() == &platform && player->Position().y > 5.5f) {
            openedBeforeRide |= gate->state == 1;
            rode = true;
        }
    }
    ASSERT_TRUE(bot.MissionComplete());
    EXPECT_TRUE(rode) << "the player never rode the lift up";
    EXPECT_TRUE(openedBeforeRide);
    EXPECT_TRUE(Find(G("YardLamps")).activeSelf()); // the gate's use brought its map object up
    EXPECT_EQ(settings().GetInt(key::LevelReached), m + 1);
    EXPECT_EQ(settings().GetInt(key::ZombieCounter), 3);
    EXPECT_EQ(log().ErrorCount(), 0);
}

// The game itself, headless with --bot, plays the mission to the complete screen.
TEST_F(ShippedMissions, TheHeadlessBotRunCompletesTheGatesMission) {
    const int m = GatesIndex();
    ASSERT_GE(m, 0);
    const auto dir = std::filesystem::temp_directory_path() / ("nf_gates_bot_" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    const std::string cmd =
        std::string(NF_NIGHTFRONT) +
        " --headless --scene 2 --bot --seconds 240 --set SelectedLevel=" + std::to_string(m) +
        " --set LevelReached=" + std::to_string(m) + " --data-dir " + dir.string() + " --dump " + kGates +
        "/Gate:Gate.state --dump " + kGates + "/Lift:PlatformActivate.state 2>/dev/null";
    const GameRunOutput run = ReadGameRun(cmd);
    const std::string& summary = run.summary;
    const int errorLines = run.errorLines;
    std::filesystem::remove_all(dir);
    ASSERT_FALSE(summary.empty());
    EXPECT_EQ(errorLines, 0) << summary;
    EXPECT_NE(summary.find("\"errors\":0"), std::string::npos) << summary;
    EXPECT_NE(summary.find("\"LevelReached\":" + std::to_string(m + 1)), std::string::npos) << summary;
    EXPECT_NE(summary.find("Gate:Gate.state\":1"), std::string::npos) << summary;
    EXPECT_NE(summary.find("Lift:PlatformActivate.state\":1"), std::string::npos) << summary;
    EXPECT_LT(std::atoi(summary.c_str() + summary.find(':') + 1), 240 * 60)
        << "stopped at the complete screen";
}

TEST_F(ShippedMissions, GatesMissionIsWiredAsDesigned) {
    const int m = GatesIndex();
    ASSERT_GE(m, 0);
    StartMission(m);
    // Switches operate the gate and the lift; the gate brings up the yard lamps.
    EXPECT_EQ(Find(G("GateSwitch")).GetComponent<Activate>()->GO.get(), &Find(G("Gate")));
    EXPECT_EQ(Find(G("Lift/Platform/Switch")).GetComponent<Activate>()->GO.get(), &Find(G("Lift")));
    EXPECT_EQ(Find(G("Gate")).GetComponent<Gate>()->map.get(), &Find(G("YardLamps")));
    EXPECT_FALSE(Find(G("YardLamps")).activeSelf());
    EXPECT_EQ(Find(G("Lift/Platform/RideVolume")).GetComponent<PlatformParent>()->platform.get(),
              &Find(G("Lift/Platform")));
    // Switches are on the layer the use ray sees, ride volumes are not.
    const USE* use = world().FindObjectOfType<USE>();
    ASSERT_NE(use, nullptr);
    EXPECT_TRUE(use->layerMask.Contains(Find(G("GateSwitch")).layer));
    EXPECT_TRUE(use->layerMask.Contains(Find(G("Lift/Platform/Switch")).layer));
    EXPECT_FALSE(use->layerMask.Contains(Find(G("Lift/Platform/RideVolume")).layer));

    // Shooting the lift's switch raises the platform 6 units, as its clip holds.
    Find(G("Lift/Platform/Switch")).SendMessageUpwards(msg::ApplyDamage, 25);
    Seconds(4.2);
    EXPECT_NEAR(Find(G("Lift/Platform")).LocalPosition().y, 6, 0.01f);

    // The platforms cross the pool along x between their start and 5.5 units on.
    for (const char* name : {"PlatformA", "PlatformB"}) {
        SceneObject& p = Find(G(name));
        const auto* move = p.GetComponent<MovePlatforms>();
        float lo = 1e9f, hi = -1e9f;
        const Vec3 first = p.Position();
        for (int i = 0; i < 60 * 12; ++i) {
            Frames(1);
            lo = std::min(lo, p.Position().x);
            hi = std::max(hi, p.Position().x);
            ASSERT_EQ(p.Position().z, first.z);
            ASSERT_EQ(p.Position().y, first.y);
        }
        EXPECT_NEAR(lo, move->startPos, 0.05f) << name;
        EXPECT_NEAR(hi, move->startPos + 5.5f, 0.05f) << name;
    }
}

TEST_F(ShippedMissions, GatesMissionMedicPackHealsThePlayerAndPoolCausticsCycle) {
    const int m = GatesIndex();
    ASSERT_GE(m, 0);
    StartMission(m);
    SceneObject& player = Find("Player");
    auto* health = player.GetComponent<HealthScript>();
    health->hitPoints = 30;
    const Vec3 pack = Find(G("MedicYard")).Position();
    player.SetPosition({pack.x, 1.1f, pack.z - 2.5f});
    const std::string packPath = G("MedicYard");
    auto feeder = app().inputService().AddFeeder([](Input& in) { in.SetAxis(axis_name::Vertical, 1); });
    for (int i = 0; i < 120 && world().FindByPath(packPath); ++i)
        Frames(1);
    app().inputService().RemoveFeeder(feeder);
    EXPECT_EQ(world().FindByPath(packPath), nullptr);
    EXPECT_FLOAT_EQ(health->hitPoints, 80);

    auto* floor = Find(G("PoolFloor")).GetComponent<MeshRenderer>();
    std::vector<std::string> seen;
    for (int i = 0; i < 40; ++i) {
        Frames(1);
        const auto t = floor->SharedMaterial()->GetTexture("_EmissionMap");
        ASSERT_NE(t, nullptr);
        if (seen.empty() || seen.back() != t->name) seen.push_back(t->name);
    }
    EXPECT_GE(seen.size(), 15u); // about 20 frames in 2/3 s, each one of the caustics images
    for (const auto& s : seen)
        EXPECT_NE(s.find("caustics_"), std::string::npos) << s;
    EXPECT_TRUE(floor->SharedMaterial()->HasProperty("_CausticsLightOrientation"));
}

// A rectangle overlap test in GUI units.
bool Overlap(GuiRect a, GuiRect b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

struct Screen2 {
    int width, height;
    float dpi; // 0: not reported
};
class EveryMission : public ShippedMissions, public ::testing::WithParamInterface<Screen2> {};

TEST_P(EveryMission, MapSquareIconsAndBriefingKeepClearOfTheHudAndTouchControls) {
    const Screen2 s = GetParam();
    ASSERT_TRUE(app().scenes().LoadSceneNow(scene::Missions));
    Frames(1);
    const auto names = MissionNames();
    ASSERT_FALSE(names.empty());
    for (size_t m = 0; m < names.size(); ++m) {
        SCOPED_TRACE(names[m]);
        StartMission(int(m), s.width, s.height, s.dpi);
        // The map square: a fifth of the width, 10 from the top-left corner.
        const auto* map = world().FindObjectOfType<Minimap>();
        ASSERT_NE(map, nullptr);
        const Screen& units = world().screen(); // GUI units
        const float size = float(2 * (units.width / 10));
        const GuiRect square{10, 10, size, size};
        EXPECT_FLOAT_EQ(map->Size(), size);
        ASSERT_TRUE(map->minimapCamera.get() && map->minimapCamera->enabled());
        EXPECT_NEAR(map->minimapCamera->GetPixelRect().y, float(units.height) - size - 10, 0.01f);
        // Every zombie of the mission and the player have an icon on it.
        const auto& records = MinimapIcons::Of(world()).Records();
        auto marked = [&](const SceneObject* o) {
            for (const MapObject& r : records)
                if (r.owner.get() == o) return true;
            return false;
        };
        EXPECT_TRUE(marked(world().FindWithTag(tag::Player)));
        for (const ZombiesAi* z : world().FindObjectsOfType<ZombiesAi>())
            EXPECT_TRUE(marked(&z->object())) << z->object().Path();
        for (const MapObject& r : records)
            if (r.icon->object().activeSelf()) {
                const auto* rect = r.icon->object().GetComponent<UiRect>();
                EXPECT_GE(rect->position.x, square.x);
                EXPECT_LE(rect->position.x, square.x + size);
                EXPECT_GE(rect->position.y, square.y);
                EXPECT_LE(rect->position.y, square.y + size);
            }

        // The briefing types out under its canvas and leaves the HUD and the map square free.
        SceneObject* story = world().FindByPath(names[m] + "/Briefing/Story");
        ASSERT_NE(story, nullptr);
        ASSERT_NE(story->GetComponent<TypeWriterEffect>(), nullptr);
        const Canvas* briefing = world().FindByPath(names[m] + "/Briefing")->GetComponent<Canvas>();
        const GuiRect text = briefing->PixelRect(*story);
        std::vector<std::pair<std::string, GuiRect>> hud{{"map", square}};
        const Canvas* hudCanvas = world().FindByPath("Hud")->GetComponent<Canvas>();
        for (const char* h : {"Hud/KillsLabel", "Hud/Kills", "Hud/Clock", "Hud/PauseButton", "Hud/Objective",
                              "Hud/ZombiesLeft"})
            hud.emplace_back(h, hudCanvas->PixelRect(Find(h)));
        for (const auto& [name, r] : hud) {
            if (name != "map") {
                EXPECT_FALSE(Overlap(r, square)) << name << " under the map square";
            }
            EXPECT_FALSE(Overlap(r, text)) << name << " under the briefing";
        }
        // The touch set as a phone lays it out: every control clear of the map and the briefing.
        const auto sets = world().FindObjectsOfType<TouchControls>();
        ASSERT_FALSE(sets.empty()) << "the mission scene has no touch set";
        for (const TouchControls* t : sets) {
            const std::vector<GuiRect> controls = t->ControlRects();
            for (size_t i = 0; i < controls.size(); ++i) {
                const std::string name = i == 0 ? "stick" : t->buttons[i - 1].label;
                EXPECT_FALSE(Overlap(controls[i], square)) << name << " over the map square";
                EXPECT_FALSE(Overlap(controls[i], text)) << name << " over the briefing";
            }
        }
        Seconds(8.2);
        EXPECT_EQ(world().FindByPath(names[m] + "/Briefing/Story"), nullptr) << "the briefing stays past 8 s";
    }
    EXPECT_EQ(log().ErrorCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(Screens, EveryMission,
                         ::testing::Values(Screen2{1280, 720, 96}, Screen2{2400, 1080, 400},
                                           Screen2{2048, 1536, 264}, Screen2{2400, 1080, 0}));

} // namespace
} // namespace nf::testing
