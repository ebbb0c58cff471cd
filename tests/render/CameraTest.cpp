/*
 * Checks a Camera's matrices, its conversions between world and screen, its frustum planes and
 * viewport, and how cameras are picked and ordered. CameraFixture places a turned camera on a 1280
 * by 720 screen, and Ahead turns points given in the camera's own axes into world points, so
 * expected values stay simple despite the turn. The parameterised fixtures reuse it for culling
 * and viewport cases. The last two tests build worlds of their own to check Camera::Main and the
 * drawing order.
 */
#include "engine/render/Camera.h"
#include "engine/render/RenderService.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/World.h"

#include <gtest/gtest.h>

namespace nf {
namespace {

// A camera away from the origin and turned, so axis mix-ups show.
class CameraFixture : public ::testing::Test {
protected:
    void SetUp() override {
        // The screen size sets the 16:9 aspect that the pixel and frustum expectations below are
        // worked out from.
        world.screen() = {1280, 720};
        obj = &world.CreateObject("Cam");
        obj->SetPosition({1, 2, 3});
        obj->SetEulerAngles({10, 30, 0});
        cam = &obj->AddComponent<Camera>();
        cam->nearClipPlane = 0.5f;
        cam->farClipPlane = 100;
    }
    Vec3 Ahead(Vec3 local) const { return obj->TransformPoint(local); }
    World world;
    SceneObject* obj = nullptr;
    Camera* cam = nullptr;
};

TEST_F(CameraFixture, PointInFrontHasNegativeEyeZAndLandsInsideClipSpace) {
    const Vec3 p = Ahead({0, 0, 5});
    Vec4 eye = cam->ViewMatrix() * Vec4(p, 1);
    // The object looks along its +z, but view space looks along -z, so a point 5 ahead has an eye
    // z of -5 and one behind the camera a positive z.
    EXPECT_NEAR(eye.z, -5, 1e-4);
    EXPECT_NEAR(eye.x, 0, 1e-4);
    Vec4 clip = cam->ProjectionMatrix() * eye;
    EXPECT_GT(clip.w, 0);
    // Inside clip space means x, y and z all lie between -w and w, so depth is checked here along
    // with the two screen axes.
    for (int i = 0; i < 3; ++i)
        EXPECT_LT(std::abs(clip[i]), clip.w) << i;

    // Engine right stays right and up stays up through the z flip.
    Vec4 right = cam->ViewMatrix() * Vec4(Ahead({1, 0, 5}), 1);
    Vec4 up = cam->ViewMatrix() * Vec4(Ahead({0, 1, 5}), 1);
    EXPECT_NEAR(right.x, 1, 1e-4);
    EXPECT_NEAR(up.y, 1, 1e-4);

    Vec4 behind = cam->ViewMatrix() * Vec4(Ahead({0, 0, -5}), 1);
    EXPECT_GT(behind.z, 0);
}

TEST_F(CameraFixture, ScreenPointsAndRaysAgree) {
    const PixelRect r = cam->GetPixelRect();
    Vec3 s = cam->WorldToScreenPoint(Ahead({0, 0, 7}));
    EXPECT_NEAR(s.x, r.x + r.width / 2, 1e-2);
    EXPECT_NEAR(s.y, r.y + r.height / 2, 1e-2);
    // The z of a screen point is the distance in front of the camera in world units, not a depth
    // from 0 to 1.
    EXPECT_NEAR(s.z, 7, 1e-3);
    // A point up and right lands up and right on screen (y grows upward).
    Vec3 ur = cam->WorldToScreenPoint(Ahead({1, 1, 7}));
    EXPECT_GT(ur.x, s.x);
    EXPECT_GT(ur.y, s.y);

    ViewRay ray = cam->ScreenPointToRay({s.x, s.y});
    EXPECT_NEAR(glm::dot(ray.direction, obj->Forward()), 1, 1e-4);
    const Vec3 p = Ahead({2, -1, 9});
    Vec3 sp = cam->WorldToScreenPoint(p);
    // ScreenToWorldPoint reads that same z back as the distance, so feeding it the result of
    // WorldToScreenPoint must return the starting point.
    Vec3 back = cam->ScreenToWorldPoint(sp);
    EXPECT_NEAR(Distance(back, p), 0, 1e-3);
}

TEST_F(CameraFixture, FrustumPlanesPointInward) {
    Plane planes[6];
    cam->CalculateFrustumPlanes(planes);
    for (int i = 0; i < 6; ++i) {
        // Normals need unit length for GetDistanceToPoint to return world units, which the near
        // plane check below depends on.
        EXPECT_NEAR(glm::length(planes[i].normal), 1, 1e-4);
        EXPECT_GT(planes[i].GetDistanceToPoint(Ahead({0, 0, 10})), 0) << "plane " << i;
    }
    // Near faces forward, far faces back; near sits at the near clip distance.
    EXPECT_NEAR(glm::dot(planes[4].normal, obj->Forward()), 1, 1e-4);
    EXPECT_NEAR(glm::dot(planes[5].normal, obj->Forward()), -1, 1e-4);
    // The camera stands 0.5 behind its own near plane, on the outer side, hence the negative sign.
    EXPECT_NEAR(planes[4].GetDistanceToPoint(obj->Position()), -0.5f, 1e-3);
    // Left plane keeps out a point far to the left, and only it does.
    const Vec3 left = Ahead({-50, 0, 10});
    // The order of the array matters to callers: 0 is left, 1 is right, 4 is near and 5 is far.
    EXPECT_LT(planes[0].GetDistanceToPoint(left), 0);
    EXPECT_GT(planes[1].GetDistanceToPoint(left), 0);
}

struct BoundsCase {
    const char* name;
    bool orthographic;
    Vec3 centre; // in camera space
    Vec3 half;
    bool visible;
};

// Runs the box cases on the fixture's camera with its rotation cleared, so that camera axes and
// world axes agree.
class PlanesVsBounds : public CameraFixture, public ::testing::WithParamInterface<BoundsCase> {};

TEST_P(PlanesVsBounds, Classifies) {
    const BoundsCase& c = GetParam();
    cam->orthographic = c.orthographic;
    // Axis-aligned in the camera's frame: use an unrotated camera for these.
    obj->SetRotation(kIdentity);
    Plane planes[6];
    cam->CalculateFrustumPlanes(planes);
    // Adding the offset directly is only right without rotation; a turned camera would need Ahead.
    const Vec3 centre = obj->Position() + c.centre;
    EXPECT_EQ(TestPlanesAABB(planes, Bounds(centre, c.half)), c.visible) << c.name;
}

// Field of view and orthographicSize keep their defaults here, and some cases depend on them. The
// orthographic pair needs a half width between 7.5, where the first box starts, and 9.5, where the
// second does; at 16:9 that means a size of about 4.2 to 5.3. Along z, 110 with half size 5 starts
// at 105, beyond the far plane at 100, while 100 starts at 95 and still counts.
INSTANTIATE_TEST_SUITE_P(Cases, PlanesVsBounds,
                         ::testing::Values(BoundsCase{"inside", false, {0, 0, 10}, Vec3(1), true},
                                           BoundsCase{"behind", false, {0, 0, -5}, Vec3(1), false},
                                           BoundsCase{"far left", false, {-40, 0, 10}, Vec3(1), false},
                                           BoundsCase{
                                               "crossing left edge", false, {-10.5f, 0, 10}, Vec3(1), true},
                                           BoundsCase{"crossing near plane", false, {0, 0, 0}, Vec3(1), true},
                                           BoundsCase{"beyond far", false, {0, 0, 110}, Vec3(5), false},
                                           BoundsCase{"crossing far", false, {0, 0, 100}, Vec3(5), true},
                                           BoundsCase{"above", false, {0, 30, 10}, Vec3(1), false},
                                           BoundsCase{"ortho inside", true, {8, 4, 10}, Vec3(0.5f), true},
                                           BoundsCase{"ortho beside", true, {10, 0, 10}, Vec3(0.5f), false}),
                         [](const ::testing::TestParamInfo<BoundsCase>& tp) {
                             // GoogleTest accepts only letters, digits and underscores in a
                             // parameter name, so "far left" becomes "far_left". Names must still
                             // differ after this change.
                             std::string n = tp.param.name;
                             for (char& ch : n)
                                 if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
                             return n;
                         });

struct RectCase {
    Vec4 rect;
    PixelRect pixels;
};

// Runs rect cases given as x, y, width and height in fractions of the screen.
class ViewportRects : public CameraFixture, public ::testing::WithParamInterface<RectCase> {};

TEST_P(ViewportRects, NormalisedToPixels) {
    cam->rect = GetParam().rect;
    EXPECT_EQ(cam->GetPixelRect(), GetParam().pixels);
}

// The part outside the screen is cut off, not shifted. A start of 0.75 and width of 0.5 would end
// at 1.25, so only 0.25 * 1280 = 320 pixels remain; a start of -0.25 leaves the same width from 0.
// A rect wholly past the right edge ends with zero width at 1280.
INSTANTIATE_TEST_SUITE_P(Cases, ViewportRects,
                         ::testing::Values(RectCase{{0, 0, 1, 1}, {0, 0, 1280, 720}},
                                           RectCase{{0.5f, 0.5f, 0.5f, 0.5f}, {640, 360, 640, 360}},
                                           RectCase{{0.75f, 0, 0.5f, 1}, {960, 0, 320, 720}}, // clipped
                                           RectCase{{-0.25f, 0, 0.5f, 1}, {0, 0, 320, 720}},
                                           RectCase{{1.2f, 0, 0.5f, 1}, {1280, 0, 0, 720}}));

TEST_F(CameraFixture, PixelRectSetsViewportAndAspect) {
    // A map camera in the top-right corner, as the minimap places it.
    cam->SetPixelRect({1070, 510, 200, 200});
    const PixelRect r = cam->GetPixelRect();
    EXPECT_NEAR(r.x, 1070, 1e-3);
    EXPECT_NEAR(r.y, 510, 1e-3);
    EXPECT_NEAR(r.width, 200, 1e-3);
    EXPECT_NEAR(r.height, 200, 1e-3);
    // The aspect follows the 200 by 200 viewport, not the 16:9 screen.
    EXPECT_FLOAT_EQ(cam->Aspect(), 1);
    Vec3 s = cam->WorldToScreenPoint(Ahead({0, 0, 5}));
    // Screen points are measured from the whole screen's corner, so the middle of the view is 1070
    // + 100 and 510 + 100.
    EXPECT_NEAR(s.x, 1170, 1e-2);
    EXPECT_NEAR(s.y, 610, 1e-2);

    // Orthographic: the viewport's top edge is orthographicSize above the axis.
    cam->orthographic = true;
    cam->orthographicSize = 4;
    Vec3 top = cam->WorldToScreenPoint(Ahead({0, 4, 5}));
    // A point 4 above the axis with orthographicSize 4 lies on the top edge: 510 + 200 = 710.
    EXPECT_NEAR(top.y, 710, 1e-2);
}

TEST(CameraMain, IsTheEnabledCameraTaggedMainCamera) {
    World w;
    auto& other = w.CreateObject("Other").AddComponent<Camera>();
    // An enabled camera without the tag does not count, so the result is null and callers have to
    // allow for that.
    EXPECT_EQ(Camera::Main(w), nullptr);
    SceneObject& tagged = w.CreateObject("Tagged");
    tagged.tag = "MainCamera";
    auto& main = tagged.AddComponent<Camera>();
    EXPECT_EQ(Camera::Main(w), &main);
    main.SetEnabled(false);
    EXPECT_EQ(Camera::Main(w), nullptr);
    main.SetEnabled(true);
    // The component is enabled again here, so only the inactive object can rule it out.
    tagged.SetActive(false);
    EXPECT_EQ(Camera::Main(w), nullptr);
    (void)other;
}

// Cameras are created in the order 1, 0, 5 by depth, so a list in creation order would fail.
TEST(CameraOrder, DrawsByDepthAndSkipsDisabled) {
    World w;
    auto& weapon = w.CreateObject("Weapon").AddComponent<Camera>();
    weapon.depth = 1;
    auto& main = w.CreateObject("Main").AddComponent<Camera>();
    main.depth = 0;
    auto& map = w.CreateObject("Map").AddComponent<Camera>();
    map.depth = 5;
    auto& rs = *w.service<RenderService>();
    EXPECT_EQ(rs.CamerasByDepth(), (std::vector<Camera*>{&main, &weapon, &map}));
    weapon.SetEnabled(false);
    EXPECT_EQ(rs.CamerasByDepth(), (std::vector<Camera*>{&main, &map}));
    w.Destroy(map.object());
    // The list is checked only after a full frame has followed Destroy.
    w.Frame(1.0f / 60);
    EXPECT_EQ(rs.CamerasByDepth(), (std::vector<Camera*>{&main}));
}

} // namespace
} // namespace nf
