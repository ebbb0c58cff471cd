#pragma once

#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/scene/Field.h"

namespace nf {

// A triangle mesh: static as it is, or its convex hull when `convex` is set (needed on a
// loose body).
class MeshCollider : public Collider {
public:
    static void RegisterType();

    Asset<CollisionMesh> sharedMesh;
    bool convex = false;
    ShapeDesc Describe() const override;
};

} // namespace nf
