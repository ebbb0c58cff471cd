/*
 * Slerps the node part of the way to identity each LateUpdate, so the return slows near rest.
 */
#include "game/player/StabilizeKickback.h"

#include "engine/core/Time.h"
#include "engine/scene/SceneObject.h"

namespace nf {

void StabilizeKickback::LateUpdate() {
    if (SceneObject* node = myTransform.get())
        node->SetLocalRotation(Slerp(node->LocalRotation(), kIdentity, time().deltaTime * returnSpeed));
}

} // namespace nf
