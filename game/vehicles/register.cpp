#include "game/RegisterGame.h"

#include "engine/scene/TypeRegistry.h"

namespace nf {

void RegisterVehicleTypes() {
    [[maybe_unused]] auto& r = TypeRegistry::Get();
}

} // namespace nf
