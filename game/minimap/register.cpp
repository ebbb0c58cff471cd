#include "game/RegisterGame.h"

#include "game/minimap/Minimap.h"
#include "game/minimap/makeMapObject.h"

namespace nf {

// Each type's fields and handlers are in its own .cpp.
void RegisterMinimapTypes() {
    Minimap::RegisterType();
    makeMapObject::RegisterType();
}

} // namespace nf
