/*
 * Loads a whole content folder as a game run would, without stepping a frame, and turns the errors
 * met on the way into a count and an exit code. The build list comes first, then scenes, templates
 * and animation files, each with an Application of its own. Their log sinks share one error count
 * and one set of texts already seen, so an error that several of them log counts once. Files are
 * gathered by extension beforehand, and those that resolve outside the folder count as errors and
 * stay unread.
 */
#include "apps/nightfront/Runner.h"

#include "engine/anim/Animator.h"
#include "engine/app/Application.h"
#include "engine/assets/SceneLoader.h"
#include "engine/audio/AudioService.h"
#include "engine/scene/AssetCache.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <unistd.h>
#include <vector>

namespace nf {

namespace fs = std::filesystem;

namespace {

// The .json files under dir; a link that leads out of the content folder goes to `outside`.
std::vector<fs::path> JsonFilesUnder(const fs::path& dir, const fs::path& root,
                                     std::vector<fs::path>& outside) {
    std::vector<fs::path> out;
    std::error_code ec;
    // A missing folder gives an empty list, so content without templates, say, is no error.
    if (!fs::is_directory(dir, ec)) return out;
    // The root is resolved too: if it were itself reached through a link, every resolved file
    // would otherwise seem to lie outside it.
    const fs::path canonicalRoot = fs::weakly_canonical(root, ec);
    for (fs::recursive_directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        if (!it->is_regular_file(ec) || it->path().extension() != ".json") continue;
        const fs::path real = fs::weakly_canonical(it->path(), ec);
        // With the root at /c, a file resolving to /c/scenes/a.json gives scenes/a.json, while one
        // at /d/a.json gives ../d/a.json and is caught by its first part.
        const fs::path rel = real.lexically_relative(canonicalRoot);
        if (ec || rel.empty() || *rel.begin() == "..")
            outside.push_back(it->path());
        else
            out.push_back(it->path());
    }
    // Directory order is unspecified; sorting keeps the order of checks and messages the same from
    // run to run.
    std::sort(out.begin(), out.end());
    return out;
}

// Settings written while a scene starts must not touch the player's real store.
struct TempDir {
    fs::path path;
    TempDir() {
        std::string pattern = (fs::temp_directory_path() / "nightfront-check-XXXXXX").string();
        // mkdtemp fills in the X's in place. On failure path stays empty, which the destructor and
        // the caller both test for.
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
    // Declared ahead of the applications, so the folder is removed only after the last of them is
    // gone.
    TempDir data;
    int errors = 0;
    int files = 0;
    // Every application reads the build list again; each distinct error is told once.
    std::set<std::string> told;
    auto fresh = [&](const fs::path&) {
        AppConfig config;
        config.contentRoot = root;
        config.dataDir = data.path.empty() ? fs::temp_directory_path() : data.path;
        config.captureLog = false;
        // The sink holds references to the count and the set, so both must outlive each
        // application made here.
        config.logSink = [&errors, &told](Log::Kind kind, std::string_view text) {
            if (kind != Log::Kind::Error || !told.emplace(text).second) return;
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
            // The message goes through the application's log rather than straight to the count, so
            // it passes the same duplicate test as the loader's own errors.
            if (!entry.empty() && !fs::is_regular_file(root / entry, ec)) {
                app->world().log().Error(buildList.string() + ": scenes[" + std::to_string(i) +
                                         "]: " + entry + ": file not found");
            }
        }
    }

    std::vector<fs::path> outside;
    auto scenes = JsonFilesUnder(root / "scenes", root, outside);
    auto templates = JsonFilesUnder(root / "templates", root, outside);
    auto clips = JsonFilesUnder(root / "anim", root, outside);
    for (const fs::path& file : outside) {
        ++errors;
        PrintLogLine(true, file.string() + ": leads out of the content folder; not read");
    }
    for (const fs::path& file : scenes) {
        // The build list has been counted already. equivalent compares the files themselves, so a
        // different spelling of the path makes no difference.
        if (fs::equivalent(file, buildList, ec)) continue;
        ++files;
        auto app = fresh(file);
        // Emptied before each file, so that it is checked on its own and not against assets left
        // over from the one before.
        ClearAssetCache();
        LoadSceneFile(app->world(), file);
    }
    for (const fs::path& file : templates) {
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
    // Clips and controllers on their own too, so one no scene uses yet is still read.
    for (const fs::path& file : clips) {
        ++files;
        auto app = fresh(file);
        ClearAssetCache();
        std::string why;
        // extension() is .json for both kinds, so the longer suffix decides: door.controller.json
        // is read as a controller, door.json as a clip.
        const bool controller = file.filename().string().ends_with(".controller.json");
        const bool ok = controller ? LoadAnimatorControllerFile(file.string(), why) != nullptr
                                   : LoadAnimationClipFile(file.string(), why) != nullptr;
        if (!ok) app->world().log().Error(why);
    }
    ClearAssetCache();
    std::printf("checked %d files, %d error%s\n", files, errors, errors == 1 ? "" : "s");
    std::fflush(stdout);
    return errors ? 1 : 0;
}

} // namespace nf
