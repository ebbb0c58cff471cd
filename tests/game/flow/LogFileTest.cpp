// The windowed game keeps its debug lines off the player's terminal: they go to a log file in the
// data folder, word for word as the headless runner prints them, unless --verbose is given.

#include "tests/common/GameRun.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace nf::testing {
namespace {

namespace fs = std::filesystem;

struct Output {
    std::string out, err;
};

// A few frames of the main menu in a window, as a screenshot run makes them.
Output RunWindowed(const fs::path& dir, const std::string& extra) {
    const fs::path out = dir / "stdout.txt", err = dir / "stderr.txt";
    const std::string cmd = std::string(NF_NIGHTFRONT) + " --screenshot " + (dir / "shot.png").string() +
                            " --frames 3 --scene 0 --data-dir " + (dir / "data").string() + " " + extra +
                            " >" + out.string() + " 2>" + err.string();
    EXPECT_GE(std::system(cmd.c_str()), 0);
    return {ReadAll(out), ReadAll(err)};
}

class WindowedLog : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("nf_logfile_" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    fs::path dir_;
};

TEST_F(WindowedLog, LinesGoToTheDataFolderAndTheTerminalSaysWhere) {
    const Output r = RunWindowed(dir_, "");
    if (r.err.find("no window could be opened") != std::string::npos) GTEST_SKIP() << "no display";
    const fs::path file = dir_ / "data" / "nightfront.log";
    EXPECT_EQ(r.out.find("log: "), std::string::npos) << r.out;
    EXPECT_EQ(r.err.find("log: "), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("nightfront: log in " + file.string()), std::string::npos) << r.err;
    const std::string log = ReadAll(file);
    EXPECT_NE(log.find("log: player 0\n"), std::string::npos) << log;
    EXPECT_NE(log.find("log: level 0\n"), std::string::npos) << log;
}

TEST_F(WindowedLog, VerbosePrintsTheLinesAndWritesNoFile) {
    const Output r = RunWindowed(dir_, "--verbose");
    if (r.err.find("no window could be opened") != std::string::npos) GTEST_SKIP() << "no display";
    EXPECT_NE(r.out.find("log: player 0\n"), std::string::npos) << r.out;
    EXPECT_FALSE(fs::exists(dir_ / "data" / "nightfront.log"));
}

} // namespace
} // namespace nf::testing
