#pragma once
// The wheeled-vehicle model: an engine with a gearbox driving the wheels (VehicleWheel children)
// of the rigid body on this object, on Bullet's ray-cast vehicle. Each wheel hangs on a spring
// along a ray cast down from the body; tyre grip, engine force, brakes and steering act at the
// ray's contact. The game feeds the driver's wishes (Drive) or the raw controls (throttle, brake,
// steer) and reads back engine speed, gear and speed.
//
// Gears: entry 0 of `gearRatios` is reverse (negative), entry 1 neutral, the rest forward. With
// `automatic` set the box shifts up above `shiftUpRPM` and down below `shiftDownRPM`, and Drive
// picks reverse when the driver holds back at a standstill.

#include "engine/core/math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

#include <memory>
#include <vector>

namespace nf {

class Rigidbody;
class VehicleWheel;

class Drivetrain : public Component {
public:
    static void RegisterType();

    std::vector<float> gearRatios{-3.2f, 0.0f, 3.4f, 2.2f, 1.6f, 1.2f}; // reverse, neutral, forward
    float finalDriveRatio = 3.6f;
    float maxTorque = 320;   // engine torque at full throttle
    float maxRPM = 6000;     // engine speed limit, revolutions per minute
    float idleRPM = 0;       // engine speed at a standstill
    float shiftUpRPM = 5000; // automatic box
    float shiftDownRPM = 2200;
    bool automatic = true;
    float brakeForce = 40;    // per wheel at full brake
    float maxSteerAngle = 32; // degrees at full steer
    float steerSpeed = 120;   // degrees per second the wheels turn toward the wanted angle
    float handbrakeForce = 60;

    // Controls. The game sets them each frame (or through Drive).
    float throttle = 0; // 0..1
    float brake = 0;    // 0..1
    float steer = 0;    // -1 left .. 1 right
    bool handbrake = false;

    // Live values.
    int gear = 1;    // index into gearRatios; 1 is neutral
    float rpm = 0;   // engine speed, revolutions per minute
    float speed = 0; // units per second along the body's forward axis, negative backwards
    int groundedWheels = 0;

    // A driver's wish: accelerate in -1..1 (back brakes while rolling forward, then reverses),
    // steer -1..1, brake held.
    void Drive(float accelerate, float steering, bool braking);

    float MaxRPM() const { return maxRPM; }
    const std::vector<Ref<VehicleWheel>>& Wheels() const { return wheels_; }

    Drivetrain();
    ~Drivetrain() override;
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void FixedUpdate() override;
    void LateUpdate() override;

private:
    struct Model;
    void Step(float dt);
    void PlaceWheels();
    std::unique_ptr<Model> model_;
    std::vector<Ref<VehicleWheel>> wheels_;
    Ref<Rigidbody> body_;
};

} // namespace nf
