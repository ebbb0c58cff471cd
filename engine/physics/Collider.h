#pragma once
// The collider base. A collider on an object with a rigid body (on itself or a parent)
// moves with that body; any other collider is static and follows its object's transform
// whenever code moves it. The object's layer and scale apply.

#include "engine/physics/Bounds.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/scene/Component.h"

namespace nf {

class PhysicsWorld;
namespace physics_detail {
struct Body;
struct Access;
} // namespace physics_detail

enum class ShapeKind { Box, Sphere, Capsule, Mesh };

// The parts of a collider the world builds its shape from; a change rebuilds the shape.
struct ShapeDesc {
    ShapeKind kind = ShapeKind::Box;
    Vec3 center{0};
    Vec3 size{1};
    float radius = 0.5f;
    float height = 2;
    int direction = 1;
    const CollisionMesh* mesh = nullptr;
    bool convex = false;
    bool fitRadius = false; // capsule: the radius shrinks to half the height (the mover crouching)
    bool operator==(const ShapeDesc&) const = default;
};

class Collider : public Component {
public:
    static void RegisterType();

    bool isTrigger = false; // reports enter and exit instead of blocking

    Rigidbody* attachedRigidbody() const;
    Bounds bounds() const;                   // world axis-aligned box
    virtual Vec3 ClosestPoint(Vec3 p) const; // on or in the collider; p itself when inside
    Vec3 ClosestPointOnBounds(Vec3 p) const { return bounds().ClosestPoint(p); }
    virtual ShapeDesc Describe() const = 0;
    virtual Quat ShapeRotation() const; // the object's rotation; upright for the mover

    void OnEnable() override;
    void OnDisable() override;

protected:
    // Capsule helpers shared with the character mover: world end points of the inner
    // segment and the scaled radius.
    void CapsuleSegment(const ShapeDesc& d, Vec3& a, Vec3& b, float& r) const;
    Vec3 ClosestPointOnCapsule(const ShapeDesc& d, Vec3 p) const;
    // p itself when it is within r of core, else the point r from core towards p.
    static Vec3 PushToRadius(Vec3 core, Vec3 p, float r);

private:
    friend class PhysicsWorld;
    friend struct physics_detail::Access;
    PhysicsWorld* physics_ = nullptr;
    physics_detail::Body* body_ = nullptr;
    int child_ = 0;
};

} // namespace nf
