// The orbit camera on a hand-built object with a target, driven by the scripted pad.

#include "engine/core/math.h"
#include "tests/game/vehicles/VehicleFixture.h"

#include <cmath>

namespace nf::testing {
namespace {

// Each test sets the camera's state or the scripted pad, runs frames and compares the resulting
// distance, angles or placement with values worked out by hand. The camera has two modes, chosen
// by prevButtonRight: off, a drag turns the heading; on, the heading follows the target's. The
// fixture leaves it at its defaults, with distance 10 and heading 0, and a target that is not
// turned. ClampAngle is checked on its own, without a scene.
class OrbitCamera : public VehicleFixture {
protected:
    void SetUp() override {
        VehicleFixture::SetUp();
        ASSERT_TRUE(LoadScene(R"({"objects":[
            {"name":"Target","position":[3,1,4]},
            {"name":"Cam","components":[{"type":"VehicleCamera"}]}]})"));
        target = world().Find("Target");
        cam = world().Find("Cam")->GetComponent<VehicleCamera>();
        // The camera starts while it has no target, so this frame leaves its angles and distance
        // untouched.
        Frames(1); // started
        cam->target = MakeRef(target);
    }
    SceneObject* target = nullptr;
};

// The new distance is dis - scroll * dis, held between 5 and 20. From 10, a scroll of 0.2 gives 8,
// and -3 gives 40, which is cut to 20.
struct ZoomCase {
    float scroll;
    float startDis;
    float expect;
};
class OrbitZoom : public OrbitCamera, public ::testing::WithParamInterface<ZoomCase> {};

TEST_P(OrbitZoom, ZoomIsProportionalToTheDistanceAndClamped) {
    const ZoomCase c = GetParam();
    cam->dis = c.startDis;
    pad.scroll = c.scroll;
    Frames(1);
    EXPECT_FLOAT_EQ(cam->dis, c.expect);
}

INSTANTIATE_TEST_SUITE_P(Cases, OrbitZoom,
                         ::testing::Values(ZoomCase{1, 10, 5},      // to 0, clamped to the nearest
                                           ZoomCase{-1, 10, 20},    // doubled
                                           ZoomCase{-0.5f, 10, 15}, // by half the distance
                                           ZoomCase{0.2f, 10, 8}, ZoomCase{-3, 10, 20}));

// Dragging up (Mouse Y rising) lowers the pitch.
TEST_F(OrbitCamera, PitchStaysBetweenTheLimitsWhateverTheDrag) {
    struct Case {
        float my;
        int frames;
        float expect;
    };
    // A Mouse Y of 1 changes the pitch by -2.4 a frame. Thirty frames would reach -72 and stop at
    // -20; sixty the other way would reach 144 and stop at 80.
    for (const Case c : {Case{0.5f, 1, -1.2f}, Case{1, 30, -20}, Case{-1, 60, 80}}) {
        // The cases share one camera, so each starts again from level.
        cam->y = 0;
        pad.pointers = {1};
        pad.my = c.my;
        Frames(c.frames);
        EXPECT_NEAR(cam->y, c.expect, 1e-4f) << "Mouse Y " << c.my << " for " << c.frames << " frames";
    }
}

TEST_F(OrbitCamera, StandsDisBehindAlongTheViewAndTargetHeightAbove) {
    cam->x = 0;
    cam->y = 0;
    Frames(1);
    SceneObject& o = cam->object();
    EXPECT_NEAR(Length(o.Position() - (target->Position() + Vec3(0, 2, -10))), 0.0f, 1e-4f);
    cam->x = 90;
    cam->y = 30;
    cam->targetRight = 1.5f;
    Frames(1);
    const Quat q = Euler(30, 90, 0);
    // Moves back 10 along the view, up 2 on the world's axis whatever the pitch, and 1.5 along the
    // camera's own right.
    const Vec3 expect = target->Position() -
                        (Rotate(q, axis::forward) * 10.0f + Vec3(0, -2, 0) - Rotate(q, axis::right) * 1.5f);
    EXPECT_NEAR(Length(o.Position() - expect), 0.0f, 1e-4f);
    EXPECT_NEAR(Length(o.Forward() - Rotate(q, axis::forward)), 0.0f, 1e-5f);
}

TEST_F(OrbitCamera, WithoutATargetNothingMovesAndNoInputIsRead) {
    cam->target = {};
    SceneObject& o = cam->object();
    o.SetPosition({7, 7, 7});
    // With a target, this input would turn the heading by 5 degrees a frame and zoom in to 5.
    pad.pointers = {0};
    pad.mx = 1;
    pad.scroll = 1;
    Frames(3);
    EXPECT_EQ(o.Position(), Vec3(7, 7, 7));
    EXPECT_EQ(cam->x, 0);
    EXPECT_EQ(cam->dis, 10);
}

TEST_F(OrbitCamera, FollowModeClosesFivePercentPerFrameAtSixtyFrames) {
    cam->prevButtonRight = true;
    cam->x = 0;
    // Lets the camera settle at heading 0 before the target turns, so the next frame begins with
    // the full 90 degrees to close.
    Frames(1); // stands at heading 0
    target->SetRotation(Euler(0, 90, 0));
    Frames(1);
    EXPECT_NEAR(cam->x, 4.5f, 1e-3f);
    Frames(1);
    // Each step takes 5% of what is left: 4.5 first, then 5% of 85.5, giving 8.775.
    EXPECT_NEAR(cam->x, 4.5f + (90 - 4.5f) * 0.05f, 1e-3f);
}

TEST_F(OrbitCamera, FollowModeTakesTheShortWayRound) {
    cam->x = 350;
    Frames(1);
    cam->prevButtonRight = true;
    target->SetRotation(Euler(0, 10, 0));
    Frames(1);
    // 5% of the 20 degrees ahead is 1, hence 351. Going back 340 would have given 333.
    EXPECT_NEAR(cam->x, 351.0f, 1e-2f) << "20 degrees ahead across 0, not 340 back";
}

TEST_F(OrbitCamera, ReleasedButtonsChooseTheMode) {
    struct Case {
        std::set<int> released;
        bool start;
        bool follow;
    };
    for (const Case& c : {Case{{0}, true, false}, Case{{1}, false, true}, Case{{0, 1}, false, true}}) {
        // The single-button cases start in the opposite mode, so they pass only if the release
        // switches it. When both are let go together, button 1 wins.
        cam->prevButtonRight = c.start;
        // Held for one frame and gone in the next, which is what the camera sees as a release.
        pad.pointers = c.released;
        Frames(1);
        pad.pointers.clear();
        Frames(1);
        EXPECT_EQ(cam->prevButtonRight, c.follow);
    }
}

TEST_F(OrbitCamera, TheHeadingIsNotWrapped) {
    cam->x = 0;
    pad.pointers = {0};
    pad.mx = 1; // 5 degrees a frame
    Frames(100);
    // 100 frames of 5 degrees add up to 500 in the field, while the object's own angle reads 500 -
    // 360 = 140.
    EXPECT_NEAR(cam->x, 500, 1e-2f);
    EXPECT_NEAR(cam->object().EulerAngles().y, 140, 1e-2f);
}

TEST(ClampAngle, BringsTheAngleOnceIntoRangeThenClamps) {
    // One turn of 360 is added or taken off when the angle lies beyond 360 either way, and then
    // the limits apply: -370 becomes -10. An angle of 100 is not shifted, just cut to 80.
    EXPECT_FLOAT_EQ(VehicleCamera::ClampAngle(-370, -20, 80), -10);
    EXPECT_FLOAT_EQ(VehicleCamera::ClampAngle(370, -20, 80), 10);
    EXPECT_FLOAT_EQ(VehicleCamera::ClampAngle(-800, -360, 360), -360) << "only once: -440 clamps";
    EXPECT_FLOAT_EQ(VehicleCamera::ClampAngle(100, -20, 80), 80);
}

} // namespace
} // namespace nf::testing
