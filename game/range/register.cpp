#include "game/RegisterGame.h"

#include "game/range/ObjectDamage.h"
#include "game/range/Target.h"
#include "game/range/TargetManager.h"

namespace nf {

// Each type's fields and handlers are in its own .cpp.
void RegisterRangeTypes() {
    TargetManager::RegisterType();
    Target::RegisterType();
    ObjectDamage::RegisterType();
}

} // namespace nf
