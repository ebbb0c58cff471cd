// Shadows, bloom and the night sky in a hidden window, each at the presets that turn them on and
// off. Needs a display (scripts/test runs under xvfb-run); skips with a message when none opens.
#include "engine/render/Register.h"
#include "engine/render/RenderService.h"
#include "engine/render/Window.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/World.h"

#include <gtest/gtest.h>

#include <string>

extern "C" const char* __asan_default_options() {
    return "detect_leaks=0";
}

namespace nf {
namespace {

constexpr int kW = 320, kH = 240;

class Lighting : public ::testing::Test {
protected:
    void SetUp() override {
        WindowOptions opt;
        opt.hidden = true;
        opt.vsync = false;
        if (!window.Open("lighting test", kW, kH, opt))
            GTEST_SKIP() << "no display for the lighting test: " << window.Error();
        RegisterRenderTypes();
        world.screen() = {window.Width(), window.Height()};
        SceneObject& c = world.CreateObject("Camera");
        c.SetPosition({0, 12, 0});
        c.SetRotation(LookRotation(Vec3(0, -1, 0), Vec3(0, 0, 1)));
        cam = &c.AddComponent<Camera>();
        cam->clearFlags = CameraClearFlags::SolidColor;
        cam->backgroundColor = Color(0, 0, 0, 1);
        render = &world.GetOrAddService<RenderService>();
        render->settings.ambientLight = Color(0.25f, 0.25f, 0.25f, 1);
    }
    MeshRenderer& Add(PrimitiveType mesh, Vec3 pos, Vec3 scale, Color color) {
        SceneObject& o = world.CreateObject("Shape");
        o.SetPosition(pos);
        o.SetLocalScale(scale);
        auto& r = o.AddComponent<MeshRenderer>();
        r.mesh = mesh;
        r.color = color;
        return r;
    }
    Light& Sun(Vec3 euler) {
        SceneObject& o = world.CreateObject("Sun");
        o.SetEulerAngles(euler);
        auto& l = o.AddComponent<Light>();
        l.type = LightType::Directional;
        return l;
    }
    // Mean luminance over a small square around a world point as the camera sees it.
    float Lum(const std::vector<uint8_t>& rgba, Vec3 world, int r = 2) const {
        const Vec3 s = cam->WorldToScreenPoint(world);
        double sum = 0;
        int n = 0;
        for (int y = int(s.y) - r; y <= int(s.y) + r; ++y)
            for (int x = int(s.x) - r; x <= int(s.x) + r; ++x) {
                if (x < 0 || y < 0 || x >= kW || y >= kH) continue;
                const uint8_t* p = &rgba[(size_t(kH - 1 - y) * kW + x) * 4];
                sum += (0.3 * p[0] + 0.59 * p[1] + 0.11 * p[2]) / 255.0;
                ++n;
            }
        return n ? float(sum / n) : 0;
    }
    std::vector<uint8_t> Draw(QualityPreset preset) {
        render->quality = RenderQuality::ForPreset(preset);
        world.Frame(1.0f / 60);
        std::vector<uint8_t> rgba;
        int w = 0, h = 0;
        EXPECT_TRUE(render->ReadPixels(rgba, w, h));
        EXPECT_EQ(w, kW);
        return rgba;
    }
    Window window;
    World world;
    Camera* cam = nullptr;
    RenderService* render = nullptr;
};

// A box over a grey floor, the light slanting: the floor is darker where the box's shadow falls
// (the box's centre carried along the light to the floor), and only there.
TEST_F(Lighting, ShadowDarkensTheFloorUnderABoxAndNowhereElse) {
    MeshRenderer& floor = Add(PrimitiveType::Box, {0, -0.5f, 0}, {20, 1, 20}, Color(0.6f, 0.6f, 0.6f, 1));
    MeshRenderer& box = Add(PrimitiveType::Box, {0, 1.5f, 0}, {1.2f, 1.2f, 1.2f}, Color(0.8f, 0.2f, 0.2f, 1));
    const Vec3 dir = Sun({40, 30, 0}).object().Forward();
    const Vec3 under = box.object().Position() + dir * (-box.object().Position().y / dir.y);
    const Vec3 away = under + Vec3(-3.5f, 0, -1.5f);
    struct Case {
        QualityPreset preset;
        bool cast, receive, shadow;
    };
    const Case cases[] = {
        {QualityPreset::High, true, true, true},   {QualityPreset::Medium, true, true, true},
        {QualityPreset::Low, true, true, false},   {QualityPreset::High, false, true, false},
        {QualityPreset::High, true, false, false},
    };
    for (const Case& c : cases) {
        box.castShadows = c.cast;
        floor.receiveShadows = c.receive;
        const auto pic = Draw(c.preset);
        const float dark = Lum(pic, under), lit = Lum(pic, away);
        const std::string what = std::string(QualityPresetName(c.preset)) + (c.cast ? " cast" : " no cast") +
                                 (c.receive ? " receive" : " no receive");
        EXPECT_GT(lit, 0.2f) << what;
        if (c.shadow)
            EXPECT_LT(dark, lit * 0.75f) << what << ": " << dark << " against " << lit;
        else
            EXPECT_NEAR(dark, lit, 0.03f) << what;
    }
    // The shadow map batches at high; none at low.
    Draw(QualityPreset::High);
    EXPECT_GT(render->Stats().shadowDrawCalls, 0);
    Draw(QualityPreset::Low);
    EXPECT_EQ(render->Stats().shadowDrawCalls, 0);
}

// A mark laid on the floor tints it where it lies and nowhere else, then fades out and goes.
TEST_F(Lighting, SurfaceMarkTintsTheFloorWhereItLiesThenFades) {
    Add(PrimitiveType::Box, {0, -0.5f, 0}, {20, 1, 20}, Color(0.6f, 0.6f, 0.6f, 1));
    Sun({60, 20, 0});
    SurfaceMark m;
    m.position = {1, 0, 1};
    m.size = 2;
    m.color = Color(0.6f, 0.02f, 0.02f, 1);
    m.delay = 0.05f;
    m.duration = 0.05f;
    render->AddMark(m);
    auto redness = [&](const std::vector<uint8_t>& rgba, Vec3 at) {
        const Vec3 s = cam->WorldToScreenPoint(at);
        const uint8_t* p = &rgba[(size_t(kH - 1 - int(s.y)) * kW + int(s.x)) * 4];
        return int(p[0]) - int(p[1]);
    };
    const Vec3 beside{-3, 0, -2};
    const auto laid = Draw(QualityPreset::Low);
    EXPECT_GT(redness(laid, m.position), 40) << "the mark is not drawn";
    EXPECT_LT(std::abs(redness(laid, beside)), 8);
    for (int i = 0; i < 10; ++i)
        world.Frame(1.0f / 60);
    EXPECT_TRUE(render->Marks().empty());
    const auto gone = Draw(QualityPreset::Low);
    EXPECT_LT(std::abs(redness(gone, m.position)), 8) << "still showing";
}

// A lamp lights the floor under a perspective camera; the same view through an orthographic
// (map) camera shows the floor as the sun alone lights it.
TEST_F(Lighting, MapCameraTakesNoLampLight) {
    Add(PrimitiveType::Box, {0, -0.5f, 0}, {20, 1, 20}, Color(0.6f, 0.6f, 0.6f, 1));
    Sun({60, 20, 0}).intensity = 0.3f;
    SceneObject& o = world.CreateObject("Lamp");
    o.SetPosition({0, 1, 0});
    auto& lamp = o.AddComponent<Light>();
    lamp.range = 4;
    lamp.intensity = 3;
    const Vec3 under{0, 0, 0}, away{-6, 0, -4};
    const auto lit = Draw(QualityPreset::High);
    EXPECT_GT(Lum(lit, under), Lum(lit, away) + 0.1f) << "the lamp lights nothing";
    cam->orthographic = true;
    cam->orthographicSize = 8;
    const auto map = Draw(QualityPreset::High);
    EXPECT_NEAR(Lum(map, under), Lum(map, away), 0.03f) << "the lamp blots the map";
}

// Three lamps over a floor with no sun: each lights a pool under it at high; low's budget of two
// point lights keeps the two nearest the camera and drops the third.
TEST_F(Lighting, LampsLightTheFloorWithinThePresetsBudget) {
    Add(PrimitiveType::Box, {0, -0.5f, 0}, {20, 1, 20}, Color(0.6f, 0.6f, 0.6f, 1));
    render->settings.ambientLight = Color(0.1f, 0.1f, 0.1f, 1);
    const Vec3 lamps[] = {{0, 1, 0}, {-4, 1, 0}, {4, 1, 3}}; // nearest the camera first
    for (Vec3 p : lamps) {
        SceneObject& o = world.CreateObject("Lamp");
        o.SetPosition(p);
        auto& l = o.AddComponent<Light>();
        l.color = Color(1, 0.85f, 0.6f, 1);
        l.intensity = 2;
        l.range = 3;
    }
    const Vec3 dark(-4, 0, -4);
    const auto high = Draw(QualityPreset::High), low = Draw(QualityPreset::Low);
    for (const Vec3& p : lamps)
        EXPECT_GT(Lum(high, {p.x, 0, p.z}), Lum(high, dark) + 0.2f) << p.x;
    EXPECT_GT(Lum(low, {0, 0, 0}), Lum(low, dark) + 0.2f);
    EXPECT_GT(Lum(low, {-4, 0, 0}), Lum(low, dark) + 0.2f);
    EXPECT_NEAR(Lum(low, {4, 0, 3}), Lum(low, dark), 0.02f) << "past the budget";
}

// A small unlit white square on black: with bloom its glow reaches pixels beside it, without it
// they stay black; far away it is black either way.
TEST_F(Lighting, BloomSpreadsABrightPixelIntoItsNeighbours) {
    MeshRenderer& dot = Add(PrimitiveType::Box, {0, 0, 0}, {1, 1, 1}, Color(1, 1, 1, 1));
    dot.shader = ShaderKind::Unlit;
    const Vec3 s = cam->WorldToScreenPoint({0, 0, 0});
    auto at = [&](const std::vector<uint8_t>& rgba, int dx) {
        const uint8_t* p = &rgba[(size_t(kH - 1 - int(s.y)) * kW + int(s.x) + dx) * 4];
        return (p[0] + p[1] + p[2]) / (3 * 255.0f);
    };
    const auto off = Draw(QualityPreset::Low), on = Draw(QualityPreset::High);
    EXPECT_GT(at(off, 0), 0.95f);
    EXPECT_LT(at(off, 14), 0.01f);
    EXPECT_GT(at(on, 14), at(off, 14) + 0.04f)
        << "glow beside the square " << at(on, 10) << " " << at(on, 14);
    EXPECT_LT(at(on, 100), 0.01f) << "but not across the picture";
    EXPECT_GT(render->Stats().effectDrawCalls, 0);
}

// Looking where the main light comes from: the moon shows there with sky detail on, and the
// sky above the horizon holds stars; off, a plain gradient.
TEST_F(Lighting, NightSkyShowsMoonAndStarsWhenOn) {
    render->settings.skyTop = Color(0.03f, 0.05f, 0.12f, 1);
    render->settings.skyHorizon = Color(0.2f, 0.2f, 0.28f, 1);
    cam->clearFlags = CameraClearFlags::Skybox;
    const Vec3 toMoon = -Sun({15, 40, 0}).object().Forward(); // low enough to be drawn where it shines from
    cam->object().SetPosition({0, 0, 0});
    cam->object().SetRotation(LookRotation(toMoon));
    auto brightPixels = [](const std::vector<uint8_t>& rgba) {
        int n = 0;
        for (size_t i = 0; i < rgba.size(); i += 4)
            n += rgba[i] > 150 && rgba[i + 1] > 150 && rgba[i + 2] > 150;
        return n;
    };
    const auto plain = [&] {
        render->quality = RenderQuality::ForPreset(QualityPreset::High);
        render->quality.skyDetail = false;
        world.Frame(1.0f / 60);
        std::vector<uint8_t> rgba;
        int w = 0, h = 0;
        EXPECT_TRUE(render->ReadPixels(rgba, w, h));
        return rgba;
    }();
    const auto detailed = Draw(QualityPreset::High);
    EXPECT_EQ(brightPixels(plain), 0);
    EXPECT_GT(Lum(detailed, toMoon * 100.0f), 0.7f) << "the moon in the middle of the view";
    EXPECT_LT(Lum(plain, toMoon * 100.0f), 0.4f);
    // Stars: bright specks away from the moon.
    cam->object().SetRotation(LookRotation(Vec3(-toMoon.x, 0.6f, -toMoon.z)));
    EXPECT_GT(brightPixels(Draw(QualityPreset::Low)), 3);
}

// A screen flash tints the whole picture, at every preset, and is gone once its time is up.
TEST_F(Lighting, ScreenFlashTintsThePictureAndFades) {
    Add(PrimitiveType::Box, {0, -0.5f, 0}, {20, 1, 20}, Color(0.6f, 0.6f, 0.6f, 1));
    Sun({50, 0, 0});
    auto red = [](const std::vector<uint8_t>& rgba) {
        const uint8_t* p = &rgba[(size_t(kH / 2) * kW + kW / 2) * 4];
        return int(p[0]) - int(p[1]);
    };
    const int before = red(Draw(QualityPreset::Low));
    render->Flash(Color(0.8f, 0.04f, 0.02f, 0.4f), 0.5f);
    EXPECT_GT(red(Draw(QualityPreset::Low)), before + 30);
    render->Flash(Color(0.8f, 0.04f, 0.02f, 0.4f), 0.5f);
    EXPECT_GT(red(Draw(QualityPreset::High)), before + 30);
    for (int i = 0; i < 40; ++i)
        world.Frame(1.0f / 60);
    EXPECT_NEAR(red(Draw(QualityPreset::Low)), before, 2);
}

} // namespace
} // namespace nf
