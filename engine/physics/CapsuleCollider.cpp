/*
 * Packs a capsule's unscaled fields into a ShapeDesc, from which both the physics shape and the
 * closest-point query are worked out; the object's scale is applied later, in the base collider's
 * helpers, so none belongs in Describe.
 */
#include "engine/physics/CapsuleCollider.h"

#include "engine/scene/TypeRegistry.h"

namespace nf {

void CapsuleCollider::RegisterType() {
    TypeRegistry::Get()
        .Add<CapsuleCollider>("CapsuleCollider")
        .Base<Collider>()
        .Field("center", &CapsuleCollider::center)
        .Field("radius", &CapsuleCollider::radius)
        .Field("height", &CapsuleCollider::height)
        .Field("direction", &CapsuleCollider::direction);
}

ShapeDesc CapsuleCollider::Describe() const {
    ShapeDesc d;
    d.kind = ShapeKind::Capsule;
    d.center = center;
    d.radius = radius;
    d.height = height;
    d.direction = direction;
    return d;
}

Vec3 CapsuleCollider::ClosestPoint(Vec3 p) const {
    return ClosestPointOnCapsule(Describe(), p);
}

} // namespace nf
