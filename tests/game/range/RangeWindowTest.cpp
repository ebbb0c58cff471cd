// A whole training run drawn by the windowed game: a bot run is recorded headless, replayed in a
// window, and the pictures of its countdown and results must show the range's texts. The shipped
// range runs 2 s instead of 30 here, and the window draws at the low preset (no shadows or bloom,
// which leave the texts alone), so the software-drawn window gets there quickly. Needs a display
// (xvfb-run); skips without one.

#include "engine/render/Texture.h"

#include "tests/common/GameRun.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace nf::testing {
namespace {

namespace fs = std::filesystem;

class RangeWindow : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("nf_range_window_" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    // Runs the game; its standard output.
    std::string Run(const std::string& args) {
        const fs::path out = dir_ / "out.txt", err = dir_ / "err.txt";
        const std::string cmd = std::string(NF_NIGHTFRONT) + " " + args + " --data-dir " +
                                (dir_ / "data").string() + " >" + out.string() + " 2>" + err.string();
        EXPECT_GE(std::system(cmd.c_str()), 0);
        lastErr_ = ReadAll(err);
        return ReadAll(out);
    }
    // Pixels of the range's green text colour (#88FF6A) in a part of the picture given in
    // fractions of its size.
    static int GreenIn(const Texture& t, float x0, float y0, float x1, float y1) {
        int n = 0;
        for (int y = int(y0 * t.height); y < int(y1 * t.height); ++y)
            for (int x = int(x0 * t.width); x < int(x1 * t.width); ++x) {
                const Color c = t.GetPixel(x, y);
                n += std::abs(c.r - 0.533f) < 0.12f && c.g > 0.85f && std::abs(c.b - 0.416f) < 0.12f;
            }
        return n;
    }
    fs::path dir_;
    std::string lastErr_;
};

TEST_F(RangeWindow, TheCountdownAndTheResultsShowTheirTexts) {
    std::string range = ReadAll(fs::path(NF_CONTENT_DIR) / "scenes/range.json");
    const std::string shipped = "\"duration\": 30";
    const size_t duration = range.find(shipped);
    ASSERT_NE(duration, std::string::npos);
    range.replace(duration, shipped.size(), "\"duration\": 2");
    const fs::path scene = dir_ / "range_short.json";
    std::ofstream(scene) << range;
    const std::string source = " --scene-file " + scene.string();

    const std::string timeline = (dir_ / "run.json").string();
    const std::string summary = Run("--headless" + source + " --bot --seconds 60 --record " + timeline);
    const size_t at = summary.rfind("{\"frames\":");
    ASSERT_NE(at, std::string::npos) << summary;
    ASSERT_NE(summary.find("\"errors\":0", at), std::string::npos) << summary.substr(at);
    const int frames = std::atoi(summary.c_str() + at + 10); // the first frame of the results

    struct Shot {
        const char* name;
        int frame;
    };
    std::shared_ptr<Texture> pictures[3];
    const Shot shots[3] = {{"idle", 3}, {"ready", 120}, {"results", frames + 2}};
    for (int i = 0; i < 3; ++i) {
        const fs::path png = dir_ / (std::string(shots[i].name) + ".png");
        Run("--screenshot " + png.string() + " --frames " + std::to_string(shots[i].frame) + source +
            " --quality low --input " + timeline);
        if (lastErr_.find("no window could be opened") != std::string::npos) GTEST_SKIP() << "no display";
        std::string error;
        pictures[i] = Texture::LoadPng(png, error);
        ASSERT_TRUE(pictures[i]) << shots[i].name << ": " << error << lastErr_;
    }
    // "TIME LEFT" at the bottom centre during the countdown; the three results lines above the
    // middle at the end; neither before the run.
    const Texture &idle = *pictures[0], &ready = *pictures[1], &results = *pictures[2];
    EXPECT_EQ(GreenIn(idle, 0.4f, 0.9f, 0.7f, 1), 0);
    EXPECT_GT(GreenIn(ready, 0.4f, 0.9f, 0.7f, 1), 50);
    EXPECT_EQ(GreenIn(idle, 0.4f, 0.25f, 0.7f, 0.5f), 0);
    EXPECT_GT(GreenIn(results, 0.4f, 0.25f, 0.7f, 0.5f), 150);
    EXPECT_EQ(GreenIn(results, 0.4f, 0.9f, 0.7f, 1), 0) << "the timer is gone";
}

} // namespace
} // namespace nf::testing
