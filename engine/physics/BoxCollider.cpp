/*
 * Describes a box in unscaled local units and finds its nearest point to a world position,
 * applying the object's scale itself.
 */
#include "engine/physics/BoxCollider.h"

#include "engine/scene/SceneObject.h"
#include "engine/scene/TypeRegistry.h"

namespace nf {

void BoxCollider::RegisterType() {
    TypeRegistry::Get()
        .Add<BoxCollider>("BoxCollider")
        .Base<Collider>()
        .Field("center", &BoxCollider::center)
        .Field("size", &BoxCollider::size);
}

ShapeDesc BoxCollider::Describe() const {
    ShapeDesc d;
    d.kind = ShapeKind::Box;
    d.center = center;
    d.size = size;
    return d;
}

Vec3 BoxCollider::ClosestPoint(Vec3 p) const {
    Vec3 scale = object().LossyScale();
    Quat q = ShapeRotation();
    Vec3 c = object().Position() + Rotate(q, center * scale);
    // Clamping needs -half <= half, so abs covers mirrored scales: size 2 at scale -3 gives 3.
    Vec3 half = glm::abs(size * scale) * 0.5f;
    Vec3 local = Rotate(Inverse(q), p - c);
    return c + Rotate(q, glm::clamp(local, -half, half));
}

} // namespace nf
