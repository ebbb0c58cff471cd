// The headless runner as tests and tools see it: the built executable, run in a child process.

#include "tests/app/TempFolder.h"

#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <regex>
#include <spawn.h>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <vector>

// POSIX leaves this declaration to the program. It hands the test's own environment to the child,
// including variables a test has just set.
extern char** environ;

namespace nf {
namespace {

using testing_app::TempFolder;

// What one run left behind. The code stays -1 when the process could not be started, which none of
// the expected exit codes match.
struct RunResult {
    int code = -1;
    std::string out, err;
    std::vector<std::string> lines; // stdout
    const std::string& Last() const {
        // Gives a run without output something valid to refer to, so callers may search the last
        // line without first checking that there is one.
        static const std::string none;
        return lines.empty() ? none : lines.back();
    }
};

namespace fs = std::filesystem;

// Runs the built program with args, which must not include the program's name, and returns once it
// has ended. Output goes to files in dir rather than pipes, so a talkative child cannot block on a
// full pipe while the test waits for it. Each run overwrites the files of the one before.
RunResult RunNightfront(const TempFolder& dir, const std::vector<std::string>& args) {
    std::vector<std::string> all{NF_NIGHTFRONT};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    // These pointers lead into the strings of `all`, which must not change until the process has
    // been started.
    for (auto& a : all)
        argv.push_back(a.data());
    // The argument array has to end with a null pointer, as for exec.
    argv.push_back(nullptr);
    const std::string outFile = (dir.path() / "stdout.txt").string();
    const std::string errFile = (dir.path() / "stderr.txt").string();
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    // Descriptor 1 is standard output and 2 is standard error. Truncating keeps the tail of a
    // longer earlier run out of a shorter one.
    posix_spawn_file_actions_addopen(&fa, 1, outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&fa, 2, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = 0;
    RunResult r;
    // Takes argv[0] as a path without searching PATH, and returns an error number instead of
    // setting errno.
    int rc = posix_spawn(&pid, argv[0], &fa, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&fa);
    if (rc != 0) return r;
    int status = 0;
    waitpid(pid, &status, 0);
    // A child ended by a signal gets 128 plus the signal's number, as in a shell: an abort, signal
    // 6, gives 134 and cannot pass for an ordinary 0, 1 or 2.
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    r.out = dir.Read("stdout.txt");
    r.err = dir.Read("stderr.txt");
    std::istringstream in(r.out);
    // getline drops the line ends and adds no empty line after the final one, so the last element
    // is the summary itself.
    for (std::string line; std::getline(in, line);)
        r.lines.push_back(line);
    return r;
}

class RunnerTest : public ::testing::Test {
protected:
    // Sets up two scenes reachable by index through the build list, and a third one, scene_,
    // outside the content folder for --scene-file.
    void SetUp() override {
        dir_.Write("content/scenes/build.json", R"({"scenes":["scenes/menu.json","scenes/range.json"]})");
        dir_.Write("content/scenes/menu.json", R"({"objects":[{"name":"Menu"}]})");
        dir_.Write("content/scenes/range.json",
                   R"({"objects":[{"name":"A","tag":"Player","position":[1,2,3],)"
                   R"("children":[{"name":"Gun","position":[0,0,1]}]}]})");
        scene_ = dir_.Write("scene.json", R"({"objects":[{"name":"A","tag":"Player","position":[1,2,3]}]})")
                     .string();
    }
    // Every run keeps its settings in the test's folder, never the user's.
    RunResult Headless(std::vector<std::string> args) {
        // The fixed options come first. Tests that need a window, or have to leave one of these
        // out, call RunNightfront directly.
        std::vector<std::string> all{"--headless", "--data-dir", (dir_.path() / "data").string(), "--content",
                                     (dir_.path() / "content").string()};
        all.insert(all.end(), args.begin(), args.end());
        return RunNightfront(dir_, all);
    }
    // Takes the 16 hex digits that close the summary line. Without a match the result is empty, so
    // a comparison means something only once the run is known to have produced a hash.
    static std::string Hash(const RunResult& r) {
        std::smatch m;
        // Anchored to the end of the line: the hash has to be the last member, right before the
        // closing brace.
        static const std::regex re("\"hash\":\"([0-9a-f]{16})\"\\}$");
        return std::regex_search(r.Last(), m, re) ? m[1].str() : std::string();
    }

    TempFolder dir_;
    std::string scene_;
};

TEST_F(RunnerTest, LastLineSummarisesTheRun) {
    // One dump names an object that exists and one that does not, so a single run shows both a
    // value and null with its error.
    auto r = Headless({"--scene-file", scene_, "--frames", "5", "--set", "LevelReached=3", "--set",
                       "SelectedLevel=1", "--dump", "A:Transform.position", "--dump",
                       "Nobody:Transform.position"});
    ASSERT_EQ(r.code, 0) << r.err;
    const std::string& last = r.Last();
    ASSERT_TRUE(last.starts_with("{\"frames\":5,\"time\":")) << last;
    // The only error is the missing Nobody; the rest of the run must add none.
    EXPECT_NE(last.find("\"errors\":1,"), std::string::npos) << last;
    EXPECT_NE(last.find("\"A:Transform.position\":[1.0,2.0,3.0]"), std::string::npos) << last;
    EXPECT_NE(last.find("\"Nobody:Transform.position\":null"), std::string::npos) << last;
    EXPECT_NE(last.find("\"settings\":{\"LevelReached\":3,\"SelectedLevel\":1}"), std::string::npos) << last;
    EXPECT_FALSE(Hash(r).empty()) << last;
    // Every other line is a log or error line; the missing object is one of them.
    int errors = 0;
    // Stops before the summary. Written as i + 1 < size because size - 1 would wrap round to a
    // huge number with no lines at all.
    for (size_t i = 0; i + 1 < r.lines.size(); ++i) {
        const std::string& l = r.lines[i];
        EXPECT_TRUE(l.starts_with("log: ") || l.starts_with("error: ")) << l;
        // The comparison adds 1 or 0, so only error lines that name the missing object are
        // counted.
        errors += l.starts_with("error: ") && l.find("Nobody") != std::string::npos;
    }
    EXPECT_EQ(errors, 1);
}

TEST_F(RunnerTest, SceneByIndexUsesTheBuildList) {
    auto r = Headless({"--scene", "1", "--frames", "1", "--dump", "A/Gun:Transform.position"});
    ASSERT_EQ(r.code, 0) << r.err;
    // The dump gives the world position: the parent at 1,2,3 plus the child's own 0,0,1 makes
    // 1,2,4.
    EXPECT_NE(r.Last().find("\"A/Gun:Transform.position\":[1.0,2.0,4.0]"), std::string::npos) << r.Last();
    EXPECT_NE(r.Last().find("\"errors\":0"), std::string::npos) << r.out;
}

TEST_F(RunnerTest, DumpFindsAnObjectByComponentType) {
    dir_.Write(
        "content/scenes/range.json",
        R"({"objects":[{"name":"Off","active":false,"position":[9,9,9],"components":[{"type":"Light"}]},)"
        R"({"name":"Lamp","position":[1,2,3],"components":[{"type":"Light","intensity":2}]}]})");
    // The star asks for an object by component type instead of by name. The scene has no camera,
    // which gives the null and the single error below.
    auto r = Headless({"--scene", "1", "--frames", "1", "--dump", "*Light:Transform.position", "--dump",
                       "*Light:Light.intensity", "--dump", "*Camera:Transform.position"});
    ASSERT_EQ(r.code, 0) << r.err;
    // The inactive object's light is not live; the lamp's is.
    EXPECT_NE(r.Last().find("\"*Light:Transform.position\":[1.0,2.0,3.0]"), std::string::npos) << r.Last();
    EXPECT_NE(r.Last().find("\"*Light:Light.intensity\":2.0"), std::string::npos) << r.Last();
    EXPECT_NE(r.Last().find("\"*Camera:Transform.position\":null"), std::string::npos) << r.Last();
    EXPECT_NE(r.Last().find("\"errors\":1"), std::string::npos) << r.Last();
}

TEST_F(RunnerTest, ContentFolderComesFromTheEnvironment) {
    std::vector<std::string> args{
        NF_NIGHTFRONT, "--headless", "--data-dir", (dir_.path() / "data").string(), "--scene", "1",
        "--frames",    "1",          "--dump",     "A/Gun:Transform.position"};
    ::setenv("NF_CONTENT_DIR", (dir_.path() / "content").c_str(), 1);
    // Skips the first element, because RunNightfront puts the program's name in front itself. No
    // --content is passed, so the folder can only come from the variable.
    auto r = RunNightfront(dir_, std::vector<std::string>(args.begin() + 1, args.end()));
    ::unsetenv("NF_CONTENT_DIR");
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_NE(r.Last().find("\"A/Gun:Transform.position\":[1.0,2.0,4.0]"), std::string::npos) << r.Last();
}

TEST_F(RunnerTest, StatsAddFrameTimesAndLeaveTheRestAlone) {
    auto plain = Headless({"--scene-file", scene_, "--frames", "10"});
    auto timed = Headless({"--scene-file", scene_, "--frames", "10", "--stats"});
    ASSERT_EQ(timed.code, 0) << timed.err;
    EXPECT_EQ(plain.Last().find("\"stats\""), std::string::npos);
    EXPECT_NE(timed.Last().find("\"stats\":{\"frames\":10,\"meanMs\":"), std::string::npos) << timed.Last();
    // Frame times differ from run to run, so they must stay out of the hash. The match also shows
    // that the stats stand before it, since the hash has to end the line.
    EXPECT_EQ(Hash(plain), Hash(timed));
}

// Each hash line is followed by every object's transform and field hashes; the run is the same.
TEST_F(RunnerTest, HashObjectsListsThePartsAndLeavesTheRunAlone) {
    // Hashes every second frame, so a run of 4 frames prints them for frames 2 and 4.
    auto plain = Headless({"--scene-file", scene_, "--frames", "4", "--hash-every", "2"});
    auto listed = Headless({"--scene-file", scene_, "--frames", "4", "--hash-every", "2", "--hash-objects"});
    ASSERT_EQ(listed.code, 0) << listed.err;
    EXPECT_EQ(Hash(plain), Hash(listed));
    EXPECT_EQ(plain.out.find("object: "), std::string::npos);
    // The leading line break ties the match to the start of a line.
    EXPECT_NE(listed.out.find("\nobject: A T "), std::string::npos) << listed.out;
    EXPECT_NE(listed.out.find("\nhash: 4 "), std::string::npos) << listed.out;
}

// Every mode starts the same way, so a relative --scene-file means the same file in a window.
TEST_F(RunnerTest, ScreenshotTakesASceneFileRelativeToTheCallersFolder) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display for a windowed run";
    const auto shot = dir_.path() / "shot.png";
    // Relative to the test's working folder, which the child inherits, so both mean the same file.
    const std::string relative = std::filesystem::relative(scene_).string();
    ASSERT_FALSE(std::filesystem::path(relative).is_absolute());
    // The display libraries keep allocations past exit that are not ours.
    const char* had = std::getenv("ASAN_OPTIONS");
    // Copied, because the pointer from getenv may no longer hold the old value after setenv.
    const std::string before = had ? had : "";
    ::setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
    // Called directly, since Headless would add the option that rules out a window.
    auto r = RunNightfront(dir_, {"--screenshot", shot.string(), "--frames", "3", "--scene-file", relative,
                                  "--data-dir", (dir_.path() / "data").string(), "--verbose", "--window",
                                  "320x180"});
    // Tells a variable that was unset from one that was empty, so the test leaves the environment
    // as it found it.
    if (had)
        ::setenv("ASAN_OPTIONS", before.c_str(), 1);
    else
        ::unsetenv("ASAN_OPTIONS");
    ASSERT_EQ(r.code, 0) << r.out << r.err;
    EXPECT_TRUE(std::filesystem::exists(shot));
    EXPECT_EQ(r.out.find("error: "), std::string::npos) << r.out;
}

TEST_F(RunnerTest, SettingsPersistBetweenRuns) {
    // The first run stores the value in the shared data folder; the second gets no --set and has
    // to read it from there.
    ASSERT_EQ(Headless({"--scene-file", scene_, "--frames", "1", "--set", "TotalCoins=50"}).code, 0);
    auto r = Headless({"--scene-file", scene_, "--frames", "1"});
    EXPECT_NE(r.Last().find("\"settings\":{\"TotalCoins\":50}"), std::string::npos) << r.Last();
}

TEST_F(RunnerTest, SameSceneSeedAndInputGiveTheSameHash) {
    // Uses both ways of placing an event, by frame number and by time in seconds.
    const std::string input =
        dir_.Write(
                "input.json",
                R"({"events":[{"frame":2,"button":"Jump","down":true},{"t":0.05,"axis":"Vertical","value":1}]})")
            .string();
    const std::vector<std::string> args{"--scene-file", scene_, "--frames", "30",
                                        "--seed",       "7",    "--input",  input};
    auto a = Headless(args);
    auto b = Headless(args);
    ASSERT_EQ(a.code, 0) << a.err;
    ASSERT_FALSE(Hash(a).empty()) << a.Last();
    EXPECT_EQ(Hash(a), Hash(b));
    // The whole output has to match, log lines included, so an ordinary run may print nothing that
    // depends on the real clock.
    EXPECT_EQ(a.out, b.out);

    // The hash follows the scene's state: a moved object changes it.
    const std::string moved =
        dir_.Write("moved.json", R"({"objects":[{"name":"A","tag":"Player","position":[1,2,3.5]}]})")
            .string();
    // The same run except for z, 3.5 instead of 3, so the difference in the hash comes from the
    // object's position.
    auto c = Headless({"--scene-file", moved, "--frames", "30", "--seed", "7", "--input", input});
    EXPECT_NE(Hash(c), Hash(a));
}

TEST_F(RunnerTest, SecondsBecomeFramesAtTheFrameTime) {
    auto r = Headless({"--scene-file", scene_, "--seconds", "0.5", "--dt", "0.1"});
    ASSERT_EQ(r.code, 0) << r.err;
    // 0.5 s at 0.1 s a frame is 5 frames. The time is matched only as far as 0.5, which leaves
    // room for rounding in later digits.
    EXPECT_TRUE(r.Last().starts_with("{\"frames\":5,\"time\":0.5")) << r.Last();
}

TEST_F(RunnerTest, RecordedInputIsAReplayableTimeline) {
    const std::string input =
        dir_.Write("input.json", R"({"events":[{"frame":3,"button":"Fire","down":true}]})").string();
    const std::string recorded = (dir_.path() / "rec.json").string();
    ASSERT_EQ(
        Headless({"--scene-file", scene_, "--frames", "10", "--input", input, "--record", recorded}).code, 0);
    const std::string text = dir_.Read("rec.json");
    EXPECT_NE(text.find("\"Fire\""), std::string::npos) << text;
    // The recording goes back in as ordinary input, so it must be in the format that --input
    // reads.
    auto replay = Headless({"--scene-file", scene_, "--frames", "10", "--input", recorded});
    EXPECT_NE(replay.Last().find("\"errors\":0"), std::string::npos) << replay.out;
}

TEST_F(RunnerTest, MissingSceneIsAnErrorLineNotAFailure) {
    auto r = Headless({"--scene-file", (dir_.path() / "nope.json").string(), "--frames", "2"});
    // A missing scene is reported, but the run goes on without it: both frames are stepped and the
    // exit code stays 0.
    EXPECT_EQ(r.code, 0);
    EXPECT_TRUE(r.out.find("error: ") != std::string::npos) << r.out;
    EXPECT_TRUE(r.Last().starts_with("{\"frames\":2,")) << r.Last();
}

TEST_F(RunnerTest, WrongArgumentsPrintUsageAndExitTwo) {
    // Covers missing values, trailing letters, values out of range and options that exclude each
    // other. 2147483648 is one more than a signed 32-bit number holds, and 1e7 s at 0.001 s would
    // be ten billion frames. Headless adds its own options in front, so a well-formed case such as
    // --fullscreen is here for its clash with --headless.
    const std::vector<std::vector<std::string>> cases{
        {"--frames"},
        {"--frames", "-1"},
        {"--frames", "abc"},
        {"--frames", "5x"},
        {"--frames", "5", "--seconds", "1"},
        {"--seconds", "-2"},
        {"--seconds", "inf"},
        {"--dt", "0"},
        {"--dt", "nan"},
        {"--dt", "-0.1"},
        {"--dt", "1e-12", "--seconds", "1e7"},
        {"--dt", "0.00009"},
        {"--dt", "0.34"},
        {"--seconds", "1e7", "--dt", "0.001"},
        {"--frames", "2147483648"},
        {"--seed", "-3"},
        {"--seed", "1e3"},
        {"--scene", "x"},
        {"--scene", "-1"},
        {"--scene", "1", "--scene-file", "x.json"},
        {"--set", "NoEquals"},
        {"--set", "=5"},
        {"--set", "K=1.5"},
        {"--set", "K=99999999999"},
        {"--dump", "nocolon"},
        {"--dump"},
        {"--bogus"},
        {"extra"},
        {"--check-content"},
        {"--screenshot", "out.png"},
        {"--window", "2400"},
        {"--window", "10x10"},
        {"--window", "2400x1080"},
        {"--fullscreen"},
        {"--render-scale", "0.4"},
        {"--render-scale", "fast"},
        {"--render-scale", "nan"},
        {"--quality", "ultra"},
        {"--quality", "Low"},
        {"--quality"},
        {"--hash-objects"}, // needs --hash-every
    };
    for (const auto& args : cases) {
        auto r = Headless(args);
        std::string shown;
        for (const auto& a : args)
            shown += a + " ";
        EXPECT_EQ(r.code, 2) << shown;
        EXPECT_NE(r.err.find("usage: nightfront"), std::string::npos) << shown;
        // Usage goes to standard error only, so a tool reading standard output never takes it for
        // a result.
        EXPECT_TRUE(r.out.empty()) << shown << r.out;
    }
}

// Without a display the windowed game does not run unseen: one line says why and how to run
// headless, and the exit code is not 0.
TEST_F(RunnerTest, NoDisplayIsOneClearLineAndAFailure) {
    std::vector<std::pair<std::string, std::string>> saved;
    // SDL_VIDEODRIVER goes too, because it can choose a driver that needs no display.
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"}) {
        // Only variables that were set are saved, so the restoring loop leaves the others unset.
        if (const char* v = std::getenv(name)) saved.emplace_back(name, v);
        unsetenv(name);
    }
    auto r = RunNightfront(dir_, {"--data-dir", (dir_.path() / "data").string(), "--content",
                                  (dir_.path() / "content").string()});
    for (const auto& [name, value] : saved)
        setenv(name.c_str(), value.c_str(), 1);
    EXPECT_NE(r.code, 0);
    const std::string want = "nightfront: no window could be opened";
    EXPECT_NE(r.err.find(want), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("--headless"), std::string::npos) << r.err;
    // The first and the last match are at the same place, so the text occurs exactly once; the
    // check above has already ruled out no match.
    EXPECT_EQ(r.err.find(want), r.err.rfind(want)) << "said once";
}

TEST(ContentCheck, ReportsEveryBadFileAndFails) {
    TempFolder dir;
    // Lists gone.json, which is never written. The broken files below are not listed at all, so
    // the check has to find them by going through the folders, subfolders included.
    dir.Write("content/scenes/build.json", R"({"scenes":["scenes/good.json","scenes/gone.json"]})");
    dir.Write("content/scenes/good.json", R"({"objects":[{"name":"A"}]})");
    dir.Write("content/scenes/sub/broken.json", R"({"objects":[{"name":"B",)");
    dir.Write("content/scenes/unknown.json",
              R"({"objects":[{"name":"C","components":[{"type":"NoSuchType"}]}]})");
    dir.Write("content/templates/bad.json", "[[[");
    auto r = RunNightfront(dir, {"--check-content", "--content", (dir.path() / "content").string()});
    // 1 means the content has errors, as against 2 for wrong arguments.
    EXPECT_EQ(r.code, 1) << r.out << r.err;
    for (const char* name : {"gone.json", "broken.json", "unknown.json", "bad.json"})
        EXPECT_NE(r.out.find(name), std::string::npos) << name << "\n" << r.out;
    // With the colon this would be the start of a report about the file.
    EXPECT_EQ(r.out.find("good.json: "), std::string::npos) << r.out;
}

// A FIFO or a device given as a file must not block or run for ever: one error, and the run ends.
TEST_F(RunnerTest, PipesAndDevicesGivenAsFilesAreOneErrorEach) {
    // Opening a FIFO for reading normally waits for a writer, and none ever comes; /dev/zero opens
    // at once but has no end.
    const std::string fifo = (dir_.path() / "pipe.json").string();
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    // No run has made the data folder yet, and mkfifo does not create parent folders.
    fs::create_directories(dir_.path() / "data");
    // Stays in place for all the cases, so each run also meets a settings file it cannot read.
    ASSERT_EQ(::mkfifo((dir_.path() / "data" / "settings.json").c_str(), 0644), 0);
    const std::vector<std::vector<std::string>> cases{
        {"--scene-file", fifo, "--frames", "2"},
        {"--scene-file", "/dev/zero", "--frames", "2"},
        {"--scene-file", scene_, "--input", fifo, "--frames", "2"},
        {"--scene-file", scene_, "--input", "/dev/zero", "--frames", "2"},
    };
    for (const auto& args : cases) {
        auto r = Headless(args);
        EXPECT_EQ(r.code, 0) << args[1] << args.back() << r.err;
        EXPECT_NE(r.out.find("not a regular file"), std::string::npos) << r.out;
        EXPECT_TRUE(r.Last().starts_with("{\"frames\":2,")) << r.Last();
    }
    EXPECT_TRUE(fs::is_fifo(dir_.path() / "data" / "settings.json")); // never moved aside
}

TEST(ContentCheck, EachErrorOnceAndNoLinkOutOfTheContentFolder) {
    TempFolder dir;
    dir.Write("content/scenes/build.json", R"({"scenes":["scenes/good.json","scenes/gone.json"]})");
    // The name holds a bell character and a line break. Printed as it is, its second half would
    // look like an error line of its own; the tag of the wrong type gives the check something to
    // report about this object.
    dir.Write("content/scenes/good.json", R"({"objects":[{"name":"A\u0007\nerror: forged","tag":5}]})");
    dir.Write("content/scenes/other.json", R"({"objects":[{"name":"B"}]})");
    const auto secret = dir.Write("outside/secret.json", R"({"objects":[{"name":"S","bogus":1}]})");
    // The link lies among the scenes, but its target is outside the content folder. The target has
    // an unknown field, whose name would turn up in the output if the file were read.
    fs::create_symlink(secret, dir.path() / "content/scenes/link.json");
    // Above zero but far too short, so a test for a positive length alone would let it through.
    dir.Write("content/anim/short.json", R"({"length": 1e-30, "wrapMode": "loop"})");
    auto r = RunNightfront(dir, {"--check-content", "--content", (dir.path() / "content").string()});
    EXPECT_EQ(r.code, 1);
    int missing = 0, forged = 0;
    for (const auto& line : r.lines) {
        // Counted line by line, because a plain search would not notice the same error printed
        // twice.
        missing += line.find("gone.json: file not found") != std::string::npos;
        forged += line.starts_with("error: forged");
    }
    EXPECT_EQ(missing, 1) << r.out;
    EXPECT_EQ(forged, 0) << r.out;
    // Each control character is written out as a backslash, x and two hex digits, which keeps the
    // whole name on one line.
    EXPECT_NE(r.out.find("A\\x07\\x0aerror: forged"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("link.json: leads out of the content folder"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("bogus"), std::string::npos) << r.out; // the linked file was never read
    EXPECT_NE(r.out.find("kMinClipLength"), std::string::npos) << r.out;
}

TEST(ContentCheck, CleanContentPasses) {
    TempFolder dir;
    dir.Write("content/scenes/build.json", R"({"scenes":["scenes/good.json"]})");
    dir.Write("content/scenes/good.json", R"({"objects":[{"name":"A","children":[{"name":"B"}]}]})");
    auto r = RunNightfront(dir, {"--check-content", "--content", (dir.path() / "content").string()});
    EXPECT_EQ(r.code, 0) << r.out << r.err;
    // The two files are the build list and the one scene; the list itself counts as checked
    // content.
    EXPECT_NE(r.out.find("checked 2 files, 0 errors"), std::string::npos) << r.out;
}

} // namespace
} // namespace nf
