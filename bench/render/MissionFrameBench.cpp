// The pixel cost of a mission frame at a phone's 2400 x 1080, drawn the old way (sky first under
// everything, opaque batches in scene order) and the new way (opaque front to back, then the sky
// only where nothing was drawn), and at render scale 0.5 against 1.0. All draw the same world
// state; the two orders must give the same picture. With a folder as the third argument the
// pictures at scale 1.0 and 0.5 are written there.
// Needs a display (xvfb-run -a -s "-screen 0 2400x1080x24" mission_frame_bench [mission] [frames] [dir]).
#include "engine/app/Application.h"
#include "engine/app/SceneManager.h"
#include "engine/audio/AudioService.h"
#include "engine/render/RenderService.h"
#include "engine/render/Window.h"
#include "game/RegisterGame.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

extern "C" const char* __asan_default_options() {
    return "detect_leaks=0";
}

int main(int argc, char** argv) {
    using namespace nf;
    const int mission = argc > 1 ? std::atoi(argv[1]) : 0;
    const int frames = argc > 2 ? std::atoi(argv[2]) : 40;
    // One software-rasteriser thread, as the pixel budget of a phone's GPU is what this measures;
    // set LP_NUM_THREADS to choose otherwise.
    ::setenv("LP_NUM_THREADS", "1", 0);
    Window window;
    WindowOptions opt;
    opt.hidden = true;
    opt.vsync = false;
    if (!window.Open("mission frame bench", 2400, 1080, opt)) {
        std::printf("mission_frame_bench: no display (%s)\n", window.Error().c_str());
        return 0;
    }
    RegisterAllTypes();
    AudioService::SetDefaults({AudioBackend::Null, "", false});
    const auto data = std::filesystem::temp_directory_path() / "nf_mission_frame_bench";
    std::filesystem::remove_all(data);
    AppConfig config;
    config.contentRoot = NF_CONTENT_DIR;
    config.dataDir = data;
    config.captureLog = false;
    Application app(config);
    app.settings().SetInt("SelectedLevel", mission);
    World& world = app.world();
    world.screen() = Screen::ForWindow(window.Width(), window.Height(), 1);
    if (!app.scenes().LoadSceneNow(2)) {
        std::printf("mission_frame_bench: the mission scene did not load\n");
        return 1;
    }
    for (int i = 0; i < 30; ++i)
        app.Frame(1.0f / 60);
    RenderService& render = world.GetOrAddService<RenderService>();

    struct Mode {
        const char* name;
        bool skyLast, frontToBack;
        float scale;
        double ms = 0;
        std::vector<uint8_t> pixels;
    };
    Mode modes[] = {{"sky first, scene order", false, false, 1.0f},
                    {"front to back, sky last", true, true, 1.0f},
                    {"render scale 0.5", true, true, 0.5f}};
    // Alternate the modes so both see the same machine state; the world does not step.
    for (int round = 0; round < 2; ++round) {
        for (Mode& m : modes) {
            render.skyLast = m.skyLast;
            render.opaqueFrontToBack = m.frontToBack;
            render.renderScale = m.scale;
            render.Render();
            int w = 0, h = 0;
            render.ReadPixels(m.pixels, w, h);
            const auto t0 = std::chrono::steady_clock::now();
            for (int i = 0; i < frames; ++i)
                render.Render();
            render.ReadPixels(m.pixels, w, h); // waits for the last frame
            const double ms =
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
            if (round == 1) m.ms = ms / frames;
        }
    }
    size_t differing = 0;
    for (size_t i = 0; i < modes[0].pixels.size() && i < modes[1].pixels.size(); ++i)
        differing += modes[0].pixels[i] != modes[1].pixels[i];
    const RenderStats& s = render.Stats();
    std::printf("mission %d at %dx%d, %d draw calls, %d frames per mode\n", mission, window.Width(),
                window.Height(), s.drawCalls, frames);
    for (const Mode& m : modes)
        std::printf("  %-26s %8.2f ms per frame\n", m.name, m.ms);
    std::printf("sky last against sky first: ratio %.2fx (goal <= 1.0), %zu of %zu bytes differ (goal 0)\n",
                modes[1].ms / modes[0].ms, differing, modes[0].pixels.size());
    std::printf("render scale 0.5 against 1.0: %.2fx cheaper (goal >= 2.5x)\n", modes[1].ms / modes[2].ms);
    if (argc > 3) {
        for (const char* name : {"scale_1.0.png", "scale_0.5.png"}) {
            render.renderScale = name[6] == '1' ? 1.0f : 0.5f;
            render.Render();
            const std::string path = std::string(argv[3]) + "/" + name;
            std::string why;
            if (!render.SaveScreenshot(path, &why)) std::printf("%s: %s\n", path.c_str(), why.c_str());
        }
    }
    app.world().Clear();
    std::filesystem::remove_all(data);
    return 0;
}
