#include "game/weapons/WeaponIndex.h"

#include "engine/scene/TypeRegistry.h"

namespace nf {

void WeaponIndex::RegisterType() {
    TypeRegistry::Get().Add<WeaponIndex>("WeaponIndex").Field("setWeapon", &WeaponIndex::setWeapon);
}

} // namespace nf
