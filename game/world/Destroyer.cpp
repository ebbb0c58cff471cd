/*
 * Registers the component by name, with no fields or handlers.
 */
#include "game/world/Destroyer.h"

#include "engine/scene/TypeRegistry.h"

namespace nf {

void Destroyer::RegisterType() {
    TypeRegistry::Get().Add<Destroyer>("Destroyer");
}

} // namespace nf
