#include "apps/nightfront/Runner.h"

#include "engine/input/InputTimeline.h"

namespace nf {

AppConfig ConfigFor(const RunOptions& o, Log::Sink sink) {
    AppConfig config;
    config.contentRoot = ContentDirFor(o);
    config.dataDir = o.dataDir;
    config.seed = o.seed;
    config.captureLog = false; // a long run would keep every line
    config.logSink = std::move(sink);
    return config;
}

void PrepareRun(Application& app, const RunOptions& o) {
    // Settings first: the scene's components read them while it loads and starts.
    for (const auto& [key, value] : o.sets)
        app.settings().SetInt(key, value);
    if (!o.input.empty()) app.inputService().SetTimeline(InputTimeline::Load(o.input, app.world().log()));
    if (!o.sceneFile.empty()) {
        std::filesystem::path file = o.sceneFile;
        std::error_code ec;
        // A path the caller's folder holds wins over one inside the content folder.
        if (file.is_relative() && std::filesystem::exists(file, ec)) file = std::filesystem::absolute(file);
        app.scenes().LoadSceneFileNow(file);
    } else {
        app.scenes().LoadSceneNow(o.scene);
    }
}

} // namespace nf
