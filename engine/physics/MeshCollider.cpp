/*
 * Registers the mesh collider's type and fields with the type registry and turns its current
 * settings into the record physics shapes are built from.
 */
#include "engine/physics/MeshCollider.h"

#include "engine/scene/TypeRegistry.h"

namespace nf {

void MeshCollider::RegisterType() {
    TypeRegistry::Get()
        .Add<MeshCollider>("MeshCollider")
        .Base<Collider>()
        .Field("sharedMesh", &MeshCollider::sharedMesh)
        .Field("convex", &MeshCollider::convex);
}

ShapeDesc MeshCollider::Describe() const {
    ShapeDesc d;
    d.kind = ShapeKind::Mesh;
    d.mesh = sharedMesh.get();
    d.convex = convex;
    return d;
}

} // namespace nf
