// Hordes of zombies from the shipped template chase a player who runs circles in a walled yard
// with crates: the whole game step (input, physics, per-frame steps, routines, path agents,
// animation, audio) per frame, at 200 and at 1000 zombies in one run, against the 8.33 ms of a
// 120 frames-per-second budget. Headless: no drawing, silent audio.
//
// Each frame is timed twice: on the wall clock, and on this thread's processor clock, which a
// shared, busy machine does not inflate when it takes the processor away mid-frame.

#include "engine/app/Application.h"
#include "engine/assets/SceneLoader.h"
#include "engine/audio/AudioService.h"
#include "engine/nav/NavMesh.h"
#include "engine/physics/BoxCollider.h"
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
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

using namespace nf;

namespace {

constexpr double kBudgetMs = 1000.0 / 120.0;
constexpr int kWarmFrames = 120;

void AddBox(World& w, NavGeometry& g, Vec3 centre, Vec3 size) {
    SceneObject& o = w.CreateObject("Box");
    o.SetPosition(centre);
    o.SetLocalScale(size);
    o.AddComponent<BoxCollider>();
    g.AddBox(centre, size * 0.5f);
}

double ThreadMs() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) * 1e-6;
}

struct Figures {
    double mean = 0, median = 0, p95 = 0, worst = 0;
};

Figures Summarise(std::vector<double> ms) {
    Figures f;
    std::sort(ms.begin(), ms.end());
    double sum = 0;
    for (double v : ms)
        sum += v;
    f.mean = sum / double(ms.size());
    f.median = ms[ms.size() / 2];
    f.p95 = ms[std::min(ms.size() - 1, size_t(double(ms.size()) * 0.95))];
    f.worst = ms.back();
    return f;
}

struct HordeRun {
    Figures wall, cpu, agents;
    NavMeshService::DetailCounts detail;
    int attacking = 0;
    int withinTen = 0;
    double hitPointsLost = 0;
    double meanDistance = 0;
};

// `rationed` off: every agent at full detail, as a crowd of any size was before.
HordeRun RunHorde(int zombies, int frames, bool rationed) {
    const auto data = std::filesystem::temp_directory_path() / "nf_enemies_bench";
    std::filesystem::remove_all(data);
    HordeRun out;
    {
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
        if (!rationed) nav.detail.fullDetailUpTo = 1 << 30;
        if (!nav.Build(g)) {
            std::fprintf(stderr, "navigation mesh did not build\n");
            std::exit(1);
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
            std::exit(1);
        }
        // An even spread (golden angle) over a ring of 14 to 36 units round the yard's middle.
        for (int k = 0; k < zombies; ++k) {
            const float a = float(k) * 2.399963f;
            const float r = 14 + 22 * std::sqrt(float(k) / float(zombies));
            Instantiate(w, *zombie, {r * std::cos(a), 0, r * std::sin(a)}, kIdentity);
        }

        auto step = [&](int f) {
            // The player runs a 10-unit circle at about 5 units per second.
            const float t = float(f) / 60.0f;
            player.SetPosition({10 * std::cos(t * 0.5f), 1.05f, 10 * std::sin(t * 0.5f)});
            app.Frame(1.0f / 60.0f);
        };
        for (int f = 0; f < kWarmFrames; ++f)
            step(f); // starts, first paths, the crowd filling in

        std::vector<double> wall, cpu, agents;
        wall.reserve(size_t(frames));
        cpu.reserve(size_t(frames));
        for (int f = 0; f < frames; ++f) {
            const auto t0 = std::chrono::steady_clock::now();
            const double c0 = ThreadMs();
            step(kWarmFrames + f);
            cpu.push_back(ThreadMs() - c0);
            agents.push_back(nav.LastAgentStepMs());
            wall.push_back(
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
        }
        out.wall = Summarise(wall);
        out.cpu = Summarise(cpu);
        out.agents = Summarise(agents);
        out.detail = nav.LastDetailCounts();
        const auto all = w.FindObjectsOfType<ZombiesAi>();
        for (auto* z : all) {
            const float d = Distance(z->object().Position(), player.Position());
            out.attacking += d <= ZombiesAi::kAttackReach;
            out.withinTen += d <= 10;
            out.meanDistance += d / double(all.size());
        }
        out.hitPointsLost = 1e6 - double(health.hitPoints);
    }
    std::filesystem::remove_all(data);
    return out;
}

} // namespace

// enemies_chase_bench [frames [zombies]]: with a zombie count, only that horde, rationed (for a
// profiler).
int main(int argc, char** argv) {
    const int frames = argc > 1 ? std::max(60, std::atoi(argv[1])) : 1200;
    if (argc > 2) {
        RegisterAllTypes();
        AudioService::SetDefaults({AudioBackend::Null, "", false});
        const HordeRun r = RunHorde(std::max(1, std::atoi(argv[2])), frames, true);
        std::printf("cpu median %.3f ms, 95th %.3f ms; agent step median %.3f ms\n", r.cpu.median, r.cpu.p95,
                    r.agents.median);
        return 0;
    }
    RegisterAllTypes();
    AudioService::SetDefaults({AudioBackend::Null, "", false});
#ifdef NDEBUG
    const char* build = "optimised";
#else
    const char* build = "UNOPTIMISED (numbers mean little)";
#endif
    std::printf("zombie hordes chasing, %d frames of 1/60 s after %d warm-up, %s build\n", frames,
                kWarmFrames, build);
    std::printf(
        "whole game step per frame in ms; ratio = 95th percentile / 8.333 ms budget (120 fps);\n"
        "  cpu = this thread's processor time, wall = steady clock, agents = the agent step (wall)\n");
    std::printf("%-8s %-9s %-6s %-8s %-8s %-8s %-8s %-6s\n", "zombies", "detail", "clock", "mean", "median",
                "95th", "worst", "ratio");
    for (int zombies : {200, 1000}) {
        HordeRun runs[2];
        for (int k = 0; k < 2; ++k) {
            const bool rationed = k == 1;
            const HordeRun& r = runs[k] = RunHorde(zombies, frames, rationed);
            for (const auto& [name, f] :
                 {std::pair{"cpu", r.cpu}, std::pair{"wall", r.wall}, std::pair{"agents", r.agents}})
                std::printf("%-8d %-9s %-6s %-8.3f %-8.3f %-8.3f %-8.3f %.3f\n", zombies,
                            rationed ? "rationed" : "full", name, f.mean, f.median, f.p95, f.worst,
                            f.p95 / kBudgetMs);
            std::printf(
                "         at the end: %d within reach, %d within 10 units, mean distance %.1f; agents at "
                "full/mid/far detail %d/%d/%d; player hit points lost %.0f\n",
                r.attacking, r.withinTen, r.meanDistance, r.detail.full, r.detail.mid, r.detail.far,
                r.hitPointsLost);
        }
        std::printf("  %d zombies: rationed / full detail, cpu 95th %.2f, agent step 95th %.2f\n", zombies,
                    runs[1].cpu.p95 / runs[0].cpu.p95, runs[1].agents.p95 / runs[0].agents.p95);
    }
    return 0;
}
