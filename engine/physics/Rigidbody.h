#pragma once
// A rigid body: the colliders on its object and on children without a body of their own
// move with it. The body writes its object's transform after every physics step; moving
// the object from code teleports the body, and a kinematic body follows its object.

#include "engine/physics/PhysicsTypes.h"
#include "engine/scene/Component.h"

namespace nf {

class PhysicsWorld;
namespace physics_detail {
struct Body;
struct Access;
} // namespace physics_detail

class Rigidbody : public Component {
public:
    static void RegisterType();

    float mass = 1; // kg-like units; below 1e-4 is taken as 1e-4
    float drag = 0; // per second: velocity loses drag x dt of itself each step
    float angularDrag = 0.05f;
    bool useGravity = true;
    bool isKinematic = false; // driven by its transform, pushes others, never pushed
    bool freezeRotation = false;
    int constraints = FreezeNone; // RigidbodyConstraints bits

    Vec3 velocity() const;
    void SetVelocity(Vec3 v);
    Vec3 angularVelocity() const; // radians per second
    void SetAngularVelocity(Vec3 w);
    Vec3 position() const; // the body's place, which is its object's
    Vec3 worldCenterOfMass() const { return position(); }

    void AddForce(Vec3 force, ForceMode mode = ForceMode::Force);
    void AddRelativeForce(Vec3 force, ForceMode mode = ForceMode::Force);
    void AddTorque(Vec3 torque, ForceMode mode = ForceMode::Force);
    void AddForceAtPosition(Vec3 force, Vec3 position, ForceMode mode = ForceMode::Force);
    // Pushes away from `center`, full at the centre and nothing beyond `radius` (0: no
    // falloff). The direction is taken from a centre `upwardsModifier` lower, which lifts.
    void AddExplosionForce(float force, Vec3 center, float radius, float upwardsModifier = 0,
                           ForceMode mode = ForceMode::Force);

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class PhysicsWorld;
    friend struct physics_detail::Access;
    PhysicsWorld* physics_ = nullptr;
    physics_detail::Body* body_ = nullptr;
    // Kept while no body exists (no collider yet) and handed over when it does.
    Vec3 velocity_{0}, angularVelocity_{0};
    Vec3 force_{0}, torque_{0};
};

} // namespace nf
