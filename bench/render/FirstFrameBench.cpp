// The first frame of a mission after the loading screen, against the median frame that follows,
// with the load stages (navigation mesh, shaders and materials) and without them, each in a
// process of its own so that neither finds the other's compiled shaders. A frame is the whole
// windowed frame: game step, drawing, presenting, and the wait for the GPU.
// Needs a display: xvfb-run -a -s "-screen 0 1280x720x24" first_frame_bench [mission] [width height]
#include "engine/app/Application.h"
#include "engine/app/SceneManager.h"
#include "engine/assets/SceneLoader.h"
#include "engine/audio/AudioService.h"
#include "engine/nav/NavMesh.h"
#include "engine/render/Window.h"
#include "game/RegisterGame.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

// AddressSanitizer finds this hook by its plain name, hence the C linkage. Without the sanitizer
// nothing calls it.
extern "C" const char* __asan_default_options() {
    return "detect_leaks=0";
}

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kOrdinaryFrames = 120;

double Ms(Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration<double, std::milli>(b - a).count();
}

// One load of the mission scene from the menu; prints one line the parent reads.
int Child(bool stages, int mission, int width, int height) {
    using namespace nf;
    Window window;
    WindowOptions opt;
    opt.hidden = true;
    // With vsync on, a swap could wait for the display's refresh and hide the real cost of a
    // frame.
    opt.vsync = false;
    // A missing display is not a failure: the parent recognises the first word of this line,
    // prints the reason and also ends with 0.
    if (!window.Open("first frame bench", width, height, opt)) {
        std::printf("nodisplay %s\n", window.Error().c_str());
        return 0;
    }
    RegisterAllTypes();
    AudioService::SetDefaults({AudioBackend::Null, "", false});
    // The name holds both arguments, so stages on with mission 0 ends in "10". The folder is
    // emptied first, so files left by an earlier run cannot affect this one.
    const auto data = std::filesystem::temp_directory_path() /
                      ("nf_first_frame_bench_" + std::to_string(stages) + std::to_string(mission));
    std::filesystem::remove_all(data);
    AppConfig config;
    config.contentRoot = NF_CONTENT_DIR;
    config.dataDir = data;
    config.captureLog = false;
    // The results live outside the block below so that they outlast the Application. It is
    // destroyed at the end of that block, before its data folder is removed and while the window
    // is still open.
    double first = 0, worstOfFive = 0, median = 0, worstLoading = 0, navMs = 0;
    int loadingFrames = 0;
    bool prepared = false;
    double split[3] = {0, 0, 0};
    {
        Application app(config);
        World& world = app.world();
        world.screen() = Screen::ForWindow(window.Width(), window.Height(), 1);
        // Finish is inside the timed span because drawing is queued. Without the wait, GPU work
        // from one frame would be charged to a later one.
        auto frame = [&] {
            const auto t0 = Clock::now();
            app.Frame(1.0f / 60);
            window.Swap();
            window.Finish();
            return Ms(t0, Clock::now());
        };
        // Leaving here prints no result line, which the parent reports as a failed run.
        if (!app.scenes().LoadSceneNow(0)) return 1;
        for (int i = 0; i < 30; ++i)
            frame();
        if (!stages) {
            // The stages are taken out by name after the menu has loaded and before the mission
            // load starts, so only that load goes without them.
            RemoveSceneLoadStage("navigation mesh");
            RemoveSceneLoadStage("shaders and materials");
        }
        app.settings().SetInt("SelectedLevel", mission);
        auto load = app.scenes().LoadSceneAsync(2);
        // Loading advances while frames are drawn, so the loop keeps the slowest of them. A load
        // that is done at once leaves both figures at 0.
        while (!load->isDone()) {
            worstLoading = std::max(worstLoading, frame());
            ++loadingFrames;
        }
        std::vector<double> after;
        // This makes 125 frames: index 0 is the first frame, 0 to 4 give the worst of five, and 5
        // to 124 give the median.
        for (int i = 0; i < kOrdinaryFrames + 5; ++i) {
            after.push_back(frame());
            if (i == 0) {
                // Taken now: a mission may rebuild its mesh later, when a gate moves.
                if (auto* nav = world.service<NavMeshService>()) {
                    prepared = nav->LastBuild().prepared;
                    navMs = nav->LastBuild().milliseconds;
                }
                // Read after the first frame only, since later frames have times of their own. The
                // values are in seconds, so 0.004 becomes 4 ms.
                const FrameTimes& t = world.LastFrameTimes();
                split[0] = t.step * 1e3;
                split[1] = t.render * 1e3;
                split[2] = t.gui * 1e3;
            }
        }
        first = after[0];
        worstOfFive = *std::max_element(after.begin(), after.begin() + 5);
        std::vector<double> ordinary(after.begin() + 5, after.end());
        std::sort(ordinary.begin(), ordinary.end());
        // With 120 sorted values this picks index 60, the upper of the two middle ones.
        median = ordinary[ordinary.size() / 2];
    }
    std::filesystem::remove_all(data);
    // The order and number of these ten fields must match the sscanf in main, which accepts a line
    // only when all ten are read.
    std::printf("result %.3f %.3f %.3f %.3f %d %d %.3f %.3f %.3f %.3f\n", first, worstOfFive, median,
                worstLoading, loadingFrames, prepared ? 1 : 0, navMs, split[0], split[1], split[2]);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    // The program name, the flag and four values make six arguments, as in "--child 1 0 1280 720".
    if (argc > 5 && !std::strcmp(argv[1], "--child"))
        return Child(std::atoi(argv[2]) != 0, std::atoi(argv[3]), std::atoi(argv[4]), std::atoi(argv[5]));
    const int mission = argc > 1 ? std::atoi(argv[1]) : 0;
    // Width and height count only as a pair. With a width alone, both fall back to 1280 x 720.
    const int width = argc > 3 ? std::atoi(argv[2]) : 1280, height = argc > 3 ? std::atoi(argv[3]) : 720;
    std::printf("mission %d at %d x %d: the first frame after the loading screen against the median of the\n"
                "%d frames after the next four (whole frames: step, draw, present, GPU wait)\n",
                mission, width, height, kOrdinaryFrames);
    std::printf("%-16s %-9s %-10s %-9s %-7s %-14s %-8s %s\n", "load stages", "first", "worst of 5", "median",
                "ratio", "worst loading", "frames", "navigation mesh");
    // The children run one after the other, as each pipe is read to its end and closed before the
    // next starts, so they do not compete for the machine.
    for (int stages : {0, 1}) {
        const std::string cmd = std::string(argv[0]) + " --child " + std::to_string(stages) + " " +
                                std::to_string(mission) + " " + std::to_string(width) + " " +
                                std::to_string(height);
        FILE* p = ::popen(cmd.c_str(), "r");
        if (!p) return 1;
        char line[512] = {};
        double first = 0, worst = 0, median = 0, loading = 0, navMs = 0, split[3] = {0, 0, 0};
        int frames = 0, prepared = 0;
        bool got = false;
        while (std::fgets(line, sizeof line, p)) {
            if (!std::strncmp(line, "nodisplay", 9)) {
                std::printf("first_frame_bench: no display (%s)", line + 9);
                ::pclose(p);
                return 0;
            }
            // Other output may surround the result. A line that does not begin with "result" fails
            // before the first conversion and changes no value, and the |= keeps an earlier
            // success.
            got |= std::sscanf(line, "result %lf %lf %lf %lf %d %d %lf %lf %lf %lf", &first, &worst, &median,
                               &loading, &frames, &prepared, &navMs, &split[0], &split[1], &split[2]) == 10;
        }
        ::pclose(p);
        // Covers a scene that did not load as well as a child that crashed, since the exit status
        // is not looked at.
        if (!got) {
            std::printf("first_frame_bench: the run with stages %s printed no result\n",
                        stages ? "on" : "off");
            return 1;
        }
        // A first frame of 30 ms against a median of 10 ms gives 3.00. A median of 0 prints 0 in
        // place of a division.
        std::printf("%-16s %-9.2f %-10.2f %-9.2f %-7.2f %-14.2f %-8d %s (%.1f ms)\n",
                    stages ? "on" : "off (as before)", first, worst, median, median > 0 ? first / median : 0,
                    loading, frames, prepared ? "built while loading" : "built in the first frame", navMs);
        // The three parts belong to the first frame alone. If it took 12 ms with 3, 4 and 1 ms
        // listed here, the other 4 ms went to presenting and waiting.
        std::printf(
            "%-16s first frame: step %.2f ms, cameras %.2f ms, GUI %.2f ms; the rest is presenting and "
            "the GPU wait\n",
            "", split[0], split[1], split[2]);
    }
    std::printf("ratio = first / median; the goal is at most 3\n");
    return 0;
}
