#include "game/weapons/RotateBullet.h"

#include "engine/core/Random.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/TypeRegistry.h"

namespace nf {

void RotateBullet::RegisterType() {
    TypeRegistry::Get().Add<RotateBullet>("RotateBullet");
}

void RotateBullet::Start() {
    object().Rotate(Vec3{0, random().Range(-180.0f, 180.0f), 0});
}

} // namespace nf
