/*
 * Hands its object and the delay to the world in one call at start, keeping no countdown here.
 */
#include "game/world/DestroyAfter.h"

#include "engine/scene/SceneObject.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/scene/World.h"

namespace nf {

void DestroyAfter::RegisterType() {
    TypeRegistry::Get().Add<DestroyAfter>("DestroyAfter").Field("destroyAfter", &DestroyAfter::destroyAfter);
}

void DestroyAfter::Start() {
    world().Destroy(object(), destroyAfter);
}

} // namespace nf
