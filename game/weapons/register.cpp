/*
 * Registers the weapon component types by calling each class's own static RegisterType in turn,
 * with no result checked or returned.
 */
#include "game/RegisterGame.h"

#include "game/weapons/CrosshairSimple.h"
#include "game/weapons/NoWeapon.h"
#include "game/weapons/Pickup.h"
#include "game/weapons/Projectile.h"
#include "game/weapons/RotateBullet.h"
#include "game/weapons/RotateGrenade.h"
#include "game/weapons/SniperScoperHandler.h"
#include "game/weapons/WeaponIndex.h"
#include "game/weapons/WeaponManager.h"
#include "game/weapons/WeaponScriptNEW.h"

namespace nf {

// Each type's fields and handlers are in its own .cpp.
void RegisterWeaponTypes() {
    // The list is written by hand: a new component type in this folder needs its include above and
    // a call here.
    WeaponScriptNEW::RegisterType();
    WeaponManager::RegisterType();
    WeaponIndex::RegisterType();
    Pickup::RegisterType();
    NoWeapon::RegisterType();
    SniperScoperHandler::RegisterType();
    CrosshairSimple::RegisterType();
    Projectile::RegisterType();
    RotateGrenade::RegisterType();
    RotateBullet::RegisterType();
}

} // namespace nf
