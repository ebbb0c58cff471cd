// Frame plans are built without a display: what each camera would draw, in which batches.
#include "engine/render/RenderService.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/World.h"

#include <gtest/gtest.h>

namespace nf {
namespace {

class PlanFixture : public ::testing::Test {
protected:
    void SetUp() override {
        world.screen() = {800, 600};
        SceneObject& c = world.CreateObject("Cam");
        c.SetPosition({0, 0, -10});
        cam = &c.AddComponent<Camera>();
        rs = world.service<RenderService>();
    }
    MeshRenderer& Box(Vec3 pos, std::shared_ptr<Material> m = nullptr, int layer = 0) {
        SceneObject& o = world.CreateObject("Box");
        o.SetPosition(pos);
        o.layer = layer;
        auto& r = o.AddComponent<MeshRenderer>();
        if (m) r.material.ptr = std::move(m);
        return r;
    }
    FramePlan Plan() {
        FramePlan p;
        rs->BuildPlan(p);
        return p;
    }
    World world;
    Camera* cam = nullptr;
    RenderService* rs = nullptr;
};

TEST_F(PlanFixture, BatchesGrowWithMaterialsNotObjects) {
    auto red = std::make_shared<Material>(), blue = std::make_shared<Material>();
    for (int i = 0; i < 300; ++i)
        Box({float(i % 20) - 10, float(i / 20) - 7, 10}, i % 2 ? red : blue);
    FramePlan p = Plan();
    ASSERT_EQ(p.passes.size(), 1u);
    ASSERT_EQ(p.passes[0].opaque.size(), 2u);
    EXPECT_EQ(p.passes[0].opaque[0].models.size() + p.passes[0].opaque[1].models.size(), 300u);
    // A different mesh with the same material is its own batch.
    Box({0, 0, 5}, red).mesh = PrimitiveType::Sphere;
    EXPECT_EQ(Plan().passes[0].opaque.size(), 3u);
}

TEST_F(PlanFixture, CullsByViewLayerEnabledAndActive) {
    Box({0, 0, 5});                   // seen
    Box({0, 0, -20});                 // behind the camera
    Box({0, 0, 5}, nullptr, 3);       // on a layer outside the mask
    Box({1, 0, 5}).SetEnabled(false); // renderer switched off
    Box({2, 0, 5}).object().SetActive(false);
    cam->cullingMask = LayerMask(~(1u << 3));
    FramePlan p = Plan();
    ASSERT_EQ(p.passes[0].opaque.size(), 1u);
    EXPECT_EQ(p.passes[0].opaque[0].models.size(), 1u);
    EXPECT_EQ(rs->Stats().renderersCulled, 1);
    EXPECT_EQ(rs->Stats().renderersDrawn, 1);
}

TEST_F(PlanFixture, TransparentDrawsBackToFrontAfterOpaque) {
    auto glass = std::make_shared<Material>();
    glass->blend = BlendMode::Transparent;
    Box({0, 0, 2}, glass);
    Box({0, 0, 8}, glass);
    Box({0, 0, 5}, glass);
    FramePlan p = Plan();
    ASSERT_EQ(p.passes[0].transparent.size(), 3u);
    EXPECT_FLOAT_EQ(p.passes[0].transparent[0].models[0][3].z, 8);
    EXPECT_FLOAT_EQ(p.passes[0].transparent[2].models[0][3].z, 2);
}

TEST_F(PlanFixture, PassesFollowCamerasWithTheirViewportAndClear) {
    SceneObject& m = world.CreateObject("Map");
    auto& map = m.AddComponent<Camera>();
    map.depth = 2;
    map.clearFlags = CameraClearFlags::SolidColor;
    map.SetPixelRect({590, 390, 200, 200});
    cam->clearFlags = CameraClearFlags::Skybox;
    FramePlan p = Plan();
    ASSERT_EQ(p.passes.size(), 2u);
    EXPECT_EQ(p.passes[0].camera, cam);
    EXPECT_EQ(p.passes[1].camera, &map);
    EXPECT_EQ(p.passes[1].clear, CameraClearFlags::SolidColor);
    EXPECT_NEAR(p.passes[1].viewport.x, 590, 1e-3);
    EXPECT_NEAR(p.passes[1].viewport.height, 200, 1e-3);
}

TEST_F(PlanFixture, LightsDirectionalFirstThenNearestWithinTheLimit) {
    auto addLight = [&](LightType t, Vec3 pos, float intensity = 1) -> Light& {
        SceneObject& o = world.CreateObject("L");
        o.SetPosition(pos);
        auto& l = o.AddComponent<Light>();
        l.type = t;
        l.intensity = intensity;
        l.range = 1;
        return l;
    };
    for (int i = 0; i < 10; ++i)
        addLight(LightType::Point, {0, 0, float(10 + i * 5)});
    addLight(LightType::Directional, {0, 0, 500});
    addLight(LightType::Point, {0, 0, -10}, 0); // dark: skipped
    Light& off = addLight(LightType::Spot, {0, 0, -9});
    off.SetEnabled(false);
    FramePlan p = Plan();
    const auto& lights = p.passes[0].lights;
    ASSERT_EQ(lights.size(), size_t(RenderService::kMaxLights));
    EXPECT_EQ(lights[0].type, LightType::Directional);
    EXPECT_FLOAT_EQ(lights[1].position.z, 10);
    EXPECT_FLOAT_EQ(lights.back().position.z, 10 + 6 * 5);
}

TEST_F(PlanFixture, BlurFollowsItsComponent) {
    auto& blur = cam->object().AddComponent<BlurEffect>();
    EXPECT_EQ(Plan().passes[0].blur, &blur);
    blur.SetEnabled(false);
    EXPECT_EQ(Plan().passes[0].blur, nullptr);
}

TEST_F(PlanFixture, QualityTurnsSceneFogOffButNeverOn) {
    for (bool sceneFog : {false, true})
        for (QualityPreset preset : {QualityPreset::Low, QualityPreset::Medium, QualityPreset::High}) {
            rs->settings.fog = sceneFog;
            rs->quality = RenderQuality::ForPreset(preset);
            const FramePlan p = Plan();
            EXPECT_EQ(p.settings.fog, sceneFog && preset != QualityPreset::Low) << QualityPresetName(preset);
            EXPECT_EQ(p.quality.preset, preset);
            EXPECT_EQ(ParseQualityPreset(QualityPresetName(preset)), preset);
        }
    EXPECT_FALSE(ParseQualityPreset("ultra"));
    EXPECT_EQ(rs->settings.fog, true); // the scene's own setting is left as it was
}

TEST_F(PlanFixture, HeadlessFrameDrawsNothingAndHasNoScreenshot) {
    Box({0, 0, 5});
    world.Frame(1.0f / 60);
    EXPECT_FALSE(rs->HasDisplay());
    EXPECT_EQ(rs->Stats().drawCalls, 0);
    std::string error;
    EXPECT_FALSE(rs->SaveScreenshot("/nonexistent/x.png", &error));
    EXPECT_FALSE(error.empty());
}

} // namespace
} // namespace nf
