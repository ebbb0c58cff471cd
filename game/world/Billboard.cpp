/*
 * Per update, aims the object at its camera's position, flattened to the object's own height.
 */
#include "game/world/Billboard.h"

#include "engine/render/Camera.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/TypeRegistry.h"

namespace nf {

void Billboard::RegisterType() {
    TypeRegistry::Get().Add<Billboard>("Billboard");
}

void Billboard::Update() {
    const Camera* cam = lookAtCamera.get();
    if (!cam) return;
    const Vec3 c = cam->object().Position();
    // Object at height 2, camera at (3, 10, 4): the target is (3, 2, 4), so no tilt.
    object().LookAt({c.x, object().Position().y, c.z});
}

} // namespace nf
