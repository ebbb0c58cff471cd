/*
 * Registers the sphere collider, copies its unscaled centre and radius into the shape description,
 * and finds closest points in world space.
 */
#include "engine/physics/SphereCollider.h"

#include "engine/scene/SceneObject.h"
#include "engine/scene/TypeRegistry.h"

namespace nf {

void SphereCollider::RegisterType() {
    TypeRegistry::Get()
        .Add<SphereCollider>("SphereCollider")
        .Base<Collider>()
        .Field("center", &SphereCollider::center)
        .Field("radius", &SphereCollider::radius);
}

ShapeDesc SphereCollider::Describe() const {
    ShapeDesc d;
    d.kind = ShapeKind::Sphere;
    d.center = center;
    d.radius = radius;
    return d;
}

Vec3 SphereCollider::ClosestPoint(Vec3 p) const {
    Vec3 c = object().Position() + Rotate(ShapeRotation(), center * object().LossyScale());
    // Scale (1, -3, 2) with radius 0.5 gives a world radius of 1.5.
    return PushToRadius(c, p, radius * MaxAbs(object().LossyScale()));
}

} // namespace nf
