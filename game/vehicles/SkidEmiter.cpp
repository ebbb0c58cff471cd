/*
 * Registers the type by name alone, without fields or handlers.
 */
#include "game/vehicles/SkidEmiter.h"

#include "engine/scene/TypeRegistry.h"

namespace nf {

void SkidEmiter::RegisterType() {
    TypeRegistry::Get().Add<SkidEmiter>("SkidEmiter");
}

} // namespace nf
