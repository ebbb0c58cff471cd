// The pixel cost of a mission frame at a phone's 2400 x 1080, drawn the old way (sky first under
// everything, opaque batches in scene order) and the new way (opaque front to back, then the sky
// only where nothing was drawn), and at render scale 0.5 against 1.0. All draw the same world
// state; the two orders must give the same picture. Then the quality presets against the frame
// as it was before the lighting (flat ambient, no shadows, bloom, tone map or sky detail), and
// high and medium against low. With a folder as the third argument the pictures at scale 1.0
// and 0.5 and at each preset are written there.
// Needs a display (xvfb-run -a -s "-screen 0 2400x1080x24" mission_frame_bench [mission] [frames] [dir]
// [rounds]).
#include "engine/app/Application.h"
#include "engine/app/SceneManager.h"
#include "engine/audio/AudioService.h"
#include "engine/render/RenderService.h"
#include "engine/render/Window.h"
#include "game/RegisterGame.h"

#include <algorithm>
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

    // The frame before the lighting work, at the old default (fog, every particle) and with what
    // the low preset also turns off (fog, half the particles).
    RenderQuality before;
    before.linearLighting = before.hemisphereAmbient = before.bloom = before.skyDetail = false;
    before.shadowMapSize = 0;
    RenderQuality beforeLow = before;
    beforeLow.fog = false;
    beforeLow.particles = 0.5f;
    const RenderQuality high = RenderQuality::ForPreset(QualityPreset::High);

    struct Mode {
        const char* name;
        bool skyLast, frontToBack;
        float scale;
        RenderQuality quality;
        double ms = 0;
        std::vector<uint8_t> pixels;
    };
    Mode modes[] = {{"sky first, scene order", false, false, 1.0f, before},
                    {"front to back, sky last", true, true, 1.0f, before},
                    {"render scale 0.5", true, true, 0.5f, before},
                    {"before, low's fog/particles", true, true, 1.0f, beforeLow},
                    {"preset low", true, true, 1.0f, RenderQuality::ForPreset(QualityPreset::Low)},
                    {"preset medium", true, true, 1.0f, RenderQuality::ForPreset(QualityPreset::Medium)},
                    {"preset high", true, true, 1.0f, high}};
    // Alternate the modes so all see the same machine state; the world does not step. The first
    // round warms up; of the others each mode keeps its best, as other work on the machine only
    // ever adds time.
    const int rounds = argc > 4 ? std::max(2, std::atoi(argv[4])) : 4;
    for (int round = 0; round < rounds; ++round) {
        for (Mode& m : modes) {
            render.skyLast = m.skyLast;
            render.opaqueFrontToBack = m.frontToBack;
            render.renderScale = m.scale;
            render.quality = m.quality;
            render.Render();
            int w = 0, h = 0;
            render.ReadPixels(m.pixels, w, h);
            const auto t0 = std::chrono::steady_clock::now();
            for (int i = 0; i < frames; ++i)
                render.Render();
            render.ReadPixels(m.pixels, w, h); // waits for the last frame
            const double ms =
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
            if (round == 1 || (round > 1 && ms / frames < m.ms)) m.ms = ms / frames;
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
    std::printf("preset low against the frame before: %.2fx (goal <= 1.1x); against the old default %.2fx\n",
                modes[4].ms / modes[3].ms, modes[4].ms / modes[1].ms);
    std::printf("preset high against low: %.2fx, medium against low: %.2fx\n", modes[6].ms / modes[4].ms,
                modes[5].ms / modes[4].ms);
    if (argc > 3) {
        for (const char* name :
             {"scale_1.0.png", "scale_0.5.png", "before.png", "low.png", "medium.png", "high.png"}) {
            const std::string n = name;
            render.renderScale = n == "scale_0.5.png" ? 0.5f : 1.0f;
            render.quality = n == "before.png"   ? before
                             : n == "low.png"    ? RenderQuality::ForPreset(QualityPreset::Low)
                             : n == "medium.png" ? RenderQuality::ForPreset(QualityPreset::Medium)
                                                 : high;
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
