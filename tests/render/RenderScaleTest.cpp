// Render scale in a real window: a mission drawn at half scale keeps the GUI-sized frame, looks
// like the full-scale picture, and a run whose governor keeps changing the scale steps the world
// exactly as a run at full scale. The shipped mission's shadow casters at the presets. Needs a display; skips
// with a message when none can be opened.
#include "engine/app/Application.h"
#include "engine/app/SceneManager.h"
#include "engine/assets/SceneLoader.h"
#include "engine/audio/AudioService.h"
#include "engine/render/RenderScaleGovernor.h"
#include "engine/render/RenderService.h"
#include "engine/render/Window.h"
#include "game/RegisterGame.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

extern "C" const char* __asan_default_options() {
    return "detect_leaks=0";
}

namespace nf {
namespace {

class RenderScaleTest : public ::testing::Test {
protected:
    void SetUp() override {
        WindowOptions opt;
        opt.hidden = true;
        opt.vsync = false;
        if (!window_.Open("render scale test", 640, 360, opt))
            GTEST_SKIP() << "no display for the render-scale test: " << window_.Error();
        RegisterAllTypes();
        AudioService::SetDefaults({AudioBackend::Null, "", false});
    }
    // Mission 0 for `frames` frames; `scaleFor` picks each frame's scale from the last one.
    uint64_t Run(int frames, const std::function<float(float)>& scaleFor,
                 std::vector<uint8_t>* picture = nullptr) {
        const auto data =
            std::filesystem::temp_directory_path() / ("nf_render_scale_" + std::to_string(::getpid()));
        std::filesystem::remove_all(data);
        AppConfig config;
        config.contentRoot = NF_CONTENT_DIR;
        config.dataDir = data;
        Application app(config);
        app.world().screen() = Screen::ForWindow(window_.Width(), window_.Height(), 1);
        EXPECT_TRUE(app.scenes().LoadSceneNow(2));
        RenderService& render = app.world().GetOrAddService<RenderService>();
        for (int i = 0; i < frames; ++i) {
            render.renderScale = scaleFor(render.renderScale);
            app.Frame(1.0f / 60);
        }
        int w = 0, h = 0;
        std::vector<uint8_t> rgba;
        EXPECT_TRUE(render.ReadPixels(rgba, w, h));
        EXPECT_EQ(w, window_.Width()) << "the frame keeps the window's size at any scale";
        EXPECT_EQ(h, window_.Height());
        if (picture) *picture = std::move(rgba);
        const uint64_t hash = StateHash(app.world());
        app.world().Clear();
        std::filesystem::remove_all(data);
        return hash;
    }
    Window window_;
};

TEST_F(RenderScaleTest, TheGovernorNeverChangesTheGame) {
    const uint64_t full = Run(120, [](float) { return 1.0f; });
    // A cost that grows with the scale and a budget it cannot hold for long: the scale moves.
    RenderScaleGovernorSettings s;
    s.window = 5;
    RenderScaleGovernor governor(s);
    int changes = 0;
    float last = 1;
    const uint64_t governed = Run(120, [&](float scale) {
        const double cost = 0.004 + 0.03 * scale * scale;
        const float next = governor.Update(cost);
        changes += next != last;
        last = next;
        return next;
    });
    EXPECT_GT(changes, 0) << "the governor should have moved the scale";
    EXPECT_EQ(governed, full);
}

TEST_F(RenderScaleTest, HalfScaleLooksLikeFullScale) {
    std::vector<uint8_t> full, half;
    Run(
        30, [](float) { return 1.0f; }, &full);
    Run(
        30, [](float) { return 0.5f; }, &half);
    ASSERT_EQ(full.size(), half.size());
    double diff = 0;
    size_t differing = 0;
    for (size_t i = 0; i < full.size(); i += 4) {
        const int d = std::abs(int(full[i]) - half[i]) + std::abs(int(full[i + 1]) - half[i + 1]) +
                      std::abs(int(full[i + 2]) - half[i + 2]);
        diff += d;
        differing += d > 0;
    }
    const double pixels = double(full.size() / 4);
    EXPECT_GT(differing, 0u) << "half scale should soften edges somewhere";
    EXPECT_LT(diff / pixels, 12.0) << "the same scene, only softer";
}

// As shipped, mission 0 at the high preset: the moon casts, every figure near the player and the
// level around them throw shadows, and the first-person weapon (drawn by its own camera) does not.
TEST_F(RenderScaleTest, ShippedMissionCastsShadowsFromTheFiguresAndLevel) {
    const auto data =
        std::filesystem::temp_directory_path() / ("nf_render_shadow_" + std::to_string(::getpid()));
    std::filesystem::remove_all(data);
    AppConfig config;
    config.contentRoot = NF_CONTENT_DIR;
    config.dataDir = data;
    Application app(config);
    app.world().screen() = Screen::ForWindow(window_.Width(), window_.Height(), 1);
    ASSERT_TRUE(app.scenes().LoadSceneNow(2));
    for (int i = 0; i < 5; ++i)
        app.Frame(1.0f / 60);
    RenderService& render = app.world().GetOrAddService<RenderService>();
    render.quality = RenderQuality::ForPreset(QualityPreset::High);
    FramePlan plan;
    render.BuildPlan(plan);
    ASSERT_TRUE(plan.shadow.enabled);
    std::vector<Vec3> casters;
    for (const DrawBatch& b : plan.shadow.casters)
        for (const Mat4& m : b.models)
            casters.push_back(Vec3(m[3]));
    auto casts = [&](const MeshRenderer* r) {
        const Vec3 p = r->object().Position();
        return std::any_of(casters.begin(), casters.end(), [&](Vec3 c) { return Distance(c, p) < 1e-4f; });
    };
    int figures = 0;
    for (SceneObject* enemy : app.world().FindObjectsWithTag("Enemy")) {
        if (Distance(enemy->Position(), plan.shadow.center) > plan.shadow.radius * 0.8f) continue;
        ++figures;
        for (const MeshRenderer* r : enemy->GetComponentsInChildren<MeshRenderer>())
            EXPECT_TRUE(casts(r)) << enemy->name << "/" << r->object().name;
    }
    EXPECT_GT(figures, 0) << "no figure near the player";
    for (const MeshRenderer* r : app.world().FindObjectsOfType<MeshRenderer>()) {
        if (r->IsLive() && r->object().layer == 10) {
            EXPECT_FALSE(casts(r)) << r->object().name;
        }
    }
    EXPECT_GT(casters.size(), size_t(figures) * 4) << "the level's boxes cast too";
    for (const CameraPass& pass : plan.passes)
        EXPECT_EQ(pass.shadowed, !pass.camera->orthographic);

    render.quality = RenderQuality::ForPreset(QualityPreset::Low);
    render.BuildPlan(plan);
    EXPECT_FALSE(plan.shadow.enabled);
    app.world().Clear();
    std::filesystem::remove_all(data);
}

} // namespace
} // namespace nf
