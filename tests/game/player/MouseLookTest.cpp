// Look on the player template: field-of-view scaled turning, limits, "SetRotation", offsets.
#include "engine/render/Camera.h"
#include "tests/game/player/PlayerFixture.h"

namespace nf::testing {
namespace {

// Checks how MouseLook turns pad input into angles on a player spawned in a level. The fixture
// picks out two instances, one on the player's body for the heading and one on the camera object
// for the pitch, plus the main camera, whose field of view scales the turn. Tests set pad input or
// fields directly, run frames and read the angles back, so nothing shows until a frame has passed.
// The table at the end calls the angle clamp on its own.
class MouseLookTest : public PlayerFixture {
protected:
    void SetUp() override {
        PlayerFixture::SetUp();
        Level();
        SpawnPlayer();
        heading = player->GetComponent<MouseLook>();
        pitch = fps->cameraGO->GetComponent<MouseLook>();
        camera = world().FindWithTag("MainCamera")->GetComponent<Camera>();
        ASSERT_TRUE(heading && pitch && camera);
    }
    // Degrees turned by one frame of `mx` on the heading instance at `fov`.
    float TurnAt(float fov, float mx) {
        camera->fieldOfView = fov;
        const float before = heading->rotationX;
        pad.mx = mx;
        Frames(1);
        pad.mx = 0;
        return heading->rotationX - before;
    }
    MouseLook* heading = nullptr;
    MouseLook* pitch = nullptr;
    Camera* camera = nullptr;
};

TEST_F(MouseLookTest, ZoomedToFifteenDegreesTurnsAQuarterAsFar) {
    const float wide = TurnAt(60, 0.1f);
    const float zoomed = TurnAt(15, 0.1f);
    // At 60 degrees the turn is 0.1 x 15 / 60 x 60 = 1.5 degrees; at 15 degrees it is 0.375.
    EXPECT_NEAR(wide, 0.1f * 15 / 60 * 60, 1e-4f); // one axis per instance: divisor 60
    EXPECT_NEAR(zoomed * 4, wide, 1e-4f);
    // The player's body turns with the heading; the pivot alone pitches.
    EXPECT_NEAR(player->EulerAngles().y, wide + zoomed, 1e-3f);
}

TEST_F(MouseLookTest, BothAxesOnOneInstanceTurnTwiceAsFast) {
    pitch->axes = MouseLook::RotationAxes::MouseXAndY;
    pitch->minimumX = -360;
    pitch->maximumX = 360;
    pad.mx = 0.1f;
    pad.my = 0.1f;
    Frames(1);
    // The divisor is 30 here instead of 60, so the same 0.1 of input gives 3 degrees rather than
    // 1.5.
    EXPECT_NEAR(pitch->rotationX, 0.1f * 15 / 30 * 60, 1e-4f);
    EXPECT_NEAR(pitch->rotationY, 0.1f * 15 / 30 * 60, 1e-4f);
    // Positive pitch looks up: the view's forward gains height.
    EXPECT_GT(fps->cameraGO->Forward().y, 0);
}

TEST_F(MouseLookTest, SetRotationIsClampedOnTheNextFrame) {
    heading->minimumX = -60; // the class defaults
    heading->maximumX = 60;
    ASSERT_TRUE(player->SendMessage(msg::SetRotation, 90.0f, Receiver::Required));
    // The message stores 90 as given; the limit applies only when the next frame runs.
    EXPECT_EQ(heading->rotationX, 90);
    Frames(1);
    EXPECT_EQ(heading->rotationX, 60);
    EXPECT_NEAR(player->EulerAngles().y, 60, 1e-3f);
}

TEST_F(MouseLookTest, AnOffsetIsAppliedOnce) {
    pitch->offsetY = 5;
    Frames(1);
    EXPECT_NEAR(pitch->rotationY, 5, 1e-5f);
    EXPECT_EQ(pitch->offsetY, 0);
    // An offset left in place would be added three more times and reach 20.
    Frames(3);
    EXPECT_NEAR(pitch->rotationY, 5, 1e-5f);
}

TEST_F(MouseLookTest, PitchStopsAtItsLimits) {
    pad.my = 10;
    Frames(3);
    EXPECT_EQ(pitch->rotationY, pitch->maximumY);
    pad.my = -10;
    Frames(3);
    EXPECT_EQ(pitch->rotationY, pitch->minimumY);
}

struct ClampCase {
    float angle, min, max, expected;
};

class ClampAngleTest : public ::testing::TestWithParam<ClampCase> {};

TEST_P(ClampAngleTest, OneWrapEachWayThenTheClamp) {
    const ClampCase& c = GetParam();
    EXPECT_FLOAT_EQ(MouseLook::ClampAngle(c.angle, c.min, c.max), c.expected);
}

// -370 wraps once to -10 and stays, while -800 wraps once to -440, still out of range, and is
// clamped to -360.
INSTANTIATE_TEST_SUITE_P(Table, ClampAngleTest,
                         ::testing::Values(ClampCase{30, -60, 60, 30}, ClampCase{90, -60, 60, 60},
                                           ClampCase{-90, -60, 60, -60}, ClampCase{-370, -360, 360, -10},
                                           ClampCase{370, -360, 360, 10}, ClampCase{-800, -360, 360, -360},
                                           ClampCase{800, -360, 360, 360}));

} // namespace
} // namespace nf::testing
