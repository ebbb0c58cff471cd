#include "apps/nightfront/Runner.h"

#include "engine/app/Application.h"
#include "engine/app/WindowHost.h"
#include "engine/input/InputTimeline.h"

#include <cstdio>

namespace nf {

int RunWindowed(const RunOptions& o) {
    AppConfig config;
    config.contentRoot = ContentDirFor(o);
    config.dataDir = o.dataDir;
    config.seed = o.seed;
    config.captureLog = false;
    config.logSink = [](Log::Kind kind, std::string_view text) {
        PrintLogLine(kind == Log::Kind::Error, text);
    };
    Application app(std::move(config));
    for (const auto& [key, value] : o.sets)
        app.settings().SetInt(key, value);
    if (!o.input.empty()) app.inputService().SetTimeline(InputTimeline::Load(o.input, app.world().log()));
    if (!o.sceneFile.empty())
        app.scenes().LoadSceneFileNow(o.sceneFile);
    else
        app.scenes().LoadSceneNow(o.scene);

    WindowHostOptions host;
    host.screenshot = o.screenshot;
    host.width = o.windowWidth;
    host.height = o.windowHeight;
    host.fullscreen = o.fullscreen;
    // A screenshot needs a fixed length; play runs until the window closes.
    host.frames = o.screenshot.empty() ? -1 : o.FrameCount();
    std::string openError;
    host.openError = &openError;
    const int code = RunWindowHost(app, host);
    if (!openError.empty())
        std::fprintf(stderr, "nightfront: no window could be opened (%s); --headless runs without one\n",
                     openError.c_str());
    app.world().Clear();
    std::fflush(stdout);
    return code;
}

} // namespace nf
