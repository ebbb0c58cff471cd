// 200 zombies from the shipped template chase a player who runs circles in a walled yard
// with crates: the whole game step (input, physics, per-frame steps, routines, path agents,
// animation, audio) per frame, against the 8.3 ms of a 120 frames-per-second budget.
// Headless: no drawing, silent audio.

#include "engine/app/Application.h"
#include "engine/assets/SceneLoader.h"
#include "engine/audio/AudioService.h"
#include "engine/nav/NavMesh.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Collider.h"
#include "engine/scene/AssetCache.h"
#include "game/RegisterGame.h"
#include "game/enemies/ZombiesAi.h"
#include "game/player/HealthScript.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

using namespace nf;

namespace {

constexpr int kZombies = 200;
constexpr double kBudgetMs = 1000.0 / 120.0;

void AddBox(World& w, NavGeometry& g, Vec3 centre, Vec3 size) {
    SceneObject& o = w.CreateObject("Box");
    o.SetPosition(centre);
    o.SetLocalScale(size);
    o.AddComponent<BoxCollider>();
    g.AddBox(centre, size * 0.5f);
}

} // namespace

int main(int argc, char** argv) {
    const int frames = argc > 1 ? std::max(60, std::atoi(argv[1])) : 1200;
    RegisterAllTypes();
    AudioService::SetDefaults({AudioBackend::Null, "", false});
    const auto data = std::filesystem::temp_directory_path() / "nf_enemies_bench";
    std::filesystem::remove_all(data);
    AppConfig config;
    config.contentRoot = NF_CONTENT_DIR;
    config.dataDir = data;
    config.captureLog = false;
    Application app(config);
    World& w = app.world();

    // The yard: 80 x 80 floor, walls, a grid of crates the chase must go round.
    NavGeometry g;
    AddBox(w, g, {0, -0.5f, 0}, {80, 1, 80});
    for (Vec3 wall : {Vec3(0, 2, 40), Vec3(0, 2, -40)})
        AddBox(w, g, wall, {80, 4, 1});
    for (Vec3 wall : {Vec3(40, 2, 0), Vec3(-40, 2, 0)})
        AddBox(w, g, wall, {1, 4, 80});
    for (int i = -2; i <= 2; ++i)
        for (int j = -2; j <= 2; ++j)
            if (i || j) AddBox(w, g, {float(i) * 12 + 3, 1, float(j) * 12 + 3}, {2, 2, 2});
    auto& nav = w.GetOrAddService<NavMeshService>();
    nav.autoBuild = false;
    if (!nav.Build(g)) {
        std::fprintf(stderr, "navigation mesh did not build\n");
        return 1;
    }

    SceneObject& player = w.CreateObject("Player");
    player.tag = "Player";
    player.SetPosition({0, 1.05f, 0});
    player.AddComponent<CharacterController>().radius = 0.4f;
    auto& health = player.AddComponent<HealthScript>();
    health.hitPoints = 1e6f; // the bench measures the chase, not the game over

    std::string error;
    auto zombie = LoadAsset<Template>("templates/enemies/zombie.json", error);
    if (!zombie) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    for (int k = 0; k < kZombies; ++k) {
        const float a = float(k) * 2.399963f; // golden angle: an even spread
        const float r = 14 + 22 * std::sqrt(float(k) / kZombies);
        Instantiate(w, *zombie, {r * std::cos(a), 0, r * std::sin(a)}, kIdentity);
    }

    auto step = [&](int f) {
        // The player runs a 10-unit circle at about 5 units per second.
        const float t = float(f) / 60.0f;
        player.SetPosition({10 * std::cos(t * 0.5f), 1.05f, 10 * std::sin(t * 0.5f)});
        app.Frame(1.0f / 60.0f);
    };
    for (int f = 0; f < 120; ++f)
        step(f); // warm-up: starts, first paths, the crowd filling in

    std::vector<double> ms;
    ms.reserve(size_t(frames));
    for (int f = 0; f < frames; ++f) {
        const auto t0 = std::chrono::steady_clock::now();
        step(120 + f);
        ms.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    }
    int attacking = 0;
    for (auto* z : w.FindObjectsOfType<ZombiesAi>())
        if (Distance(z->object().Position(), player.Position()) <= ZombiesAi::kAttackReach) ++attacking;

    std::vector<double> sorted = ms;
    std::sort(sorted.begin(), sorted.end());
    double sum = 0;
    for (double v : ms)
        sum += v;
    const double mean = sum / double(ms.size());
    const double median = sorted[sorted.size() / 2];
    const double p95 = sorted[size_t(double(sorted.size()) * 0.95)];
    const double worst = sorted.back();
#ifdef NDEBUG
    const char* build = "optimised";
#else
    const char* build = "UNOPTIMISED (numbers mean little)";
#endif
    std::printf("200 zombies chasing, %d frames of 1/60 s, %s build\n", frames, build);
    std::printf("  whole game step per frame: mean %.3f ms, median %.3f ms, 95th %.3f ms, worst %.3f ms\n",
                mean, median, p95, worst);
    std::printf("  budget 8.333 ms (120 fps): mean uses %.0f%%, 95th uses %.0f%%\n", 100 * mean / kBudgetMs,
                100 * p95 / kBudgetMs);
    std::printf("  zombies within reach of the player at the end: %d of %d; player hit points lost: %.0f\n",
                attacking, kZombies, 1e6 - double(health.hitPoints));
    std::filesystem::remove_all(data);
    return 0;
}
