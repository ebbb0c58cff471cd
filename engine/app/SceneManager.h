#pragma once
#include "engine/scene/World.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace nf {

class SceneLoadJob;

// The state of one asynchronous scene load, as the loading screen reads it.
class AsyncLoad {
public:
    // 0 up to 0.9 while loading; 1 once the new scene has taken over.
    float progress() const { return progress_; }
    bool isDone() const { return done_; }
    bool failed() const { return failed_; } // bad index, or replaced by a later request
    int sceneIndex() const { return index_; }
    // What the load does next ("reading", "building", "linking", a load stage such as
    // "navigation mesh", "starting"); empty once done.
    const std::string& stage() const { return stage_; }

private:
    friend class SceneManager;
    int index_ = -1;
    std::string stage_ = "reading";
    float progress_ = 0;
    bool done_ = false;
    bool failed_ = false;
};

// Scenes by index from the build list (content/scenes/build.json:
// {"scenes":["scenes/menu.json","scenes/range.json","scenes/missions.json"]}).
// Loads asked for during a frame happen at its very end (step 11): the old scene's objects,
// components and routines end, then the new scene loads. An asynchronous load advances one
// slice per frame, whatever the time scale, and swaps the scene in the frame it finishes.
class SceneManager : public WorldService {
public:
    static constexpr const char* kBuildListFile = "scenes/build.json";

    explicit SceneManager(World& world);
    ~SceneManager() override;
    int Order() const override {
        return 1000;
    } // the last EndFrame: everything else is done with the old scene

    // Reads the build list (relative to the content folder). A missing file keeps the list in
    // use (at first the standard three scenes); a file that is not a list is reported and keeps
    // it too. A bad entry is reported and left empty, so later indices keep their places.
    // Returns false when anything was reported.
    bool LoadBuildList(const std::filesystem::path& file = kBuildListFile);
    void SetBuildList(std::vector<std::string> scenes) { buildList_ = std::move(scenes); }
    const std::vector<std::string>& BuildList() const { return buildList_; }
    int SceneCount() const { return int(buildList_.size()); }

    // -1 before the first load and after loading a file that is not in the build list.
    int ActiveSceneIndex() const { return activeIndex_; }
    const std::filesystem::path& ActiveSceneFile() const { return activeFile_; }
    int LoadsCompleted() const { return loadsCompleted_; }

    // Deferred to the end of the frame; a bad index is one error line and nothing changes.
    void LoadScene(int index);
    std::shared_ptr<AsyncLoad> LoadSceneAsync(int index);
    bool LoadPending() const { return pendingIndex_ >= 0 || async_ != nullptr; }

    // At once, outside a frame: the start of a run. False when nothing could load.
    bool LoadSceneNow(int index);
    bool LoadSceneFileNow(const std::filesystem::path& file);

    void EndFrame() override;

private:
    bool CheckIndex(int index, const char* what);
    void CancelAsync();
    void StepAsync();

    World& world_;
    std::vector<std::string> buildList_;
    int activeIndex_ = -1;
    std::filesystem::path activeFile_;
    int pendingIndex_ = -1;
    std::shared_ptr<AsyncLoad> async_;
    std::unique_ptr<SceneLoadJob> job_;
    int loadsCompleted_ = 0;
};

} // namespace nf
