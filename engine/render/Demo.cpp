/*
 * Fills a world with a fixed demonstration scene and returns pointers to the parts a caller may
 * want to move or check. BuildDemoScene sets the fog, then adds cameras, lights, shapes and smoke,
 * each as a scene object with its component. Textures are loaded from generated PNG files, with a
 * checker pattern in place of one that fails to load. The map camera and its marker are added only
 * on request, and PlaceDemoMinimap does nothing for a scene without them.
 */
#include "engine/render/Demo.h"

#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderService.h"
#include "engine/scene/AssetCache.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/World.h"

#include <cmath>

namespace nf {

namespace {

// Clears `found` on a failed load but never sets it, so the three calls in BuildDemoScene can
// share one flag that starts true: a single fallback leaves it false. The text in `error` is
// dropped.
std::shared_ptr<Texture> GeneratedOr(const char* name, Color a, Color b, bool& found) {
    std::string error;
    auto t = LoadAsset<Texture>(std::string("generated/textures/") + name + ".png", error);
    if (t) return t;
    found = false;
    return Texture::Checker(128, 8, a, b);
}

SceneObject& Shape(World& w, const char* name, PrimitiveType type, Vec3 pos, Vec3 scale, Color color,
                   std::shared_ptr<Texture> tex = nullptr, Vec2 tiling = Vec2(1)) {
    SceneObject& o = w.CreateObject(name);
    o.SetPosition(pos);
    o.SetLocalScale(scale);
    auto& r = o.AddComponent<MeshRenderer>();
    r.mesh = type;
    r.color = color;
    r.texture.ptr = std::move(tex);
    r.tiling = tiling;
    return o;
}

} // namespace

// Measured from the bottom-left, so a large y is the top. An 800 x 600 screen with size 160 puts
// the corner at x = 800 - 160 - 10 = 630, y = 600 - 160 - 10 = 430.
void PlaceDemoMinimap(DemoScene& scene, int screenWidth, int screenHeight, int size) {
    if (!scene.minimapCamera) return;
    const float margin = 10;
    scene.minimapCamera->SetPixelRect(
        {float(screenWidth) - size - margin, float(screenHeight) - size - margin, float(size), float(size)});
}

DemoScene BuildDemoScene(World& world, const DemoOptions& options) {
    DemoScene s;
    s.generatedTextures = true;
    auto& rs = world.GetOrAddService<RenderService>();
    rs.settings.fog = true;
    rs.settings.fogStartDistance = 25;
    rs.settings.fogEndDistance = 120;
    // Fog in the horizon's colour lets distant shapes fade into the sky behind them.
    rs.settings.fogColor = rs.settings.skyHorizon;

    auto tiles =
        GeneratedOr("tiles", {0.75f, 0.75f, 0.72f, 1}, {0.35f, 0.36f, 0.38f, 1}, s.generatedTextures);
    auto wood = GeneratedOr("wood", {0.6f, 0.45f, 0.3f, 1}, {0.45f, 0.3f, 0.2f, 1}, s.generatedTextures);
    auto metal = GeneratedOr("metal", {0.6f, 0.62f, 0.65f, 1}, {0.45f, 0.47f, 0.5f, 1}, s.generatedTextures);

    SceneObject& camObj = world.CreateObject("Main Camera");
    camObj.tag = "MainCamera";
    camObj.SetPosition({0, 3, -7});
    camObj.SetEulerAngles({18, 0, 0});
    s.mainCamera = &camObj.AddComponent<Camera>();
    // Every layer but the marker's: with layer 8 the mask is 0xFFFFFEFF. The map camera keeps its
    // own mask, so the marker shows there.
    s.mainCamera->cullingMask = LayerMask(~(1u << kDemoMinimapLayer));

    SceneObject& sun = world.CreateObject("Sun");
    sun.SetEulerAngles({50, -30, 0});
    auto& sunLight = sun.AddComponent<Light>();
    sunLight.type = LightType::Directional;
    sunLight.color = {1.0f, 0.95f, 0.85f, 1};
    sunLight.intensity = 0.9f;

    SceneObject& lamp = world.CreateObject("Lamp");
    lamp.SetPosition({-2.5f, 1.5f, 0.5f});
    auto& lampLight = lamp.AddComponent<Light>();
    lampLight.type = LightType::Point;
    lampLight.color = {1.0f, 0.6f, 0.3f, 1};
    lampLight.intensity = 1.5f;
    lampLight.range = 6;

    s.floor = &Shape(world, "Floor", PrimitiveType::Plane, {0, 0, 0}, {4, 1, 4}, {0.8f, 0.8f, 0.8f, 1}, tiles,
                     Vec2(8));
    s.box = &Shape(world, "Box", PrimitiveType::Box, {-1.4f, 0.75f, 1.0f}, Vec3(1.5f), kDemoBoxColor);
    s.box->SetEulerAngles({0, 25, 0});
    s.ramp = &Shape(world, "Ramp", PrimitiveType::Ramp, {2.2f, 0.5f, 2.0f}, {2, 1, 3}, Color(1), wood);
    Shape(world, "Pillar", PrimitiveType::Cylinder, {4.5f, 1, 6}, {1, 1, 1}, {0.8f, 0.8f, 0.85f, 1}, metal);
    Shape(world, "Ball", PrimitiveType::Sphere, {0.6f, 0.5f, 4}, Vec3(1), {0.2f, 0.5f, 0.9f, 1});
    Shape(world, "Capsule", PrimitiveType::Capsule, {-4, 1, 6}, Vec3(1), {0.3f, 0.8f, 0.35f, 1});

    SceneObject& smoke = world.CreateObject("Smoke");
    smoke.SetPosition({-4, 2.1f, 6});
    smoke.SetEulerAngles({-90, 0, 0});
    auto& ps = smoke.AddComponent<ParticleSystem>();
    ps.startSpeed = 0.8f;
    ps.startSize = 0.4f;
    ps.endSize = 1.2f;
    ps.startLifetime = 2.5f;
    ps.emissionRate = 12;
    ps.startColor = {0.25f, 0.25f, 0.27f, 0.7f};
    ps.endColor = {0.4f, 0.4f, 0.42f, 0};
    ps.blend = BlendMode::Transparent;
    ps.Emit(10);

    if (options.extraBoxes > 0) {
        std::vector<Color> colors;
        // The maximum of 1 keeps `colors` from being empty, as the crates index it with a modulo
        // by its size. Entry 14 is one step up in red and one in green: 0.35, 0.35, 0.30.
        for (int i = 0; i < std::max(1, options.boxMaterials); ++i) // distinct up to 13^3 materials
            colors.push_back({0.3f + 0.05f * float(i % 13), 0.3f + 0.05f * float((i / 13) % 13),
                              0.3f + 0.05f * float((i / 169) % 13), 1});
        // Rows of a near-square grid: 10 boxes give side 4 and three rows, the last one partly
        // filled. Box 5 is column 1, row 1, at x = (1 - 2) * 0.6 = -0.6, z = 6.6.
        const int side = int(std::ceil(std::sqrt(double(options.extraBoxes))));
        for (int i = 0; i < options.extraBoxes; ++i) {
            const float x = (i % side - side / 2) * 0.6f, z = 6 + (i / side) * 0.6f;
            Shape(world, "Crate", PrimitiveType::Box, {x, 0.2f, z}, Vec3(0.4f), colors[i % colors.size()]);
        }
    }

    if (options.minimap) {
        SceneObject& mapObj = world.CreateObject("Minimap Camera");
        mapObj.SetPosition({0, 40, 2});
        mapObj.SetEulerAngles({90, 0, 0});
        auto& map = mapObj.AddComponent<Camera>();
        map.orthographic = true;
        // Half the height, so the square map shows 24 x 24 units of the ground.
        map.orthographicSize = 12;
        // Above the main camera's 0, so the map draws after it and over it.
        map.depth = 1;
        map.clearFlags = CameraClearFlags::SolidColor;
        map.backgroundColor = {0.05f, 0.1f, 0.12f, 1};
        s.minimapCamera = &map;
        PlaceDemoMinimap(s, world.screen().width, world.screen().height, options.minimapSize);
        // The player's marker: above everything, on a layer the main camera skips.
        SceneObject& marker = Shape(world, "Minimap Marker", PrimitiveType::Box, {0, 20, 2},
                                    {2.5f, 0.2f, 2.5f}, kDemoMarkerColor);
        marker.layer = kDemoMinimapLayer;
        marker.GetComponent<MeshRenderer>()->shader = ShaderKind::Unlit;
        s.minimapMarker = &marker;
    }
    return s;
}

} // namespace nf
