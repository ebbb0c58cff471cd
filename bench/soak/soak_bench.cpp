// Soak: headless play of every mission in turn by the bot, the menu scene loaded between, for
// the minutes given (default 10). After each mission it prints the resident memory and the
// objects and components alive in the menu; at the end the first and last of each, so a leak
// shows as growth. Usage: soak_bench [MINUTES]

#include "apps/nightfront/Bot.h"
#include "engine/app/Application.h"
#include "engine/audio/AudioService.h"
#include "game/RegisterGame.h"
#include "game/flow/LevelManager.h"

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>

namespace {

// The second field of statm is the resident set in pages, so it is scaled by the page size in KiB:
// 2500 pages of 4096 bytes give 2500 * 4 = 10000. If the file cannot be read, the result is 0.
long ResidentKiB() {
    std::ifstream in("/proc/self/statm");
    long pages = 0, resident = 0;
    in >> pages >> resident;
    return resident * (::sysconf(_SC_PAGESIZE) / 1024);
}

struct Sample {
    long rss = 0;
    int objects = 0;
    size_t components = 0;
};

Sample Measure(nf::World& world) {
    Sample s;
    s.rss = ResidentKiB();
    world.ForEachObject([&](const nf::SceneObject&) { ++s.objects; });
    s.components = world.AllComponents().size();
    return s;
}

} // namespace

int main(int argc, char** argv) {
    const double minutes = argc > 1 ? std::atof(argv[1]) : 10.0;
    nf::RegisterAllTypes();
    nf::AudioService::SetDefaults({nf::AudioBackend::Null, "", false});
    // The process id in the name gives each running process a data directory of its own.
    const auto data = std::filesystem::temp_directory_path() / ("nf-soak-" + std::to_string(::getpid()));
    nf::AppConfig config;
    config.contentRoot = NF_CONTENT_DIR;
    config.dataDir = data;
    config.captureLog = false;
    nf::Application app(config);
    constexpr int kMenu = 0, kMissions = 2;
    constexpr float kDt = 1.0f / 60;

    // This first load only serves to count the missions. A scene without a LevelManager leaves the
    // count at 0 and ends the program here, which also keeps the modulo below from dividing by
    // zero.
    app.scenes().LoadSceneNow(kMissions);
    int missions = 0;
    if (auto* levels = app.world().FindObjectOfType<nf::LevelManager>())
        missions = int(levels->missions.size());
    if (missions == 0) {
        std::fprintf(stderr, "soak: no missions found\n");
        return 1;
    }

    const auto start = std::chrono::steady_clock::now();
    auto elapsed = [&] {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    };
    Sample first, last;
    long peak = 0;
    int runs = 0, completed = 0;
    long frames = 0;
    std::printf("run mission complete frames rss_kib objects components\n");
    // The clock is checked only between runs, so a mission begun just before the limit is still
    // played out and the total may exceed the minutes asked for.
    while (elapsed() < minutes * 60) {
        // Missions repeat in order: with 3 missions, run 4 plays mission 1.
        const int m = runs % missions;
        // Both settings are written before the load, so the scene starts with the new values in
        // place.
        app.settings().SetInt("SelectedLevel", m);
        app.settings().SetInt("LevelReached", m);
        app.scenes().LoadSceneNow(kMissions);
        int f = 0;
        {
            // The inner scope destroys the bot before the menu is loaded, so it cannot count
            // towards the sample. The limit of 240 * 60 = 14400 frames is 240 s of game time at
            // 1/60 s each and stops a bot that gets stuck.
            nf::Bot bot(app);
            for (; f < 240 * 60 && !bot.MissionComplete(); ++f)
                app.Frame(kDt);
            completed += bot.MissionComplete();
        }
        frames += f;
        app.scenes().LoadSceneNow(kMenu);
        // Half a second of menu time passes before measuring.
        for (int i = 0; i < 30; ++i)
            app.Frame(kDt);
        const Sample s = Measure(app.world());
        // The baseline is taken after the first mission, not before it, so memory that one mission
        // leaves loaded for good does not count as growth.
        if (runs == 0) first = s;
        last = s;
        peak = std::max(peak, s.rss);
        std::printf("%d %d %d %d %ld %d %zu\n", runs, m, int(f < 240 * 60), f, s.rss, s.objects,
                    s.components);
        std::fflush(stdout);
        ++runs;
    }
    std::printf("soak: %.1f min, %d runs (%d completed), %ld frames; rss %ld -> %ld KiB (peak %ld); "
                "menu objects %d -> %d, components %zu -> %zu\n",
                elapsed() / 60, runs, completed, frames, first.rss, last.rss, peak, first.objects,
                last.objects, first.components, last.components);
    std::error_code ec;
    std::filesystem::remove_all(data, ec);
    return 0;
}
