// Frames per second of the demo scene with 2,000 boxes, and draw calls per frame, for a few
// material counts: draw calls should follow materials, not boxes. Needs a display
// (xvfb-run -a -s "-screen 0 1280x720x24" render_bench); prints why when there is none.
#include "engine/render/Demo.h"
#include "engine/render/Register.h"
#include "engine/render/RenderService.h"
#include "engine/render/Window.h"
#include "engine/scene/AssetCache.h"
#include "engine/scene/World.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>

// The GL driver and display libraries keep allocations past exit that are not ours.
extern "C" const char* __asan_default_options() {
    return "detect_leaks=0";
}

int main(int argc, char** argv) {
    using namespace nf;
    const int boxes = argc > 1 ? std::atoi(argv[1]) : 2000;
    const int frames = argc > 2 ? std::atoi(argv[2]) : 120;
    Window window;
    WindowOptions opt;
    opt.hidden = true;
    opt.vsync = false;
    if (!window.Open("render bench", 1280, 720, opt)) {
        std::printf("render_bench: no display (%s)\n", window.Error().c_str());
        return 0;
    }
    RegisterRenderTypes();
    SetContentRoot(NF_CONTENT_DIR);
    std::printf("%d boxes, %d frames at %dx%d\n", boxes, frames, window.Width(), window.Height());
    std::printf("%10s %10s %12s %10s %10s\n", "materials", "fps", "draw calls", "drawn", "culled");
    double firstFps = 0;
    for (int materials : {1, 4, 16, 2000}) {
        World world;
        world.screen() = {window.Width(), window.Height()};
        DemoOptions o;
        o.extraBoxes = boxes;
        o.boxMaterials = materials;
        BuildDemoScene(world, o);
        for (int i = 0; i < 5; ++i) {
            world.Frame(1.0f / 60);
            window.Swap();
        }
        auto t0 = std::chrono::steady_clock::now();
        for (int i = 0; i < frames; ++i) {
            world.Frame(1.0f / 60);
            window.Swap();
        }
        const double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        const double fps = frames / secs;
        if (firstFps == 0) firstFps = fps;
        const RenderStats& s = world.service<RenderService>()->Stats();
        std::printf("%10d %10.1f %12d %10d %10d   (fps ratio to 1 material: %.2f)\n", materials, fps,
                    s.drawCalls, s.renderersDrawn, s.renderersCulled, fps / firstFps);
    }
    return 0;
}
