#include "game/player/Ladder.h"

#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/TypeRegistry.h"

namespace nf {

void Ladder::RegisterType() {
    TypeRegistry::Get().Add<Ladder>("Ladder").Field("col", &Ladder::col);
}

void Ladder::Start() {
    const BoxCollider* box = col.get();
    if (!box) return;
    // Top minus bottom of the volume, measured on the world's up axis only.
    const float h = box->size.y * box->object().LossyScale().y;
    const Vec3 p = object().Position();
    climbDir = (p + Vec3(0, h / 2, 0)) - (p - Vec3(0, h / 2, 0));
}

} // namespace nf
