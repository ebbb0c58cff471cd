#include "apps/nightfront/Runner.h"

#include "apps/nightfront/LogFile.h"
#include "engine/app/Application.h"
#include "engine/app/SettingsStore.h"
#include "engine/app/WindowHost.h"

#include <cstdio>

namespace nf {

int RunWindowed(const RunOptions& o) {
    // The player's terminal is no place for debug lines: they go to a log file in the data folder,
    // with whatever the libraries write to stderr (the sound system's complaints about a missing
    // device), and the terminal keeps the errors and the file's name. --verbose prints it all.
    LogFile file;
    if (!o.verbose) {
        const std::filesystem::path dir =
            o.dataDir.empty() ? SettingsStore::DefaultDataDir() : std::filesystem::path(o.dataDir);
        file.Open(dir / kLogFileName);
    }
    Log::Sink sink = [](Log::Kind kind, std::string_view text) {
        PrintLogLine(kind == Log::Kind::Error, text);
    };
    if (file.IsOpen()) {
        std::fprintf(stderr, "nightfront: log in %s\n", file.Path().string().c_str());
        file.CaptureStderr();
        sink = [&file](Log::Kind kind, std::string_view text) { file.Write(kind == Log::Kind::Error, text); };
    }
    Application app(ConfigFor(o, std::move(sink)));
    PrepareRun(app, o);

    WindowHostOptions host;
    host.screenshot = o.screenshot;
    host.width = o.windowWidth;
    host.height = o.windowHeight;
    host.fullscreen = o.fullscreen;
    host.renderScale = o.renderScale;
    host.adaptiveScale = o.adaptiveScale;
    host.quality = o.quality;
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
