#include "game/RegisterGame.h"

#include "engine/scene/TypeRegistry.h"

namespace nf {

void RegisterPlayerTypes() {}

} // namespace nf
