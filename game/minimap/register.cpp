#include "game/RegisterGame.h"

#include "engine/scene/TypeRegistry.h"

namespace nf {

void RegisterMinimapTypes() {
    [[maybe_unused]] auto& r = TypeRegistry::Get();
}

} // namespace nf
