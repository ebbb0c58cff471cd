#include "apps/nightfront/Runner.h"

#include "engine/app/Application.h"
#include "engine/assets/SceneLoader.h"
#include "engine/audio/AudioService.h"
#include "engine/scene/AssetCache.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

namespace nf {

namespace fs = std::filesystem;

namespace {

std::vector<fs::path> JsonFilesUnder(const fs::path& dir) {
    std::vector<fs::path> out;
    std::error_code ec;
    if (!fs::is_directory(dir, ec)) return out;
    for (fs::recursive_directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec))
        if (it->is_regular_file(ec) && it->path().extension() == ".json") out.push_back(it->path());
    std::sort(out.begin(), out.end());
    return out;
}

// Settings written while a scene starts must not touch the player's real store.
struct TempDir {
    fs::path path;
    TempDir() {
        std::string pattern = (fs::temp_directory_path() / "nightfront-check-XXXXXX").string();
        if (::mkdtemp(pattern.data())) path = pattern;
    }
    ~TempDir() {
        std::error_code ec;
        if (!path.empty()) fs::remove_all(path, ec);
    }
};

} // namespace

int RunCheckContent(const RunOptions& o) {
    AudioService::SetDefaults({AudioBackend::Null, "", false}); // checking plays nothing
    const fs::path root = ContentDirFor(o);
    std::error_code ec;
    if (!fs::is_directory(root, ec)) {
        PrintLogLine(true, "content folder " + root.string() + " not found");
        std::printf("checked 0 files, 1 error\n");
        return 1;
    }
    TempDir data;
    int errors = 0;
    int files = 0;
    auto fresh = [&](const fs::path&) {
        AppConfig config;
        config.contentRoot = root;
        config.dataDir = data.path.empty() ? fs::temp_directory_path() : data.path;
        config.captureLog = false;
        config.logSink = [&errors](Log::Kind kind, std::string_view text) {
            if (kind != Log::Kind::Error) return;
            ++errors;
            PrintLogLine(true, text);
        };
        return std::make_unique<Application>(std::move(config));
    };

    const fs::path buildList = root / SceneManager::kBuildListFile;
    {
        auto app = fresh(buildList);
        if (fs::exists(buildList, ec)) {
            ++files;
            app->scenes().LoadBuildList();
        }
        // Every scene the game can load by index must be there.
        for (int i = 0; i < app->scenes().SceneCount(); ++i) {
            const std::string& entry = app->scenes().BuildList()[size_t(i)];
            if (!entry.empty() && !fs::is_regular_file(root / entry, ec)) {
                app->world().log().Error(buildList.string() + ": scenes[" + std::to_string(i) +
                                         "]: " + entry + ": file not found");
            }
        }
    }

    for (const fs::path& file : JsonFilesUnder(root / "scenes")) {
        if (fs::equivalent(file, buildList, ec)) continue;
        ++files;
        auto app = fresh(file);
        ClearAssetCache();
        LoadSceneFile(app->world(), file);
    }
    for (const fs::path& file : JsonFilesUnder(root / "templates")) {
        ++files;
        auto app = fresh(file);
        ClearAssetCache();
        std::string why;
        auto tmpl = LoadTemplate(file, why);
        if (!tmpl) {
            app->world().log().Error(file.string() + ": " + (why.empty() ? "could not be loaded" : why));
            continue;
        }
        // Building an instance is what resolves its components, fields and references.
        Instantiate(app->world(), *tmpl, Vec3(0), kIdentity);
    }
    ClearAssetCache();
    std::printf("checked %d files, %d error%s\n", files, errors, errors == 1 ? "" : "s");
    std::fflush(stdout);
    return errors ? 1 : 0;
}

} // namespace nf
