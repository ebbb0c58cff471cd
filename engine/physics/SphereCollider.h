#pragma once

#include "engine/physics/Collider.h"

namespace nf {

class SphereCollider : public Collider {
public:
    static void RegisterType();

    Vec3 center{0};
    float radius = 0.5f; // scaled by the largest axis of the object's scale
    ShapeDesc Describe() const override;
    Vec3 ClosestPoint(Vec3 p) const override;
};

} // namespace nf
