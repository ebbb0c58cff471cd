/*
 * Keeps the build list and replaces the world's scene, either in one go or as a stepped load.
 * LoadScene and LoadSceneAsync only record a request; EndFrame carries it out, so the scene is not
 * swapped while the frame still uses it. The two kinds of request displace each other, so at most
 * one is waiting at a time. An asynchronous load lives in two members: async_, the state shared
 * with the caller, and job_, which StepAsync creates on its first step and drops when the job is
 * done.
 */
#include "engine/app/SceneManager.h"

#include "engine/assets/SceneLoader.h"
#include "engine/core/JsonText.h"
#include "engine/scene/AssetCache.h"

#include <algorithm>
#include <fstream>
#include <sstream>

namespace nf {

namespace {
const std::vector<std::string>& StandardBuildList() {
    static const std::vector<std::string> list{"scenes/menu.json", "scenes/range.json",
                                               "scenes/missions.json"};
    return list;
}
constexpr std::streamoff kMaxBuildListBytes = 1 << 20;
} // namespace

SceneManager::SceneManager(World& world) : world_(world), buildList_(StandardBuildList()) {}

SceneManager::~SceneManager() = default;

// The new list is gathered in a local and replaces buildList_ only at the end. A file refused as a
// whole therefore changes nothing, while a file with some bad entries is still taken over and
// returns false.
bool SceneManager::LoadBuildList(const std::filesystem::path& file) {
    const std::filesystem::path full = file.is_absolute() ? file : ContentRoot() / file;
    const std::string name = full.string();
    std::error_code ec;
    // With the error_code overload a failed lookup does not throw; it reads as a missing file and
    // counts as success.
    if (!std::filesystem::exists(full, ec)) return true; // the list in use stands

    std::string content, readError;
    if (!ReadTextFile(full, content, readError) || content.size() > size_t(kMaxBuildListBytes)) {
        world_.log().Error(name + ": cannot be read or is too large; keeping the scene list in use");
        return false;
    }
    std::stringstream text(content);

    // Two levels at most ({"scenes":[...]}); anything deeper is refused before parsing.
    const bool tooDeep = JsonNestingDepth(text.str()) > 2;
    // With exceptions turned off, a syntax error yields a discarded value, the same mark the depth
    // check sets, so one test below covers both.
    nlohmann::json doc = tooDeep ? nlohmann::json(nlohmann::json::value_t::discarded)
                                 : nlohmann::json::parse(text.str(), nullptr, false);
    if (tooDeep || doc.is_discarded()) {
        world_.log().Error(name + ": " + (tooDeep ? "nested too deeply" : "not valid JSON") +
                           "; keeping the scene list in use");
        return false;
    }
    if (!doc.is_object() || !doc.contains("scenes") || !doc["scenes"].is_array()) {
        world_.log().Error(name +
                           ": scenes: expected an array of scene paths; keeping the scene list in use");
        return false;
    }
    std::vector<std::string> list;
    bool ok = true;
    const auto& scenes = doc["scenes"];
    for (size_t i = 0; i < scenes.size(); ++i) {
        std::string where = name + ": scenes[" + std::to_string(i) + "]: ";
        // A null is not an error here; CheckIndex refuses the empty entry when someone asks to
        // load it.
        if (scenes[i].is_null()) { // an index kept free for a scene still to come
            list.emplace_back();
            continue;
        }
        if (!scenes[i].is_string()) {
            world_.log().Error(where + "expected a scene path");
            list.emplace_back(); // keeps the later indices where the file puts them
            ok = false;
            continue;
        }
        std::string path = scenes[i].get<std::string>();
        std::filesystem::path resolved;
        std::string why;
        // Resolving is only a check: the list keeps the path as written, and LoadSceneFileNow
        // compares against that text.
        if (!ResolveContentPath(path, resolved, why)) {
            world_.log().Error(where + path + ": " + why);
            list.emplace_back();
            ok = false;
            continue;
        }
        list.push_back(std::move(path));
    }
    buildList_ = std::move(list);
    return ok;
}

// Index loads call this before touching any state, so a refused request leaves a waiting one
// alone. An empty entry counts as no scene.
bool SceneManager::CheckIndex(int index, const char* what) {
    if (index >= 0 && index < SceneCount() && !buildList_[size_t(index)].empty()) return true;
    world_.log().Error(std::string("scenes: ") + what + "(" + std::to_string(index) +
                       "): no such scene in the build list (" + std::to_string(SceneCount()) + " scenes)");
    return false;
}

void SceneManager::LoadScene(int index) {
    if (!CheckIndex(index, "LoadScene")) return;
    CancelAsync();
    pendingIndex_ = index;
}

// A refused index still returns a handle, already done and failed, so callers need no null check.
std::shared_ptr<AsyncLoad> SceneManager::LoadSceneAsync(int index) {
    auto handle = std::make_shared<AsyncLoad>();
    handle->index_ = index;
    if (!CheckIndex(index, "LoadSceneAsync")) {
        handle->done_ = true;
        handle->failed_ = true;
        return handle;
    }
    CancelAsync();
    pendingIndex_ = -1; // the later request wins
    async_ = handle;
    return handle;
}

// The caller may still hold the handle, so it is marked done and failed before being let go;
// otherwise a loading screen would wait on it forever.
void SceneManager::CancelAsync() {
    if (!async_) return;
    async_->stage_.clear();
    async_->done_ = true;
    async_->failed_ = true;
    async_.reset();
    job_.reset();
}

bool SceneManager::LoadSceneNow(int index) {
    if (!CheckIndex(index, "LoadScene")) return false;
    CancelAsync();
    pendingIndex_ = -1;
    // The old scene goes before the file is read, so the index, file and counter below move on
    // even when the load reports failure.
    world_.Clear();
    const bool ok = nf::LoadSceneFile(world_, buildList_[size_t(index)]);
    // As a load behind the loading screen would: the mesh built and the shaders warm before the
    // first frame, not in it.
    RunSceneLoadStages(world_, world_.Roots());
    activeIndex_ = index;
    activeFile_ = buildList_[size_t(index)];
    ++loadsCompleted_;
    return ok;
}

bool SceneManager::LoadSceneFileNow(const std::filesystem::path& file) {
    CancelAsync();
    pendingIndex_ = -1;
    world_.Clear();
    const bool ok = nf::LoadSceneFile(world_, file);
    RunSceneLoadStages(world_, world_.Roots());
    activeFile_ = file;
    activeIndex_ = -1;
    // Paths are compared as written, without resolving them. If the list names a file twice, the
    // last index wins.
    for (size_t i = 0; i < buildList_.size(); ++i)
        if (!buildList_[i].empty() && std::filesystem::path(buildList_[i]) == file) activeIndex_ = int(i);
    ++loadsCompleted_;
    return ok;
}

// The first call both creates the job and runs its first step.
void SceneManager::StepAsync() {
    if (!job_) {
        job_ = BeginSceneLoad(world_, buildList_[size_t(async_->index_)]);
        if (!job_) { // nothing could be parsed; the old scene stays
            world_.log().Error("scenes: LoadSceneAsync(" + std::to_string(async_->index_) +
                               "): " + buildList_[size_t(async_->index_)] + " could not be loaded");
            CancelAsync();
            return;
        }
    }
    // Progress that was reported stays reported, whatever the job says.
    if (!job_->Done()) job_->Step();
    if (job_->Done()) {
        // Moving the handle out empties async_, so LoadPending turns false in this same frame.
        auto done = std::move(async_);
        done->failed_ = job_->Failed(); // a file that would not parse leaves the old scene in place
        if (!done->failed_) {
            activeIndex_ = done->index_;
            activeFile_ = buildList_[size_t(done->index_)];
            ++loadsCompleted_;
        }
        job_.reset();
        // A failed job also ends at 1; failed() tells the two outcomes apart.
        done->progress_ = 1;
        done->done_ = true;
        done->stage_.clear();
        return;
    }
    // Never runs backwards and stops short of 1 until the swap: after 0.5, a job reporting 0.3
    // still shows 0.5, and one reporting 0.97 shows 0.9.
    async_->progress_ = std::clamp(std::max(async_->progress_, job_->Progress()), 0.0f, 0.9f);
    async_->stage_ = job_->StageName();
}

void SceneManager::EndFrame() {
    if (pendingIndex_ >= 0) {
        const int index = pendingIndex_;
        // Cleared before loading, so the request runs once even if LoadSceneNow refuses the index
        // because the list changed since.
        pendingIndex_ = -1;
        LoadSceneNow(index);
        return;
    }
    if (async_) StepAsync();
}

} // namespace nf
