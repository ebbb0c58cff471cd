/*
 * Drives one Bullet body from component calls, with stored velocities to fall back on while no
 * Bullet body exists. Reads go to Bullet when a body is live; setters write the stored copy in
 * every case, and Bullet only for a live, non-kinematic body. Continuous forces and torques gather
 * in force_ and torque_, while impulses and velocity changes act at once through the setters. The
 * force and torque calls do nothing on a kinematic body.
 */
#include "engine/physics/Rigidbody.h"

#include "engine/physics/BulletInternal.h"
#include "engine/scene/TypeRegistry.h"

#include <algorithm>
#include <cmath>

namespace nf {

void Rigidbody::RegisterType() {
    TypeRegistry::Get()
        .Add<Rigidbody>("Rigidbody")
        .Field("mass", &Rigidbody::mass)
        .Field("drag", &Rigidbody::drag)
        .Field("angularDrag", &Rigidbody::angularDrag)
        .Field("useGravity", &Rigidbody::useGravity)
        .Field("isKinematic", &Rigidbody::isKinematic)
        .Field("freezeRotation", &Rigidbody::freezeRotation)
        .Field("constraints", &Rigidbody::constraints);
}

using namespace physics_detail;

namespace {
// Gives null until both the Body and its collision object exist. The cast is unchecked and relies
// on co holding a btRigidBody.
btRigidBody* Live(Body* b) {
    return b && b->co ? static_cast<btRigidBody*>(b->co.get()) : nullptr;
}
} // namespace

void Rigidbody::OnEnable() {
    physics_ = &world().GetOrAddService<PhysicsWorld>();
    physics_->AddBody(*this);
}

void Rigidbody::OnDisable() {
    if (physics_) physics_->RemoveBody(*this);
    physics_ = nullptr;
}

Vec3 Rigidbody::velocity() const {
    if (btRigidBody* r = Live(body_)) return FromBt(r->getLinearVelocity());
    return velocity_;
}

void Rigidbody::SetVelocity(Vec3 v) {
    velocity_ = v;
    if (btRigidBody* r = Live(body_); r && !isKinematic) r->setLinearVelocity(ToBt(v));
}

Vec3 Rigidbody::angularVelocity() const {
    if (btRigidBody* r = Live(body_)) return FromBt(r->getAngularVelocity());
    return angularVelocity_;
}

void Rigidbody::SetAngularVelocity(Vec3 w) {
    angularVelocity_ = w;
    if (btRigidBody* r = Live(body_); r && !isKinematic) r->setAngularVelocity(ToBt(w));
}

Vec3 Rigidbody::position() const {
    if (btRigidBody* r = Live(body_)) return FromBt(r->getWorldTransform().getOrigin());
    return object().Position();
}

void Rigidbody::AddForce(Vec3 f, ForceMode mode) {
    if (isKinematic) return;
    const float m = std::max(mass, 1e-4f);
    switch (mode) {
    case ForceMode::Force:
        force_ += f;
        break;
    case ForceMode::Acceleration:
        // Stored as the force that gives this acceleration: 3 on mass 2 adds 6.
        force_ += f * m;
        break;
    case ForceMode::Impulse:
        SetVelocity(velocity() + f / m);
        break;
    case ForceMode::VelocityChange:
        SetVelocity(velocity() + f);
        break;
    }
}

void Rigidbody::AddRelativeForce(Vec3 f, ForceMode mode) {
    AddForce(Rotate(object().Rotation(), f), mode);
}

void Rigidbody::AddTorque(Vec3 t, ForceMode mode) {
    if (isKinematic) return;
    btRigidBody* r = Live(body_);
    auto turn = [&](Vec3 impulse) { // angular impulse through the world inverse inertia
        if (r) SetAngularVelocity(angularVelocity() + FromBt(r->getInvInertiaTensorWorld() * ToBt(impulse)));
    };
    switch (mode) {
    case ForceMode::Force:
        torque_ += t;
        break;
    case ForceMode::Acceleration:
        // Mass-free: through the inertia, so every body turns alike.
        if (r) {
            btMatrix3x3 inv = r->getInvInertiaTensorWorld();
            // An inverse inertia with a near-zero determinant, as when an axis cannot turn, has no
            // usable inverse, so the request is dropped. It is also dropped without a live body.
            if (std::fabs(float(inv.determinant())) > 1e-12f) torque_ += FromBt(inv.inverse() * ToBt(t));
        }
        break;
    case ForceMode::Impulse:
        turn(t);
        break;
    case ForceMode::VelocityChange:
        SetAngularVelocity(angularVelocity() + t);
        break;
    }
}

void Rigidbody::AddForceAtPosition(Vec3 f, Vec3 p, ForceMode mode) {
    if (isKinematic) return;
    AddForce(f, mode);
    // Force (0, 10, 0) at arm (1, 0, 0) gives torque (0, 0, 10); a force through the centre of
    // mass adds none.
    Vec3 arm = p - worldCenterOfMass();
    AddTorque(Cross(arm, f), mode);
}

void Rigidbody::AddExplosionForce(float force, Vec3 center, float radius, float upwardsModifier,
                                  ForceMode mode) {
    if (isKinematic) return;
    Vec3 com = worldCenterOfMass();
    float dist = Distance(com, center);
    float falloff = 1;
    if (radius > 0) {
        if (dist > radius) return;
        // Distance 1 with radius 4 leaves 0.75 of the force. The distance is measured from the
        // real centre, not the lowered one used for the direction.
        falloff = 1 - dist / radius;
    }
    Vec3 from = center - Vec3(0, upwardsModifier, 0);
    Vec3 dir = Normalized(com - from);
    // A body exactly at the lowered centre has no direction away from it, so it is pushed straight
    // up.
    if (Length(dir) == 0) dir = axis::up;
    AddForce(dir * (force * falloff), mode);
}

} // namespace nf
