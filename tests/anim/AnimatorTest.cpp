/*
 * Drives the Animator from controller files written to a temporary directory, and checks the
 * messages of the controller parser. The files must exist and the content root must point at them
 * before a controller is loaded by its relative path, and only then is the component woken. Tests
 * set parameters by name, run frames, and compare the current state's name with the positions its
 * clip wrote. The asset cache can outlive a single test, so it is emptied when the directory is
 * removed.
 */
#include "tests/anim/AnimFixture.h"

#include "engine/scene/AssetCache.h"

#include <filesystem>
#include <fstream>

namespace nf::test {
namespace {

namespace fs = std::filesystem;

void Write(const fs::path& p, std::string_view text) {
    // An ofstream does not create directories, so the parent must exist first.
    fs::create_directories(p.parent_path());
    // The temporary stream closes at the end of this statement, so the file is complete before a
    // loader opens it.
    std::ofstream(p) << text;
}

// Each state's clip puts "Part" at a different x, so the pose tells the state apart.
class Controller : public AnimWorld {
protected:
    void SetUp() override {
        AnimWorld::SetUp();
        // The process id keeps test processes that run side by side out of each other's files.
        dir = fs::temp_directory_path() / ("nf_anim_" + std::to_string(::getpid()));
        // The index becomes the x of the pose: idle 0, walk 1, run 2, jump 3, death 4. The tests
        // compare against these values.
        const char* names[] = {"idle", "walk", "run", "jump", "death"};
        for (int i = 0; i < 5; ++i)
            Write(dir / "anim" / (std::string(names[i]) + ".json"),
                  R"({ "length": 1, "tracks": [ { "path": "Part", "property": "localPosition", "keys": [
                     { "time": 0, "value": [)" +
                      std::to_string(i) + R"(, 0, 0] } ] } ],
                     "events": [ { "time": 0, "function": "Hit" } ] })");
        // Jump and Death do not loop: Jump leaves at exitTime 1, the end of its single pass, and
        // Death has no transition out. Walk and Run test the same threshold from opposite sides,
        // so at exactly 3 neither transition fires.
        Write(dir / "anim" / "test.controller.json", R"({
          "parameters": [ { "name": "walk", "type": "bool" }, { "name": "MoveSpeed", "type": "float" },
                          { "name": "Jump", "type": "trigger" }, { "name": "Death", "type": "trigger" } ],
          "defaultState": "Idle",
          "states": [ { "name": "Idle", "clip": "anim/idle.json" }, { "name": "Walk", "clip": "anim/walk.json" },
                      { "name": "Run", "clip": "anim/run.json" },
                      { "name": "Jump", "clip": "anim/jump.json", "loop": false },
                      { "name": "Death", "clip": "anim/death.json", "loop": false } ],
          "transitions": [
            { "from": "Idle", "to": "Walk", "duration": 0, "conditions": [ { "parameter": "walk", "mode": "if" } ] },
            { "from": "Walk", "to": "Idle", "duration": 0, "conditions": [ { "parameter": "walk", "mode": "ifNot" } ] },
            { "from": "Walk", "to": "Run", "duration": 0.5,
              "conditions": [ { "parameter": "MoveSpeed", "mode": "greater", "threshold": 3 } ] },
            { "from": "Run", "to": "Walk", "duration": 0,
              "conditions": [ { "parameter": "MoveSpeed", "mode": "less", "threshold": 3 } ] },
            { "from": "Idle", "to": "Jump", "duration": 0, "conditions": [ { "parameter": "Jump", "mode": "if" } ] },
            { "from": "Jump", "to": "Idle", "duration": 0, "exitTime": 1 },
            { "from": "any", "to": "Death", "duration": 0, "conditions": [ { "parameter": "Death", "mode": "if" } ] } ] })");
        SetContentRoot(dir);
        animator = &root->AddComponent<Animator>();
        std::string error;
        animator->controller.path = "anim/test.controller.json";
        animator->controller.ptr = LoadAsset<AnimatorController>(animator->controller.path, error);
        // A fatal failure here keeps the test body from running with a null controller, while
        // TearDown still removes the files.
        ASSERT_TRUE(animator->controller.ptr) << error;
        // The component had no controller when it was added, so Awake is called by hand once one
        // is set.
        animator->Awake();
    }
    void TearDown() override {
        // Another test loads anim/idle.json with different contents, so a cached clip must not
        // survive to be found under the same path.
        ClearAssetCache();
        fs::remove_all(dir);
    }
    fs::path dir;
    Animator* animator = nullptr;
};

TEST_F(Controller, TransitionsFollowFlagsNumbersAndTheAnyStateTrigger) {
    struct Step {
        const char* what;
        // A plain function pointer, so the lambdas in the table cannot capture anything.
        void (*act)(Animator&);
        int frames;
        const char* state;
        float x;
    };
    // The rows form one sequence: each starts from the state and parameters the row before it
    // left, so their order matters. In the blend row, 5 frames of 0.05 s are half of the 0.5 s
    // duration, which puts x at 1.5 between 1 and 2, while the name stays "Walk" until the blend
    // ends.
    const Step steps[] = {
        {"starts in the default state", [](Animator&) {}, 1, "Idle", 0},
        {"flag on", [](Animator& a) { a.SetBool("walk", true); }, 1, "Walk", 1},
        {"number below the threshold", [](Animator& a) { a.SetFloat("MoveSpeed", 3); }, 2, "Walk", 1},
        {"number above: blend half way", [](Animator& a) { a.SetFloat("MoveSpeed", 4); }, 5, "Walk", 1.5f},
        {"blend done", [](Animator&) {}, 5, "Run", 2},
        {"number below again", [](Animator& a) { a.SetFloat("MoveSpeed", 1); }, 1, "Walk", 1},
        {"flag off", [](Animator& a) { a.SetBool("walk", false); }, 1, "Idle", 0},
        {"any-state trigger", [](Animator& a) { a.SetTrigger("Death"); }, 1, "Death", 4},
        {"stays dead", [](Animator& a) { a.SetBool("walk", true); }, 10, "Death", 4},
    };
    for (const Step& s : steps) {
        s.act(*animator);
        Run(s.frames, 0.05f);
        EXPECT_EQ(animator->CurrentStateName(), s.state) << s.what;
        EXPECT_NEAR(part->LocalPosition().x, s.x, 1e-3f) << s.what;
    }
    // GetBool reads triggers as well as flags, and taking the transition has cleared this one.
    EXPECT_FALSE(animator->GetBool("Death")) << "the trigger was used up";
}

TEST_F(Controller, ATriggerIsConsumedOnce) {
    animator->SetTrigger("Jump");
    animator->SetTrigger("Jump"); // setting twice still means one jump
    int jumps = 0;
    std::string last;
    // 120 frames are 6 s, time for several one-second jumps if the trigger stayed set.
    for (int f = 0; f < 120; ++f) {
        Run(1, 0.05f);
        const std::string now = animator->CurrentStateName();
        // Adds 1 only on a frame that enters Jump, so the frames spent inside it do not count
        // again.
        jumps += now == "Jump" && last != "Jump";
        last = now;
    }
    EXPECT_EQ(jumps, 1);
    EXPECT_EQ(animator->CurrentStateName(), "Idle");
    EXPECT_FALSE(animator->GetBool("Jump"));
    // A reset trigger does nothing.
    animator->SetTrigger("Jump");
    animator->ResetTrigger("Jump");
    // These 0.25 s are shorter than the jump clip, so a jump started by mistake would still be the
    // current state.
    Run(5, 0.05f);
    EXPECT_EQ(animator->CurrentStateName(), "Idle");
}

TEST_F(Controller, UnknownParametersAreReportedOncePerName) {
    animator->SetBool("Fly", true);
    animator->SetBool("Fly", true);
    // Reading an unknown name gives false, and this third use of it adds no second report.
    EXPECT_FALSE(animator->GetBool("Fly"));
    EXPECT_EQ(world.log().Count("Animator on \"Rig\": no parameter \"Fly\""), 1);
}

TEST(ControllerParsing, BadFieldsAreNamed) {
    struct Case {
        const char* json;
        const char* fragment;
    };
    // Each fragment is the part of the message that points at the fault. The clip case names a
    // file that does not exist: a controller is refused while it is parsed if a state's clip
    // cannot be loaded, not later when that state plays.
    const Case cases[] = {
        {"{}", "field \"states\""},
        {R"({ "states": [ { "name": "A" } ], "defaultState": "B" })", "defaultState"},
        {R"({ "states": [ { "name": "A", "clip": "anim/none.json" } ] })", "state \"A\": field \"clip\""},
        {R"({ "parameters": [ { "name": "p", "type": "colour" } ], "states": [ { "name": "A" } ] })", "type"},
        {R"({ "states": [ { "name": "A" } ], "transitions": [ { "from": "A", "to": "Z",
             "conditions": [] } ] })",
         "field \"to\" names no state"},
        {R"({ "states": [ { "name": "A" } ], "transitions": [ { "from": "any", "to": "A",
             "conditions": [ { "parameter": "q" } ] } ] })",
         "no parameter \"q\""},
        {R"({ "parameters": [ { "name": "p", "type": "bool" } ], "states": [ { "name": "A" } ],
             "transitions": [ { "from": "any", "to": "A", "conditions": [ { "parameter": "p", "mode": "maybe" } ] } ] })",
         "condition mode \"maybe\""},
    };
    for (const Case& c : cases) {
        // New objects for each case, so a message left by one cannot satisfy the next.
        AnimatorController ctl;
        std::string error;
        EXPECT_FALSE(ParseAnimatorController(c.json, ctl, error)) << c.json;
        EXPECT_NE(error.find(c.fragment), std::string::npos) << error;
    }
}

} // namespace
} // namespace nf::test

namespace nf::test {
namespace {

// States whose clips move different children: a new state's clip must write to its own children,
// not to the ones the slot's previous clip named at the same track index.
TEST_F(AnimWorld, EachStateWritesOnlyTheChildrenItsClipNames) {
    const fs::path dir = fs::temp_directory_path() / ("nf_anim_targets_" + std::to_string(::getpid()));
    world.CreateObject("Arm", root);
    world.CreateObject("Leg", root);
    // Each clip has a single track, so all three name their child at index 0, which is where a
    // target kept from the previous clip would do harm.
    auto clip = [&](const char* name, const char* child, float x) {
        Write(dir / "anim" / name,
              std::string(R"({ "length": 1, "tracks": [ { "path": ")") + child +
                  R"(", "property": "localPosition", "keys": [ { "time": 0, "value": [)" + std::to_string(x) +
                  R"(, 0, 0] } ] } ] })");
    };
    clip("idle.json", "Part", 1);
    clip("arm.json", "Arm", 7);
    clip("leg.json", "Leg", 9);
    // One number drives both transitions: 1 passes 0.5 but not 1.5, so the rig stops in Arm, and 2
    // then moves it on to Leg.
    Write(dir / "anim" / "c.controller.json", R"({
      "parameters": [ { "name": "step", "type": "float" } ], "defaultState": "Idle",
      "states": [ { "name": "Idle", "clip": "anim/idle.json" }, { "name": "Arm", "clip": "anim/arm.json" },
                  { "name": "Leg", "clip": "anim/leg.json" } ],
      "transitions": [
        { "from": "Idle", "to": "Arm", "duration": 0, "conditions": [ { "parameter": "step", "mode": "greater", "threshold": 0.5 } ] },
        { "from": "Arm", "to": "Leg", "duration": 0, "conditions": [ { "parameter": "step", "mode": "greater", "threshold": 1.5 } ] } ] })");
    SetContentRoot(dir);
    auto& animator = root->AddComponent<Animator>();
    std::string error;
    animator.controller.path = "anim/c.controller.json";
    animator.controller.ptr = LoadAsset<AnimatorController>(animator.controller.path, error);
    ASSERT_TRUE(animator.controller.ptr) << error;
    animator.Awake();
    // Idle has to write Part before the state changes, or the last check would have no pose to
    // find.
    Run(2, 0.05f);
    animator.SetFloat("step", 1);
    Run(2, 0.05f);
    animator.SetFloat("step", 2);
    Run(2, 0.05f);
    EXPECT_EQ(animator.CurrentStateName(), "Leg");
    EXPECT_NEAR(root->FindChild("Leg")->LocalPosition().x, 9, 1e-4f);
    // Had Leg's clip reused the target of Arm's clip, Arm would now read 9 instead of the 7 it was
    // left with.
    EXPECT_NEAR(root->FindChild("Arm")->LocalPosition().x, 7, 1e-4f);
    EXPECT_NEAR(part->LocalPosition().x, 1, 1e-4f) << "the idle clip's child keeps the idle pose";
    ClearAssetCache();
    fs::remove_all(dir);
}

} // namespace
} // namespace nf::test
