// The wheeled-vehicle model on a flat box of ground: the body rests on its springs, drives
// forward under throttle, turns the way it steers, stops under the brake, reverses, and lets go
// of a wheel that leaves it.

#include "engine/physics/BoxCollider.h"
#include "engine/physics/Drivetrain.h"
#include "engine/physics/VehicleWheel.h"
#include "tests/physics/PhysicsFixture.h"

#include <cmath>

namespace nf::test {
namespace {

// Puts one car on level ground for each test. The wheels are child objects of the car, and the
// tests reach them by index: 0 and 1 are the steered front pair, 2 and 3 the driven rear pair.
class VehicleTest : public PhysicsTest {
protected:
    void SetUp() override {
        PhysicsTest::SetUp();
        // Centred at -0.5 and one unit thick, so the top face is at y = 0 and a position's y is
        // its height above ground.
        Box("Ground", {0, -0.5f, 0}, {400, 1, 400});
        SceneObject& car = world.CreateObject("Car");
        car.SetPosition({0, 0.6f, 0});
        auto& box = car.AddComponent<BoxCollider>();
        // The underside is 0.4 - 0.3 = 0.1 above the car's origin, which leaves room for the
        // springs to carry the body clear of the ground.
        box.center = {0, 0.4f, 0};
        box.size = {1.8f, 0.6f, 4};
        body = &car.AddComponent<Rigidbody>();
        body->mass = 800;
        for (int i = 0; i < 4; ++i) {
            const bool front = i < 2;
            SceneObject& w = world.CreateObject(front ? "Front" : "Rear", &car);
            // Even i goes to the left at x = -0.8, odd i to the right; i = 1 is front right at
            // (0.8, 0, 1.4).
            w.SetLocalPosition({i % 2 ? 0.8f : -0.8f, 0, front ? 1.4f : -1.4f});
            auto& wheel = w.AddComponent<VehicleWheel>();
            wheel.steered = front;
            wheel.driven = !front;
            wheels.push_back(&wheel);
        }
        drive = &car.AddComponent<Drivetrain>();
    }
    SceneObject& Car() { return body->object(); }
    float Heading() { return Car().EulerAngles().y; }

    Rigidbody* body = nullptr;
    Drivetrain* drive = nullptr;
    std::vector<VehicleWheel*> wheels;
};

TEST_F(VehicleTest, RestsOnItsSpringsWithEveryWheelOnTheGround) {
    Steps(150);
    EXPECT_EQ(drive->groundedWheels, 4);
    for (VehicleWheel* w : wheels) {
        EXPECT_TRUE(w->grounded);
        EXPECT_GT(w->compression, 0.0f) << "carries weight";
        EXPECT_LT(w->compression, w->suspensionRestLength);
        // The wheel object sits on the ground: its centre one radius up.
        EXPECT_NEAR(w->object().Position().y, w->radius, 0.03f);
    }
    EXPECT_NEAR(Length(body->velocity()), 0.0f, 0.05f);
    EXPECT_NEAR(drive->rpm, drive->idleRPM, 1.0f);
}

TEST_F(VehicleTest, ThrottleDrivesForwardAndTheGearboxShiftsUp) {
    Steps(50);
    for (int i = 0; i < 300; ++i) {
        drive->Drive(1, 0, false);
        Steps(1);
    }
    EXPECT_GT(Car().Position().z, 20.0f);
    EXPECT_NEAR(Car().Position().x, 0.0f, 0.5f);
    EXPECT_GT(drive->speed, 8.0f);
    // Index 0 is reverse, as the reversing test shows, so this passes only from index 3 up.
    EXPECT_GT(drive->gear, 2) << "shifted out of first";
    EXPECT_GT(drive->rpm, 0.0f);
    EXPECT_LE(drive->rpm, drive->maxRPM);
    EXPECT_NE(wheels[2]->rotation, 0.0f) << "the wheels roll";
}

TEST_F(VehicleTest, SteeringRightTurnsTheHeadingRight) {
    Steps(50);
    for (int i = 0; i < 80; ++i) {
        drive->Drive(0.6f, 1, false);
        Steps(1);
    }
    EXPECT_NEAR(wheels[0]->steering, drive->maxSteerAngle, 1e-3f);
    EXPECT_EQ(wheels[2]->steering, 0.0f) << "rear wheels do not steer";
    const float h = Heading();
    // A left turn fails this pair whether the angle comes back negative or wraps: -10 is below 5,
    // 350 is above 120.
    EXPECT_GT(h, 5.0f);
    EXPECT_LT(h, 120.0f);
    EXPECT_GT(Car().Position().x, 1.0f) << "a right turn goes toward +x";
}

TEST_F(VehicleTest, BrakeStopsThenBackReverses) {
    Steps(50);
    for (int i = 0; i < 150; ++i) {
        drive->Drive(1, 0, false);
        Steps(1);
    }
    // Stops the test here if the car never got moving, since the brake loop could then end at once
    // and prove nothing.
    ASSERT_GT(drive->speed, 5.0f);
    // The cap ends the loop even when braking fails; the speed check after it then reports the
    // failure.
    for (int i = 0; i < 300 && drive->speed > 0.1f; ++i) {
        drive->Drive(0, 0, true);
        Steps(1);
    }
    EXPECT_LT(std::abs(drive->speed), 0.2f);
    const float stoppedAt = Car().Position().z;
    for (int i = 0; i < 200; ++i) {
        drive->Drive(-1, 0, false);
        Steps(1);
    }
    EXPECT_EQ(drive->gear, 0);
    EXPECT_LT(drive->speed, -2.0f);
    EXPECT_LT(Car().Position().z, stoppedAt - 3.0f);
}

TEST_F(VehicleTest, ZeroGripWheelsSlideSideways) {
    Steps(50);
    for (VehicleWheel* w : wheels)
        w->grip = 0;
    // The car faces +z, so a velocity along x runs across the wheels, the direction in which grip
    // has to hold.
    body->SetVelocity({5, 0, 0}); // pushed sideways
    Steps(30);
    EXPECT_GT(body->velocity().x, 4.0f) << "nothing holds it";
    for (VehicleWheel* w : wheels)
        w->grip = 1;
    body->SetVelocity({5, 0, 0});
    Steps(30);
    EXPECT_LT(std::abs(body->velocity().x), 0.5f) << "the tyres stop the slide";
}

TEST_F(VehicleTest, AWheelThatLeavesTheBodyIsNoLongerMoved) {
    Steps(50);
    SceneObject& off = wheels[0]->object();
    off.SetParent(nullptr);
    off.SetPosition({10, 5, 10});
    Steps(20);
    EXPECT_EQ(off.Position(), Vec3(10, 5, 10));
    // An upper bound, because a body without one corner support can tip and lift another wheel.
    EXPECT_LE(drive->groundedWheels, 3) << "three wheels left to stand on";
}

TEST_F(VehicleTest, SwitchedOffTheModelNoLongerHoldsTheBodyUp) {
    Steps(100);
    const float ride = Car().Position().y;
    drive->SetEnabled(false);
    Steps(100);
    EXPECT_LT(Car().Position().y, ride - 0.2f) << "down onto its box";
    EXPECT_EQ(drive->groundedWheels, 0);
}

} // namespace
} // namespace nf::test
