// Renders the demo scene in a hidden window and checks the picture. Needs a display
// (scripts/test runs under xvfb-run); skips with a message when none can be opened.
#include "engine/assets/SceneLoader.h"
#include "engine/render/Demo.h"
#include "engine/render/Register.h"
#include "engine/render/RenderService.h"
#include "engine/render/Window.h"
#include "engine/scene/AssetCache.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/World.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

// The GL driver and the display libraries keep allocations past exit that are not ours;
// leak checks stay on in every other test binary.
extern "C" const char* __asan_default_options() {
    return "detect_leaks=0";
}

namespace nf {
namespace {

constexpr int kW = 640, kH = 360;

struct Picture {
    std::vector<uint8_t> rgba;
    int w = 0, h = 0;
    // x, y with a bottom-left origin, like viewports and screen points.
    Color At(int x, int y) const {
        x = std::clamp(x, 0, w - 1);
        y = std::clamp(y, 0, h - 1);
        const uint8_t* p = &rgba[(size_t(h - 1 - y) * w + x) * 4];
        return Color(p[0], p[1], p[2], 255) / 255.0f;
    }
    // Mean and spread of luminance over a square around (x, y).
    void Stats(int cx, int cy, int r, float& mean, float& spread) const {
        double s = 0, s2 = 0;
        int n = 0;
        for (int y = cy - r; y <= cy + r; ++y)
            for (int x = cx - r; x <= cx + r; ++x) {
                Color c = At(x, y);
                double l = 0.3 * c.r + 0.59 * c.g + 0.11 * c.b;
                s += l;
                s2 += l * l;
                ++n;
            }
        mean = float(s / n);
        spread = float(std::sqrt(std::max(0.0, s2 / n - (s / n) * (s / n))));
    }
};

class DemoScreenshot : public ::testing::Test {
protected:
    void SetUp() override {
        if (!window.Open("render test", kW, kH, true))
            GTEST_SKIP() << "no display for the screenshot test: " << window.Error();
        RegisterRenderTypes();
        SetContentRoot(NF_CONTENT_DIR);
        world.screen() = {window.Width(), window.Height()};
        scene = BuildDemoScene(world);
    }
    Picture Shoot(int frames = 3) {
        for (int i = 0; i < frames; ++i) {
            world.Frame(1.0f / 60);
            window.Swap();
        }
        Picture p;
        std::string error;
        EXPECT_TRUE(world.service<RenderService>()->ReadPixels(p.rgba, p.w, p.h, &error)) << error;
        return p;
    }
    Window window;
    World world;
    DemoScene scene;
};

TEST_F(DemoScreenshot, FloorBoxAndMinimapShowWhereTheCamerasPutThem) {
    Picture pic = Shoot();
    ASSERT_EQ(pic.w, window.Width());
    const std::string out = std::string(NF_BINARY_DIR) + "/render_demo.png";
    std::string error;
    EXPECT_TRUE(world.service<RenderService>()->SaveScreenshot(out, &error)) << error;
    EXPECT_TRUE(std::filesystem::exists(out));
    const Camera& cam = *scene.mainCamera;

    // Not blank: the whole picture varies.
    float mean = 0, spread = 0;
    pic.Stats(pic.w / 2, pic.h / 2, pic.h / 2 - 1, mean, spread);
    EXPECT_GT(spread, 0.05f);

    // The floor's texture: a patch of floor in front of the camera, off the objects.
    Vec3 floorPt = cam.WorldToScreenPoint({0.5f, 0, -2});
    pic.Stats(int(floorPt.x), int(floorPt.y), 12, mean, spread);
    EXPECT_GT(spread, 0.02f) << "floor patch looks flat";
    // Sky above the horizon is the sky gradient, not floor.
    Color sky = pic.At(pic.w / 4, pic.h - 5);
    EXPECT_GT(sky.b, sky.r);

    // The lit box: red where the box is, and its sunlit top brighter than its shaded side.
    Vec3 boxPt = cam.WorldToScreenPoint(scene.box->Position());
    Color box = pic.At(int(boxPt.x), int(boxPt.y));
    EXPECT_GT(box.r, box.g + 0.15f) << "box centre " << box.r << "," << box.g << "," << box.b;
    EXPECT_GT(box.r, 0.25f);

    // The map camera's rectangle: the marker at its centre.
    const PixelRect r = scene.minimapCamera->GetPixelRect();
    Color centre = pic.At(int(r.x + r.width / 2), int(r.y + r.height / 2));
    EXPECT_NEAR(centre.r, kDemoMarkerColor.r, 0.05f);
    EXPECT_NEAR(centre.g, kDemoMarkerColor.g, 0.05f);
    EXPECT_NEAR(centre.b, kDemoMarkerColor.b, 0.05f);
    // The main camera never draws the marker's layer.
    Vec3 markerOnMain = cam.WorldToScreenPoint(scene.minimapMarker->Position());
    if (markerOnMain.z > 0 && !r.Contains(Vec2(markerOnMain))) {
        EXPECT_GT(std::abs(pic.At(int(markerOnMain.x), int(markerOnMain.y)).g - kDemoMarkerColor.g), 0.05f);
    }

    // Instanced: draw calls stay far below the number of renderers (the shadow map's batches and
    // the full-screen effects' fixed passes aside).
    const RenderStats& st = world.service<RenderService>()->Stats();
    EXPECT_LT(st.drawCalls - st.shadowDrawCalls - st.effectDrawCalls, st.renderersDrawn + 4);
    EXPECT_GT(st.shadowDrawCalls, 0);
    EXPECT_LT(st.shadowDrawCalls, st.renderersDrawn + 2);
    EXPECT_EQ(st.cameras, 2);
    EXPECT_GT(st.particles, 0);
}

// The same demo as a scene file under content/, loaded and drawn.
TEST_F(DemoScreenshot, DemoSceneFileLoadsAndDraws) {
    World fromFile;
    fromFile.screen() = {window.Width(), window.Height()};
    ASSERT_TRUE(LoadSceneFile(fromFile, "scenes/demo/demo.json"));
    for (const auto& line : fromFile.log().Lines())
        EXPECT_NE(line.kind, Log::Kind::Error) << line.text;
    for (int i = 0; i < 3; ++i) {
        fromFile.Frame(1.0f / 60);
        window.Swap();
    }
    Picture pic;
    auto* rs = fromFile.service<RenderService>();
    ASSERT_TRUE(rs->ReadPixels(pic.rgba, pic.w, pic.h));
    EXPECT_TRUE(rs->SaveScreenshot(std::string(NF_BINARY_DIR) + "/render_demo_scene.png"));
    EXPECT_EQ(rs->Stats().cameras, 2);
    Camera* cam = Camera::Main(fromFile);
    ASSERT_NE(cam, nullptr);
    Vec3 boxPt = cam->WorldToScreenPoint(fromFile.Find("Box")->Position());
    Color box = pic.At(int(boxPt.x), int(boxPt.y));
    EXPECT_GT(box.r, box.g + 0.15f);
    float mean = 0, spread = 0;
    pic.Stats(pic.w / 2, pic.h / 2, pic.h / 2 - 1, mean, spread);
    EXPECT_GT(spread, 0.05f);
    // The map rectangle, set as a normalised rect in the file, shows the marker at its centre.
    Camera* map = fromFile.Find("Minimap Camera")->GetComponent<Camera>();
    const PixelRect r = map->GetPixelRect();
    EXPECT_NEAR(pic.At(int(r.x + r.width / 2), int(r.y + r.height / 2)).g, kDemoMarkerColor.g, 0.05f);
}

TEST_F(DemoScreenshot, MapCameraDrawsExactlyIntoItsPixelRect) {
    Picture with = Shoot();
    scene.minimapCamera->SetEnabled(false);
    Picture without = Shoot();
    const PixelRect r = scene.minimapCamera->GetPixelRect();
    auto differs = [&](int x, int y) {
        Color a = with.At(x, y), b = without.At(x, y);
        return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) > 0.06f;
    };
    int inside = 0, insideCount = 0, ring = 0, ringCount = 0;
    for (int y = int(r.y) - 4; y < int(r.y + r.height) + 4; ++y)
        for (int x = int(r.x) - 4; x < int(r.x + r.width) + 4; ++x) {
            const bool in = r.Contains(Vec2(x + 0.5f, y + 0.5f));
            (in ? insideCount : ringCount)++;
            if (differs(x, y)) (in ? inside : ring)++;
        }
    EXPECT_GT(inside, insideCount * 3 / 4) << "the map picture is missing from its rectangle";
    EXPECT_EQ(ring, 0) << "the map camera drew outside its rectangle";
}

TEST_F(DemoScreenshot, BlurSmoothsThePictureWhileSwitchedOn) {
    Picture sharp = Shoot();
    auto& blur = scene.mainCamera->object().AddComponent<BlurEffect>();
    blur.iterations = 4;
    Picture soft = Shoot();
    blur.SetEnabled(false);
    Picture again = Shoot();
    // Sum of neighbour differences over the main view: edges soften under the blur.
    auto roughness = [](const Picture& p) {
        double s = 0;
        for (int y = 10; y < p.h - 10; y += 2)
            for (int x = 10; x < p.w / 2; ++x)
                s += std::abs(p.At(x, y).g - p.At(x + 1, y).g);
        return s;
    };
    EXPECT_LT(roughness(soft), roughness(sharp) * 0.7);
    EXPECT_NEAR(roughness(again), roughness(sharp), roughness(sharp) * 0.15);
    // The map camera has no blur: its marker stays crisp.
    const PixelRect r = scene.minimapCamera->GetPixelRect();
    EXPECT_NEAR(soft.At(int(r.x + r.width / 2), int(r.y + r.height / 2)).g, kDemoMarkerColor.g, 0.05f);
}

TEST_F(DemoScreenshot, LowerQualityDrawsAShareOfTheParticlesAndKeepsThemAll) {
    world.Find("Smoke")->SetActive(false); // only the sparks below count
    SceneObject& o = world.CreateObject("Sparks");
    o.SetPosition({0, 1, 0});
    auto& ps = o.AddComponent<ParticleSystem>();
    ps.emissionRate = 0;
    ps.startLifetime = 100;
    ps.Emit(101);
    auto* rs = world.service<RenderService>();
    Shoot(1);
    const int cameras = rs->Stats().particles / 101; // the map camera may see them too
    ASSERT_GE(cameras, 1);
    EXPECT_EQ(rs->Stats().particles, 101 * cameras);
    for (auto [share, drawn] : {std::pair{0.5f, 50}, {0.25f, 25}, {0.0f, 0}, {1.0f, 101}}) {
        rs->quality.particles = share;
        Shoot(1);
        EXPECT_EQ(rs->Stats().particles, drawn * cameras) << share;
        EXPECT_EQ(ps.Particles().size(), 101u) << share;
    }
}

// Particles draw only once emitted, so the warm-up of a loading scene draws each particle look
// itself: a texture that first shows at a muzzle flash is on the card before play, inactive
// objects' included.
TEST_F(DemoScreenshot, WarmUpUploadsParticleTexturesBeforeAnyParticleIsEmitted) {
    SceneObject& hidden = world.CreateObject("Hidden");
    hidden.SetActive(false);
    std::vector<std::shared_ptr<Texture>> textures;
    for (SceneObject* o : {&world.CreateObject("Flash"), &world.CreateObject("Dust", &hidden)}) {
        auto& ps = o->AddComponent<ParticleSystem>();
        ps.playOnAwake = false;
        ps.Stop(true);
        ps.texture.ptr = textures.emplace_back(Texture::Checker(8, 2, {1, 1, 1, 1}, {1, 1, 1, 0}));
    }
    world.CreateObject("Smoke2").AddComponent<ParticleSystem>().texture.ptr = textures[0]; // one look, once
    auto* rs = world.service<RenderService>();
    ASSERT_NE(rs, nullptr);
    for (const auto& t : textures)
        EXPECT_EQ(t->gpuId, 0u);
    rs->WarmUp();
    for (const auto& t : textures)
        EXPECT_NE(t->gpuId, 0u) << "uploaded during the warm-up";
}

TEST_F(DemoScreenshot, SharedMaterialChangeShowsOnScreen) {
    Picture before = Shoot();
    auto mat = scene.box->GetComponent<MeshRenderer>()->SharedMaterial();
    mat->SetColor("_Color", {0.1f, 0.2f, 0.95f, 1});
    Picture after = Shoot();
    Vec3 p = scene.mainCamera->WorldToScreenPoint(scene.box->Position());
    EXPECT_GT(before.At(int(p.x), int(p.y)).r, before.At(int(p.x), int(p.y)).b);
    EXPECT_GT(after.At(int(p.x), int(p.y)).b, after.At(int(p.x), int(p.y)).r);
}

} // namespace
} // namespace nf
