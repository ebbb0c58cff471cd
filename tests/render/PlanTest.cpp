// Frame plans are built without a display: what each camera would draw, in which batches.
#include "engine/render/RenderService.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/World.h"

#include <gtest/gtest.h>

#include <cmath>

namespace nf {
namespace {

// Builds plans straight from a small world, with one camera at z = -10 looking along +z. The
// camera and service pointers are borrowed from the world, which owns both.
class PlanFixture : public ::testing::Test {
protected:
    void SetUp() override {
        // Nothing opens a window here, so the screen size has to be given by hand.
        world.screen() = {800, 600};
        SceneObject& c = world.CreateObject("Cam");
        c.SetPosition({0, 0, -10});
        cam = &c.AddComponent<Camera>();
        rs = world.service<RenderService>();
    }
    // Adds a renderer at a position; without a material it keeps its default one. The returned
    // reference lets a test change the renderer before it calls Plan.
    MeshRenderer& Box(Vec3 pos, std::shared_ptr<Material> m = nullptr, int layer = 0) {
        SceneObject& o = world.CreateObject("Box");
        o.SetPosition(pos);
        o.layer = layer;
        auto& r = o.AddComponent<MeshRenderer>();
        if (m) r.material.ptr = std::move(m);
        return r;
    }
    // Each call builds a new plan from the world as it stands, so a change made between two calls
    // shows in the second. The service's Stats then describe the latest plan.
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
    // A grid 20 wide and 15 high, x from -10 to 9 and y from -7 to 7, all in view. Materials
    // alternate, so consecutive boxes never share one: merging only neighbours would give 300
    // batches instead of 2.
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
    // Every bit set except bit 3, so the camera sees all layers but that one.
    cam->cullingMask = LayerMask(~(1u << 3));
    FramePlan p = Plan();
    ASSERT_EQ(p.passes[0].opaque.size(), 1u);
    EXPECT_EQ(p.passes[0].opaque[0].models.size(), 1u);
    // Four boxes are left out, yet just one counts as culled: the counter is not a total of
    // everything skipped.
    EXPECT_EQ(rs->Stats().renderersCulled, 1);
    EXPECT_EQ(rs->Stats().renderersDrawn, 1);
}

TEST_F(PlanFixture, TransparentDrawsBackToFrontAfterOpaque) {
    auto glass = std::make_shared<Material>();
    glass->blend = BlendMode::Transparent;
    // Added at 2, 8, 5 so that neither creation order nor its reverse passes for a sort by
    // distance.
    Box({0, 0, 2}, glass);
    Box({0, 0, 8}, glass);
    Box({0, 0, 5}, glass);
    FramePlan p = Plan();
    // One mesh and one material, but still three batches: blending needs the far ones drawn first,
    // so order wins over instancing.
    ASSERT_EQ(p.passes[0].transparent.size(), 3u);
    // Column 3 of a model matrix is its translation, so this reads the box's z.
    EXPECT_FLOAT_EQ(p.passes[0].transparent[0].models[0][3].z, 8);
    EXPECT_FLOAT_EQ(p.passes[0].transparent[2].models[0][3].z, 2);
}

TEST_F(PlanFixture, PassesFollowCamerasWithTheirViewportAndClear) {
    SceneObject& m = world.CreateObject("Map");
    auto& map = m.AddComponent<Camera>();
    map.depth = 2;
    map.clearFlags = CameraClearFlags::SolidColor;
    // Bottom-left origin: the rectangle ends at 790 by 590, ten pixels short of the right and top
    // edges. Its pass must come after the main camera's to land on top of that picture.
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
    // Points at z = 10, 15, up to 55, more than the limit admits.
    for (int i = 0; i < 10; ++i)
        addLight(LightType::Point, {0, 0, float(10 + i * 5)});
    // Farther away than every point light, so its first place can only come from its type.
    addLight(LightType::Directional, {0, 0, 500});
    addLight(LightType::Point, {0, 0, -10}, 0); // dark: skipped
    // This one and the dark one are nearer to the camera than any lit point, so either would take
    // slot 1 if it were let in.
    Light& off = addLight(LightType::Spot, {0, 0, -9});
    off.SetEnabled(false);
    FramePlan p = Plan();
    const auto& lights = p.passes[0].lights;
    ASSERT_EQ(lights.size(), size_t(RenderService::kMaxLights));
    EXPECT_EQ(lights[0].type, LightType::Directional);
    EXPECT_FLOAT_EQ(lights[1].position.z, 10);
    // Slot 0 is the directional light and slots 1 to 7 hold the points at 10 to 40, which ties
    // this check to a limit of 8. A different kMaxLights needs a new number here.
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
            // Quality can only take fog away: the result is the scene's wish and the preset's
            // permission together, so a scene without fog stays clear even at High.
            EXPECT_EQ(p.settings.fog, sceneFog && preset != QualityPreset::Low) << QualityPresetName(preset);
            EXPECT_EQ(p.quality.preset, preset);
            EXPECT_EQ(ParseQualityPreset(QualityPresetName(preset)), preset);
        }
    EXPECT_FALSE(ParseQualityPreset("ultra"));
    EXPECT_EQ(rs->settings.fog, true); // the scene's own setting is left as it was
}

// What each preset turns on: the shadow map and its size, bloom on perspective cameras, and the
// point lights' budget (directional lights are always kept; a map camera gets only those).
TEST_F(PlanFixture, PresetsSetShadowsBloomAndThePointLightBudget) {
    SceneObject& sun = world.CreateObject("Sun");
    sun.SetEulerAngles({50, 20, 0});
    sun.AddComponent<Light>().type = LightType::Directional;
    // Six lamps at z = 0 to 15, as many as the High budget, so Low and Medium have to drop the
    // farther ones.
    for (int i = 0; i < 6; ++i) {
        SceneObject& o = world.CreateObject("Lamp");
        o.SetPosition({0, 0, float(i * 3)});
        o.AddComponent<Light>().range = 2;
    }
    SceneObject& m = world.CreateObject("Map");
    auto& map = m.AddComponent<Camera>();
    map.orthographic = true;
    map.depth = 3;
    Box({0, 0, 5});
    struct Case {
        QualityPreset preset;
        int mapSize;
        size_t lights;
        bool bloom;
    };
    for (const Case& c :
         {Case{QualityPreset::Low, 0, 1 + 2, false}, Case{QualityPreset::Medium, 1024, 1 + 4, true},
          Case{QualityPreset::High, 2048, 1 + 6, true}}) {
        rs->quality = RenderQuality::ForPreset(c.preset);
        const FramePlan p = Plan();
        const char* name = QualityPresetName(c.preset).data();
        ASSERT_EQ(p.passes.size(), 2u);
        EXPECT_EQ(p.shadow.enabled, c.mapSize > 0) << name;
        // The size counts only while shadows are enabled; Low is compared as 0.
        EXPECT_EQ(p.shadow.enabled ? p.shadow.size : 0, c.mapSize) << name;
        EXPECT_EQ(p.passes[0].shadowed, c.mapSize > 0) << name;
        EXPECT_FALSE(p.passes[1].shadowed) << "the map camera looks straight down";
        EXPECT_EQ(p.passes[0].bloom, c.bloom) << name;
        EXPECT_FALSE(p.passes[1].bloom);
        ASSERT_EQ(p.passes[1].lights.size(), 1u) << name << ": lamps would blot the map";
        EXPECT_EQ(p.passes[1].lights[0].type, LightType::Directional);
        ASSERT_EQ(p.passes[0].lights.size(), c.lights) << name;
        EXPECT_EQ(p.passes[0].lights[0].type, LightType::Directional);
        EXPECT_FLOAT_EQ(p.passes[0].lights[1].position.z, 0) << "the nearest lamp first";
    }
    // No directional light: nothing to cast from.
    sun.SetActive(false);
    // High allows shadows, so the switched-off sun is the one reason left for having none.
    rs->quality = RenderQuality::ForPreset(QualityPreset::High);
    EXPECT_FALSE(Plan().shadow.enabled);
}

// Casters: opaque renderers with castShadows, on the camera's layers, near enough; renderers
// that do not receive draw in batches of their own.
TEST_F(PlanFixture, ShadowCastersAndReceivers) {
    SceneObject& sun = world.CreateObject("Sun");
    sun.SetEulerAngles({60, 0, 0});
    sun.AddComponent<Light>().type = LightType::Directional;
    auto glass = std::make_shared<Material>();
    glass->blend = BlendMode::Transparent;
    Box({0, 0, 0});
    Box({1, 0, 0}).castShadows = false;
    Box({2, 0, 0}, glass);
    Box({3, 0, 0}, nullptr, 10);
    // Also at x = 0, so the position check on the casters would let it through; the count of 2 is
    // what catches it.
    Box({0, 0, 500}); // far past the shadow distance
    Box({4, 0, 0}).receiveShadows = false;
    cam->cullingMask = LayerMask(~(1u << 10));
    const FramePlan p = Plan();
    ASSERT_TRUE(p.shadow.enabled);
    size_t casters = 0;
    for (const DrawBatch& b : p.shadow.casters) {
        casters += b.models.size();
        // Caster batches carry no material.
        EXPECT_EQ(b.material, nullptr);
        for (const Mat4& m : b.models)
            EXPECT_TRUE(m[3].x == 0 || m[3].x == 4) << "x " << m[3].x << " z " << m[3].z;
    }
    EXPECT_EQ(casters, 2u);
    ASSERT_EQ(p.passes[0].opaque.size(), 2u) << "receivers and the one that does not receive";
    // The receiving batch holds at least the boxes at x = 0 and x = 1, so a batch of one at x = 4
    // can only be the renderer that refuses shadows. Refusing to cast does not stop the box at x =
    // 1 from receiving.
    for (const DrawBatch& b : p.passes[0].opaque)
        EXPECT_EQ(b.receiveShadows, b.models.size() != 1 || b.models[0][3].x != 4);
}

// The map's matrix: the covered sphere lands in -1..1, and wherever the camera goes a fixed
// point of the ground keeps its place within a texel, so edges do not crawl.
TEST(ShadowMatrix, CoversTheSphereAndMovesInWholeTexels) {
    const Vec3 dir = Normalized(Vec3(0.3f, -1, 0.5f));
    const int size = 1024;
    Mat4 m;
    Vec3 snapped;
    ASSERT_TRUE(BuildShadowMatrix(dir, {10, 0, 5}, 20, size, m, snapped));
    const Vec4 c = m * Vec4(snapped, 1);
    EXPECT_NEAR(c.x, 0, 1e-4);
    EXPECT_NEAR(c.y, 0, 1e-4);
    EXPECT_GT(c.z, -1);
    EXPECT_LT(c.z, 1);
    // A texel is 2 * 20 / 1024, about 0.039 units. Snapping may shift the centre by a fraction of
    // a texel on both map axes, so one and a half texels is the allowance.
    EXPECT_LT(Distance(snapped, {10, 0, 5}), 2 * 20.0f / size * 1.5f);
    const Vec4 ground(3, 0, 7, 1);
    const Vec4 first = m * ground;
    // None of these is a whole number of texels (0.013 is about a third of one), so an unsnapped
    // matrix would show up as a fractional shift.
    for (float step : {0.013f, 0.37f, 1.9f}) {
        Mat4 moved;
        ASSERT_TRUE(BuildShadowMatrix(dir, Vec3(10 + step, 0, 5 - step * 0.5f), 20, size, moved, snapped));
        const Vec4 q = moved * ground;
        // Clip space is 2 wide across the whole map, so a difference times size / 2 is in texels.
        const float texels = (q.x - first.x) * size / 2;
        EXPECT_NEAR(texels, std::round(texels), 0.02f) << step;
    }
    // A zero direction or an empty map gives no usable matrix, and the function reports that by
    // returning false.
    EXPECT_FALSE(BuildShadowMatrix(Vec3(0), {0, 0, 0}, 20, size, m, snapped));
    EXPECT_FALSE(BuildShadowMatrix(dir, {0, 0, 0}, 20, 0, m, snapped));
}

TEST_F(PlanFixture, HeadlessFrameDrawsNothingAndHasNoScreenshot) {
    Box({0, 0, 5});
    // Runs a whole world frame, not just a plan, to show that a world without a window gets
    // through it with no draw calls.
    world.Frame(1.0f / 60);
    EXPECT_FALSE(rs->HasDisplay());
    EXPECT_EQ(rs->Stats().drawCalls, 0);
    std::string error;
    EXPECT_FALSE(rs->SaveScreenshot("/nonexistent/x.png", &error));
    EXPECT_FALSE(error.empty());
}

} // namespace
} // namespace nf
