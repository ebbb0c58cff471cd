#pragma once

#include "engine/physics/Collider.h"

namespace nf {

class BoxCollider : public Collider {
public:
    static void RegisterType();

    Vec3 center{0}; // local
    Vec3 size{1};   // local, full edge lengths
    ShapeDesc Describe() const override;
    Vec3 ClosestPoint(Vec3 p) const override;
};

} // namespace nf
