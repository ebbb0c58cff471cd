/*
 * Drives the application through whole frames and checks how scenes are swapped, how build lists
 * are read, when input arrives and where settings are kept. The fixture writes a small content
 * folder and builds an application on it; each test then loads a scene, often adds a probe
 * component, and steps frames by hand. Probes report through shared pointers, because a scene swap
 * destroys the component while the test still needs its results. A request made with LoadScene
 * takes effect only at the end of a frame, so those tests step one before looking.
 */
#include "engine/app/Application.h"

#include "engine/assets/SceneLoader.h"
#include "tests/app/TempFolder.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace nf {
namespace {

using testing_app::TempFolder;

// Counts the frames its routine lives through, and whether it was ended with its scene.
struct Looper : Component {
    // The test copies these pointers, so the counter and the flag can still be read after the
    // component is gone.
    std::shared_ptr<int> ticks = std::make_shared<int>(0);
    std::shared_ptr<bool> destroyed = std::make_shared<bool>(false);
    Routine Loop() {
        // Never ends by itself, so a count that stops rising means the routine was ended from
        // outside.
        while (true) {
            ++*ticks;
            co_await NextFrame();
        }
    }
    void Start() override { StartRoutine(Loop()); }
    void OnDestroy() override { *destroyed = true; }
};

class SceneManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterAssetTypes();
        // The application takes up this list when it is constructed, so the files must be written
        // before app_ is made.
        dir_.Write("scenes/build.json", R"({"scenes":["scenes/a.json","scenes/b.json"]})");
        dir_.Write("scenes/a.json", R"({"objects":[{"name":"A","tag":"Player"}]})");
        dir_.Write("scenes/b.json", R"({"objects":[{"name":"B1"},{"name":"B2","position":[0,1,0]}]})");
        AppConfig config;
        config.contentRoot = dir_.path();
        config.dataDir = dir_.path() / "data";
        app_ = std::make_unique<Application>(std::move(config));
    }
    World& world() { return app_->world(); }

    // Declared before app_ and so destroyed after it: the application is gone before its folder
    // is.
    TempFolder dir_;
    std::unique_ptr<Application> app_;
};

TEST_F(SceneManagerTest, BuildListNamesTheScenesByIndex) {
    ASSERT_EQ(app_->scenes().SceneCount(), 2);
    ASSERT_TRUE(app_->scenes().LoadSceneNow(1));
    EXPECT_EQ(app_->scenes().ActiveSceneIndex(), 1);
    EXPECT_NE(world().Find("B2"), nullptr);
    EXPECT_EQ(world().log().ErrorCount(), 0);
}

// Progress climbs to 0.9 frame by frame, even with game time frozen; the old scene runs
// until the swap, then its components and routines end with it.
TEST_F(SceneManagerTest, AsyncLoadReportsProgressThenReplacesTheScene) {
    ASSERT_TRUE(app_->scenes().LoadSceneNow(0));
    SceneObject* a = world().Find("A");
    ASSERT_NE(a, nullptr);
    auto& looper = a->AddComponent<Looper>();
    // Copied now, because the looper reference no longer points to a live component after the
    // swap.
    auto ticks = looper.ticks;
    auto destroyed = looper.destroyed;
    app_->Frame(1.0f / 60);
    // The first frame runs Start, and the routine runs up to its first NextFrame: exactly one
    // tick.
    ASSERT_EQ(*ticks, 1);

    world().time().timeScale = 0;
    auto load = app_->scenes().LoadSceneAsync(1);
    ASSERT_TRUE(load);
    std::vector<float> seen;
    // The bound of 20 frames makes a load that never finishes fail the test instead of hanging it.
    for (int i = 0; i < 20 && !load->isDone(); ++i) {
        app_->Frame(1.0f / 60);
        // The finished load reports 1, so only values from unfinished frames are kept for the 0.9
        // limit below.
        if (!load->isDone()) seen.push_back(load->progress());
    }
    ASSERT_TRUE(load->isDone());
    EXPECT_FALSE(load->failed());
    EXPECT_FLOAT_EQ(load->progress(), 1.0f);
    ASSERT_GE(seen.size(), 2u) << "the load should span several frames";
    for (size_t i = 0; i < seen.size(); ++i) {
        EXPECT_LE(seen[i], 0.9f);
        if (i) {
            EXPECT_GE(seen[i], seen[i - 1]);
        }
    }
    EXPECT_FLOAT_EQ(seen.back(), 0.9f);

    EXPECT_TRUE(*destroyed);
    const int ticksAtSwap = *ticks;
    // The count already stood at 1 before the load began, and each sampled frame should add a
    // tick: three samples call for at least 3.
    EXPECT_GE(ticksAtSwap, int(seen.size())) << "the old scene kept running while the new one loaded";
    EXPECT_EQ(world().Find("A"), nullptr);
    EXPECT_NE(world().Find("B1"), nullptr);
    EXPECT_EQ(app_->scenes().ActiveSceneIndex(), 1);
    for (int i = 0; i < 3; ++i)
        app_->Frame(1.0f / 60);
    EXPECT_EQ(*ticks, ticksAtSwap);
    EXPECT_EQ(world().routines().Count(), 0u);
}

// A scene loaded at once (a start with a scene named, or a plain LoadScene) gets the load stages
// a loading screen would give it, before its first frame, with the new scene as the preview.
TEST_F(SceneManagerTest, ALoadAtOnceRunsTheLoadStagesFirst) {
    struct Seen {
        std::vector<std::string> roots;
        int64_t frame = -1;
        int calls = 0;
    };
    // Shared with the stage's lambda, which is held outside this function for as long as the stage
    // is registered.
    auto seen = std::make_shared<Seen>();
    AddSceneLoadStage("zz test stage", [seen](World& w, const ScenePreview& preview) {
        ++seen->calls;
        seen->frame = w.time().frameCount;
        // Cleared so that each call leaves only its own roots, not those of earlier loads.
        seen->roots.clear();
        for (SceneObject* r : preview.roots)
            seen->roots.push_back(r->name);
    });
    const std::vector<std::string> b{"B1", "B2"};
    ASSERT_TRUE(app_->scenes().LoadSceneNow(1));
    EXPECT_EQ(seen->calls, 1);
    EXPECT_EQ(seen->roots, b);
    // No frame has been stepped yet, so the stage must have run with the frame count still at 0.
    EXPECT_EQ(seen->frame, 0);
    app_->Frame(1.0f / 60);
    ASSERT_TRUE(app_->scenes().LoadSceneFileNow("scenes/a.json"));
    EXPECT_EQ(seen->calls, 2);
    EXPECT_EQ(seen->roots, std::vector<std::string>{"A"});
    // This only files the request; the third call of the stage comes during the next Frame.
    app_->scenes().LoadScene(1);
    app_->Frame(1.0f / 60);
    EXPECT_EQ(seen->calls, 3) << "a load at the end of a frame";
    EXPECT_EQ(seen->roots, b);
    // Stages are added by a free function, not through this application, so this one would
    // otherwise still run in the loads of later tests.
    RemoveSceneLoadStage("zz test stage");
}

// A load asked for in Update waits for the end of the frame: the rest of the frame still
// sees the old scene.
struct LoadInUpdate : Component {
    std::shared_ptr<bool> lateRan = std::make_shared<bool>(false);
    void Update() override { world().service<SceneManager>()->LoadScene(1); }
    void LateUpdate() override { *lateRan = true; }
};

TEST_F(SceneManagerTest, LoadSceneAppliesAtTheEndOfTheFrame) {
    ASSERT_TRUE(app_->scenes().LoadSceneNow(0));
    auto lateRan = world().Find("A")->AddComponent<LoadInUpdate>().lateRan;
    // Start, Update and LateUpdate all happen in this one frame: the request is made in Update,
    // LateUpdate still runs on the old component, and then the scene is swapped.
    app_->Frame(1.0f / 60); // Start
    EXPECT_TRUE(*lateRan);
    EXPECT_EQ(world().Find("A"), nullptr);
    EXPECT_NE(world().Find("B1"), nullptr);
}

TEST_F(SceneManagerTest, UnknownIndexIsOneErrorAndKeepsTheScene) {
    ASSERT_TRUE(app_->scenes().LoadSceneNow(0));
    // With two scenes the valid indices are 0 and 1, so these are one below, one past the end and
    // far past it.
    for (int index : {-1, 2, 99}) {
        world().log().Clear();
        app_->scenes().LoadScene(index);
        // A refused load still returns an object to ask, already done and failed, rather than
        // null.
        auto async = app_->scenes().LoadSceneAsync(index);
        EXPECT_TRUE(async->isDone() && async->failed()) << index;
        app_->Frame(1.0f / 60);
        // One error from each of the two calls; the frame in between adds none.
        EXPECT_EQ(world().log().ErrorCount(), 2) << index;
        EXPECT_NE(world().Find("A"), nullptr) << index;
    }
}

TEST_F(SceneManagerTest, LaterRequestReplacesAnAsyncLoadInFlight) {
    ASSERT_TRUE(app_->scenes().LoadSceneNow(1));
    // Loads the scene that is already active, so B1 exists in the old scene and may exist among
    // the staged objects too; finding none at the end rules out both.
    auto first = app_->scenes().LoadSceneAsync(1);
    app_->Frame(1.0f / 60);
    // The request ends the load in flight at once, as failed, while the swap to scene 0 waits for
    // the next frame.
    app_->scenes().LoadScene(0);
    EXPECT_TRUE(first->isDone());
    EXPECT_TRUE(first->failed());
    app_->Frame(1.0f / 60);
    EXPECT_NE(world().Find("A"), nullptr);
    EXPECT_EQ(world().FindByPath("B1"), nullptr) << "the staged objects of the dropped load are gone";
    EXPECT_EQ(world().FindByPath("B2"), nullptr);
}

TEST_F(SceneManagerTest, BadBuildListsAreReportedAndKeepTheListInUse) {
    // An entry nested in arrays like this refuses the whole file, unlike the plain 7 further down,
    // which costs only its own index.
    const std::string deep = "{\"scenes\":[[[[\"x\"]]]]}";
    for (const std::string& text :
         {std::string("not json"), std::string(R"({"scenes":5})"), std::string(R"([1,2])"), deep}) {
        dir_.Write("scenes/bad.json", text);
        world().log().Clear();
        EXPECT_FALSE(app_->scenes().LoadBuildList("scenes/bad.json")) << text;
        EXPECT_EQ(world().log().ErrorCount(), 1) << text;
        EXPECT_TRUE(world().log().Contains("bad.json")) << text;
        EXPECT_EQ(app_->scenes().SceneCount(), 2) << text;
    }
    // One bad entry is reported where it stands; the others keep their indices.
    dir_.Write("scenes/bad.json", R"({"scenes":["scenes/a.json","../outside.json",7,"scenes/b.json"]})");
    world().log().Clear();
    // False means that something was wrong, not that the list was refused: the four entries are in
    // use afterwards, and index 3 loads.
    EXPECT_FALSE(app_->scenes().LoadBuildList("scenes/bad.json"));
    EXPECT_EQ(world().log().ErrorCount(), 2);
    ASSERT_EQ(app_->scenes().SceneCount(), 4);
    EXPECT_TRUE(app_->scenes().LoadSceneNow(3));
    EXPECT_NE(world().Find("B1"), nullptr);
    world().log().Clear();
    // Index 1 is the path leading out of the content folder; its place is kept, but nothing can be
    // loaded from it.
    EXPECT_FALSE(app_->scenes().LoadSceneNow(1));
    EXPECT_EQ(world().log().ErrorCount(), 1);
}

TEST_F(SceneManagerTest, ANullEntryKeepsAnIndexFreeWithoutAnError) {
    dir_.Write("scenes/free.json", R"({"scenes":["scenes/a.json",null,"scenes/b.json"]})");
    world().log().Clear();
    EXPECT_TRUE(app_->scenes().LoadBuildList("scenes/free.json"));
    EXPECT_EQ(world().log().ErrorCount(), 0);
    ASSERT_EQ(app_->scenes().SceneCount(), 3);
    EXPECT_TRUE(app_->scenes().LoadSceneNow(2));
    // A free index is no error in the list, only when someone tries to load it.
    EXPECT_FALSE(app_->scenes().LoadSceneNow(1)) << "nothing to load at a free index";
    EXPECT_EQ(world().log().ErrorCount(), 1);
}

// Input is ready before any component's Update in the frame its events are due.
struct JumpWatcher : Component {
    std::shared_ptr<std::vector<int64_t>> downFrames = std::make_shared<std::vector<int64_t>>();
    const Input* input = nullptr;
    void Awake() override { input = &world().service<InputService>()->input(); }
    void Update() override {
        if (input->GetButtonDown("Jump")) downFrames->push_back(time().frameCount);
    }
};

TEST_F(SceneManagerTest, TimelineEventsApplyBeforeComponentsRun) {
    ASSERT_TRUE(app_->scenes().LoadSceneNow(0));
    InputEvent jump;
    jump.kind = InputEvent::Kind::Button;
    jump.name = "Jump";
    jump.down = true;
    InputTimeline timeline;
    timeline.AddAtFrame(3, jump);
    jump.down = false;
    // Released between the two presses, so that the second one counts as a new press.
    timeline.AddAtFrame(4, jump);
    jump.down = true;
    // At 1/60 s a frame, frame 6 starts at 0.100 s and frame 7 at 0.117 s.
    timeline.AddAtTime(0.11, jump); // the first frame starting at or after 0.11 s: frame 7 at 1/60
    app_->inputService().SetTimeline(std::move(timeline));
    auto frames = world().Find("A")->AddComponent<JumpWatcher>().downFrames;
    for (int i = 0; i < 10; ++i)
        app_->Frame(1.0f / 60);
    EXPECT_EQ(*frames, (std::vector<int64_t>{3, 7}));
}

TEST_F(SceneManagerTest, SettingsLiveUnderTheDataFolder) {
    app_->settings().SetInt("LevelReached", 2);
    EXPECT_EQ(world().service<SettingsService>()->GetInt("LevelReached"), 2);
    // Checked while the application is still alive, so the value must have been written when it
    // was set, not at shutdown.
    EXPECT_TRUE(std::filesystem::exists(dir_.path() / "data" / "settings.json"));
    // Ends the first application before the second opens the same folder, so the value can only
    // come from the file.
    app_.reset();
    AppConfig again;
    again.contentRoot = dir_.path();
    again.dataDir = dir_.path() / "data";
    Application second(std::move(again));
    EXPECT_EQ(second.settings().GetInt("LevelReached"), 2);
}

} // namespace
} // namespace nf
