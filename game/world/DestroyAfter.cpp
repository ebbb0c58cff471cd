/*
 * Schedules the removal of its own object once, at start.
 */
#include "game/world/DestroyAfter.h"

#include "engine/scene/SceneObject.h"
#include "engine/scene/World.h"

namespace nf {

void DestroyAfter::Start() {
    world().Destroy(object(), destroyAfter);
}

} // namespace nf
