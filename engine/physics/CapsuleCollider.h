#pragma once

#include "engine/physics/Collider.h"

namespace nf {

class CapsuleCollider : public Collider {
public:
    static void RegisterType();

    Vec3 center{0};
    float radius = 0.5f;
    float height = 2;  // end to end, caps included
    int direction = 1; // axis: 0 x, 1 y, 2 z
    ShapeDesc Describe() const override;
    Vec3 ClosestPoint(Vec3 p) const override;
};

} // namespace nf
