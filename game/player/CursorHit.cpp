/*
 * Copies the object's position into the target of up to two head looks, in LateUpdate so that
 * moves made during Update are included; an unset reference is skipped.
 */
#include "game/player/CursorHit.h"

#include "engine/scene/SceneObject.h"
#include "engine/scene/TypeRegistry.h"
#include "game/player/HeadLook.h"

namespace nf {

void CursorHit::RegisterType() {
    TypeRegistry::Get()
        .Add<CursorHit>("CursorHit")
        .Field("headLookVehicle", &CursorHit::headLookVehicle)
        .Field("headLookHelicopter", &CursorHit::headLookHelicopter);
}

void CursorHit::LateUpdate() {
    const Vec3 p = object().Position();
    if (HeadLook* h = headLookVehicle.get()) h->target = p;
    if (HeadLook* h = headLookHelicopter.get()) h->target = p;
}

} // namespace nf
