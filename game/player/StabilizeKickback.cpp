/*
 * Turns the chosen node part of the way towards the identity rotation in each LateUpdate.
 */
#include "game/player/StabilizeKickback.h"

#include "engine/core/Time.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/TypeRegistry.h"

namespace nf {

void StabilizeKickback::RegisterType() {
    TypeRegistry::Get()
        .Add<StabilizeKickback>("StabilizeKickback")
        .Field("returnSpeed", &StabilizeKickback::returnSpeed)
        .Field("myTransform", &StabilizeKickback::myTransform);
}

void StabilizeKickback::LateUpdate() {
    // At speed 2 a frame of 0.02 s closes 4% of the remaining angle, so the return slows as it
    // nears rest.
    if (SceneObject* node = myTransform.get())
        node->SetLocalRotation(Slerp(node->LocalRotation(), kIdentity, time().deltaTime * returnSpeed));
}

} // namespace nf
