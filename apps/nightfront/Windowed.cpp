#include "apps/nightfront/Runner.h"

#include "apps/nightfront/LogFile.h"
#include "engine/app/Application.h"
#include "engine/app/SettingsStore.h"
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
    // The player's terminal is no place for debug lines: they go to a log file in the data folder,
    // with whatever the libraries write to stderr (the sound system's complaints about a missing
    // device), and the terminal keeps the errors and the file's name. --verbose prints it all.
    LogFile file;
    if (!o.verbose) {
        const std::filesystem::path dir =
            o.dataDir.empty() ? SettingsStore::DefaultDataDir() : std::filesystem::path(o.dataDir);
        file.Open(dir / kLogFileName);
    }
    if (file.IsOpen()) {
        std::fprintf(stderr, "nightfront: log in %s\n", file.Path().string().c_str());
        file.CaptureStderr();
        config.logSink = [&file](Log::Kind kind, std::string_view text) {
            file.Write(kind == Log::Kind::Error, text);
        };
    } else {
        config.logSink = [](Log::Kind kind, std::string_view text) {
            PrintLogLine(kind == Log::Kind::Error, text);
        };
    }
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
    host.renderScale = o.renderScale;
    host.adaptiveScale = o.adaptiveScale;
    // A screenshot needs a fixed length; play runs until the window closes.
    host.frames = o.screenshot.empty() ? -1 : o.FrameCount();
    std::string openError;
    host.openError = &openError;
    const int code = RunWindowHost(app, host);
    app.world().Clear();
    std::fflush(stdout);
    file.Close(); // the terminal's stderr is back
    if (!openError.empty())
        std::fprintf(stderr, "nightfront: no window could be opened (%s); --headless runs without one\n",
                     openError.c_str());
    return code;
}

} // namespace nf
