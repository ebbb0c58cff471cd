#pragma once
// The capsule character mover: an upright capsule moved only by Move(), which sweeps it
// through the world and slides it along what it meets. It blocks rigid bodies without being
// pushed, pushes nothing itself (the game shoves bodies from OnControllerColliderHit), is
// hit by ray casts and enters trigger volumes like any collider.

#include "engine/physics/Collider.h"

namespace nf {

class CharacterController : public Collider {
public:
    static void RegisterType();

    float slopeLimit = 45;   // degrees; steeper ground cannot be walked up
    float stepOffset = 0.3f; // highest ledge stepped onto while moving sideways
    float skinWidth = 0.08f; // gap kept to every surface
    Vec3 center{0};          // local; the capsule's bottom is center.y - height / 2
    float radius = 0.5f;
    float height = 2;
    bool detectCollisions = true; // off: rigid bodies and queries pass through it

    // Moves by `motion` (world units, gravity is the caller's) and reports what it touched.
    uint32_t Move(Vec3 motion);
    uint32_t collisionFlags() const { return flags_; }
    bool isGrounded() const { return (flags_ & CollisionBelow) != 0; }
    Vec3 velocity() const { return velocity_; } // the last move divided by its frame's time

    ShapeDesc Describe() const override;
    Vec3 ClosestPoint(Vec3 p) const override;
    Quat ShapeRotation() const override { return kIdentity; }

private:
    uint32_t flags_ = CollisionNone;
    Vec3 velocity_{0};
};

} // namespace nf
