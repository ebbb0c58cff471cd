// Frame-time figures and the overlay that shows them.
#include "engine/app/Application.h"
#include "engine/app/FrameStats.h"
#include "engine/ui/Gui.h"
#include "engine/ui/TouchControls.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace nf {
namespace {

TEST(FrameStats, SummaryOfMeanTailAndParts) {
    FrameStats stats(100);
    for (int i = 0; i < 100; ++i) // 90 frames of 10 ms, then ten of 34 ms
        stats.Add({i < 90 ? 0.006 : 0.030, 0.003, 0.001, 0.0});
    // Samples go in as seconds and come out as milliseconds. The mean is (90 * 10 + 10 * 34) / 100
    // = 12.4, and the step part alone is (90 * 6 + 10 * 30) / 100 = 8.4.
    const FrameSummary s = stats.Summarize();
    EXPECT_EQ(s.frames, 100);
    EXPECT_NEAR(s.meanMs, 12.4, 1e-9);
    EXPECT_NEAR(s.maxMs, 34, 1e-9);
    // In sorted order samples 91 to 100 are all 34 ms, so the 95th falls among them.
    EXPECT_NEAR(s.p95Ms, 34, 1e-9) << "the slowest tenth shows in p95";
    EXPECT_NEAR(s.stepMeanMs, 8.4, 1e-9);
    EXPECT_NEAR(s.renderMeanMs, 3, 1e-9);
    EXPECT_NE(s.Text().find("mean 12.40 ms"), std::string::npos) << s.Text();
    EXPECT_NE(s.Json().find("\"p95Ms\":34.0000"), std::string::npos) << s.Json();
    // Without samples the summary must still be usable and report zero frames.
    EXPECT_EQ(FrameStats().Summarize().frames, 0);
}

TEST(FrameStats, KeepsOnlyTheRecentWindow) {
    FrameStats stats(10);
    for (int i = 0; i < 25; ++i)
        stats.Add({0.001 * i, 0, 0, 0});
    EXPECT_EQ(stats.Recent().size(), 10u);
    // Samples 15 to 24 remain of the 25, so the oldest has a step of 15 * 0.001. Count still
    // covers the dropped ones.
    EXPECT_DOUBLE_EQ(stats.Recent().front().step, 0.015);
    EXPECT_EQ(stats.Count(), 25);
}

class OverlayTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = std::filesystem::temp_directory_path() / "nf_overlay_test";
        AppConfig c;
        c.contentRoot = NF_CONTENT_DIR;
        c.dataDir = dir_;
        app_ = std::make_unique<Application>(c);
        // The feeder reads f3_ through this, so a test presses the key by setting the member
        // before a frame. TearDown destroys the application before the fixture's members go and
        // before its data folder is removed.
        app_->inputService().AddFeeder([this](Input& in) { in.SetKey("F3", f3_); });
    }
    void TearDown() override {
        app_.reset();
        std::filesystem::remove_all(dir_);
    }
    // Looks for the text among what the GUI drew, which checks the result on screen apart from the
    // shown flag.
    bool Drawn() { return Gui::Of(app_->world()).FindDraw(" fps ") != nullptr; }
    std::filesystem::path dir_;
    std::unique_ptr<Application> app_;
    bool f3_ = false;
};

TEST_F(OverlayTest, F3AndFourFingersToggleIt) {
    FrameTimeOverlay& overlay = FrameTimeOverlay::Of(app_->world());
    app_->Frame(1 / 60.0f);
    EXPECT_FALSE(Drawn());
    // The key is down for one frame only; the frame with the key released must not toggle the
    // overlay back.
    f3_ = true;
    app_->Frame(1 / 60.0f);
    f3_ = false;
    app_->Frame(1 / 60.0f);
    EXPECT_TRUE(overlay.shown);
    EXPECT_TRUE(Drawn());
    // Four fingers down together hide it again; lifting them and three fingers change nothing.
    TouchService& touch = TouchService::Of(app_->world());
    // All four are queued ahead of the same frame, so they count as down together.
    for (int f = 0; f < 4; ++f)
        touch.Queue(TouchEvent{f, TouchEvent::Phase::Down, {0.1f + 0.2f * f, 0.5f}, true});
    app_->Frame(1 / 60.0f);
    EXPECT_FALSE(overlay.shown);
    for (int f = 0; f < 4; ++f)
        touch.Queue(TouchEvent{f, TouchEvent::Phase::Up, {0.1f + 0.2f * f, 0.5f}, true});
    // New finger numbers keep these touches apart from the four lifted in the same frame.
    for (int f = 0; f < 3; ++f)
        touch.Queue(TouchEvent{10 + f, TouchEvent::Phase::Down, {0.1f + 0.2f * f, 0.5f}, true});
    app_->Frame(1 / 60.0f);
    EXPECT_FALSE(overlay.shown);
    EXPECT_FALSE(Drawn());
    EXPECT_GE(overlay.stats().Count(), 4) << "each finished frame is counted";
}

} // namespace
} // namespace nf
