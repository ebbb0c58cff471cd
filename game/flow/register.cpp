#include "game/RegisterGame.h"

#include "engine/scene/TypeRegistry.h"

namespace nf {

void RegisterFlowTypes() {}

} // namespace nf
