/*
 * Registers a callback with the navigation mesh build that turns the qualifying box colliders of a
 * world into oriented boxes for its geometry.
 */
#include "game/flow/NavFromColliders.h"

#include "engine/nav/NavMesh.h"
#include "engine/physics/Collider.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/World.h"

namespace nf {

void RegisterStaticColliderNavSource() {
    AddNavGeometrySource("static box colliders", [](World& world, NavGeometry& g) {
        for (BoxCollider* box : world.FindObjectsOfType<BoxCollider>()) {
            if (!box->IsLive() || box->isTrigger || box->attachedRigidbody()) continue;
            const SceneObject& o = box->object();
            const Vec3 s = o.LossyScale();
            // A mirrored object has a negative scale, so AddBox gets absolute half sizes: size 3
            // at scale -2 gives -3, passed on as 3.
            const Vec3 half = box->size * s * 0.5f;
            g.AddBox(o.TransformPoint(box->center), {std::abs(half.x), std::abs(half.y), std::abs(half.z)},
                     o.Rotation());
        }
    });
}

} // namespace nf
