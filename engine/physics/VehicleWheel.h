#pragma once
// One wheel of a wheeled vehicle (see Drivetrain). It sits on a child of the vehicle's rigid-body
// object; where the scene places it is the wheel's centre with the suspension at rest. While the
// vehicle runs, the drivetrain moves this object to the simulated wheel every frame, so the
// wheel's own children (the tyre mesh) turn and steer with it.

#include "engine/core/math.h"
#include "engine/scene/Component.h"

namespace nf {

class VehicleWheel : public Component {
public:
    static void RegisterType();

    float radius = 0.4f;                // units
    float suspensionRestLength = 0.25f; // units the spring reaches at rest, above the wheel centre
    float suspensionStiffness = 25;     // spring force per unit compressed, per unit of vehicle mass
    float dampingCompression = 2.4f;    // per unit of vehicle mass
    float dampingRelaxation = 2.8f;     // per unit of vehicle mass
    float frictionSlip = 1.6f;          // tyre friction at grip 1: largest grip force / load
    float rollInfluence = 0.2f;         // 0 keeps the body flat in turns, 1 full roll
    bool steered = false;               // turned by the drivetrain's steering
    bool driven = false;                // gets engine force
    bool handbraked = false;            // locked by the handbrake

    // Live values.
    float grip = 1;        // grip factor: multiplies frictionSlip; 0 slides freely
    float steering = 0;    // steering value, degrees; positive turns to the right
    float rotation = 0;    // degrees turned about the axle
    bool grounded = false; // the suspension ray touches something
    float compression = 0; // units the spring is shorter than at rest
    Vec3 contactPoint{0};  // world, while grounded

    Vec3 RestLocalPosition() const { return restLocal_; }

    void Awake() override;

private:
    friend class Drivetrain;
    Vec3 restLocal_{0}; // the scene's local position, kept: the object itself moves with the wheel
    Quat restRotation_ = kIdentity;
    bool restTaken_ = false;
};

} // namespace nf
