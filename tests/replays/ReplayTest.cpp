// Recorded mission runs, replayed under the sanitizers with the state hash compared every 60
// frames. Each line of replays.txt names a timeline in this folder, the frames it covers and the
// runner options it starts from (scripts/record-replays writes them). A mismatch names the first
// frame whose hash differs.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace nf {
namespace {

namespace fs = std::filesystem;

constexpr int kHashEvery = 60;

struct Replay {
    std::string file;
    std::string frames;
    std::string options;
};

std::vector<Replay> Manifest() {
    std::vector<Replay> out;
    std::ifstream in(fs::path(NF_SOURCE_DIR) / "tests" / "replays" / "replays.txt");
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream words(line);
        Replay r;
        words >> r.file >> r.frames;
        std::getline(words, r.options);
        out.push_back(r);
    }
    return out;
}

struct GameRun {
    std::vector<std::pair<long, std::string>> hashes; // frame, hash
    std::string last;
    int errors = 0;
    int status = -1;
};

GameRun RunGame(const std::string& args, const fs::path& dataDir) {
    const std::string cmd = std::string(NF_NIGHTFRONT) + " --headless --data-dir " + dataDir.string() +
                            " --hash-every " + std::to_string(kHashEvery) + " " + args + " 2>&1";
    GameRun r;
    FILE* p = ::popen(cmd.c_str(), "r");
    if (!p) return r;
    char buf[8192];
    while (std::fgets(buf, sizeof buf, p)) {
        std::string line = buf;
        if (line.rfind("error: ", 0) == 0) ++r.errors;
        if (line.rfind("{\"frames\"", 0) == 0) r.last = line;
        long frame = 0;
        char hash[17] = {};
        if (std::sscanf(buf, "hash: %ld %16s", &frame, hash) == 2) r.hashes.emplace_back(frame, hash);
    }
    r.status = ::pclose(p);
    return r;
}

// Empty when the runs agree, else the first frame whose state differs.
std::string FirstDifference(const GameRun& a, const GameRun& b) {
    const size_t n = std::min(a.hashes.size(), b.hashes.size());
    for (size_t i = 0; i < n; ++i)
        if (a.hashes[i] != b.hashes[i])
            return "first differing state at frame " + std::to_string(a.hashes[i].first) + " (" +
                   a.hashes[i].second + " vs " + b.hashes[i].second + ")";
    if (a.hashes.size() != b.hashes.size())
        return "one run ends after " + std::to_string(n * kHashEvery) + " frames, the other does not";
    if (a.last != b.last) return "the final reports differ:\n" + a.last + b.last;
    return "";
}

struct TempDir {
    explicit TempDir(const std::string& name)
        : path(fs::temp_directory_path() / ("nf_replay_" + name + "_" + std::to_string(::getpid()))) {
        fs::remove_all(path);
        fs::create_directories(path);
    }
    ~TempDir() {
        std::error_code ec;
        fs::remove_all(path, ec);
    }
    fs::path path;
};

class StoredReplay : public ::testing::TestWithParam<Replay> {};

// The stored input, played twice: the same state every 60 frames, no error, no sanitizer report.
TEST_P(StoredReplay, PlaysTheSameTwiceWithoutAFault) {
    const Replay& r = GetParam();
    const std::string timeline = (fs::path(NF_SOURCE_DIR) / "tests" / "replays" / r.file).string();
    const std::string args = r.options + " --input " + timeline + " --frames " + r.frames;
    TempDir first(r.file + "_1"), second(r.file + "_2");
    const GameRun a = RunGame(args, first.path), b = RunGame(args, second.path);
    ASSERT_EQ(a.status, 0) << a.last;
    ASSERT_EQ(b.status, 0) << b.last;
    EXPECT_EQ(a.errors, 0) << a.last;
    ASSERT_FALSE(a.hashes.empty());
    EXPECT_EQ(FirstDifference(a, b), "");
}

// A fresh bot run and the replay of what it recorded agree at every 60th frame.
TEST_P(StoredReplay, ABotRunAndItsRecordingAgreeFrameByFrame) {
    const Replay& r = GetParam();
    TempDir played(r.file + "_bot"), replayed(r.file + "_rec"), files(r.file + "_files");
    const std::string timeline = (files.path / "run.json").string();
    const GameRun bot = RunGame(r.options + " --bot --seconds 240 --record " + timeline, played.path);
    ASSERT_EQ(bot.status, 0) << bot.last;
    const std::string frames = std::to_string(std::atol(bot.last.c_str() + bot.last.find(':') + 1));
    const GameRun replay = RunGame(r.options + " --input " + timeline + " --frames " + frames, replayed.path);
    ASSERT_EQ(replay.status, 0) << replay.last;
    EXPECT_EQ(replay.errors, 0) << replay.last;
    EXPECT_EQ(FirstDifference(bot, replay), "");
}

// The aim options at rest (assist 0, gyro off, whatever the gyro's sensitivity) leave a stored
// mission exactly as it plays with no options file at all.
TEST(AimOptions, AssistAtZeroAndGyroOffChangeNoStateOfAStoredReplay) {
    const std::vector<Replay> all = Manifest();
    ASSERT_FALSE(all.empty());
    const Replay& r = all.front();
    const std::string timeline = (fs::path(NF_SOURCE_DIR) / "tests" / "replays" / r.file).string();
    const std::string args = r.options + " --input " + timeline + " --frames " + r.frames;
    TempDir plain(r.file + "_plain"), set(r.file + "_options");
    std::ofstream(set.path / "options.json") << "{\"aimAssist\": 0, \"gyro\": 0, \"gyroSensitivity\": 300}\n";
    const GameRun a = RunGame(args, plain.path), b = RunGame(args, set.path);
    ASSERT_EQ(a.status, 0) << a.last;
    ASSERT_EQ(b.status, 0) << b.last;
    EXPECT_EQ(b.errors, 0) << b.last;
    ASSERT_FALSE(a.hashes.empty());
    EXPECT_EQ(FirstDifference(a, b), "");
}

INSTANTIATE_TEST_SUITE_P(Missions, StoredReplay, ::testing::ValuesIn(Manifest()),
                         [](const ::testing::TestParamInfo<Replay>& p) {
                             std::string name = p.param.file.substr(0, p.param.file.find('.'));
                             for (char& c : name)
                                 if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                             return name;
                         });

} // namespace
} // namespace nf
