/*
 * Ties text names to the members of the weapon, inventory, pickup and projectile components, so
 * that data and messages can reach them without naming the C++ members. RegisterWeaponTypes is the
 * entry point; it runs the local helpers, which add their types to the registry returned by
 * TypeRegistry::Get(). Within a helper, an enum's names go in ahead of the component that has a
 * field for it. Field entries carry mainly settings, State entries carry values that change in
 * play, and Handler entries bind a message or event name to a method.
 */
#include "game/RegisterGame.h"
#include "game/conventions/Conventions.h"

#include "engine/anim/Animation.h"
#include "engine/assets/SceneLoader.h"
#include "engine/audio/AudioSource.h"
#include "engine/render/Camera.h"
#include "engine/render/Components.h"
#include "engine/render/Texture.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/GuiStyle.h"
#include "game/player/FPSController.h"
#include "game/player/HealthScript.h"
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

namespace {

// Only part of the weapon's working state gets a name here. bulletsLeft, nextFireTime, bursting,
// draw and inScope are registered, while triggerTime, hipPosition, camFOV and isFiring are
// reachable from C++ alone. A new member that a scene has to set needs its own entry; declaring it
// in the class is not enough, and the compiler says nothing when the entry is left out.
void RegisterWeaponScript() {
    using W = WeaponScriptNEW;
    // The numbers repeat those of the enum by hand, so a mode added or renumbered there has to
    // change here too. As it stands, "burst" gives 3, which is fireMode::burst. The text "auto"
    // stands for auto_, which needs its underscore because auto is a C++ keyword.
    RegisterEnum<W::fireMode>(
        "fireMode", {{"none", 0}, {"semi", 1}, {"auto", 2}, {"burst", 3}, {"shotgun", 4}, {"launcher", 5}});
    RegisterEnum<W::Ammo>("Ammo", {{"Magazines", 0}, {"Bullets", 1}});
    RegisterEnum<W::Aim>("Aim", {{"Simple", 0}, {"Sniper", 1}});
    // A key is a plain string, independent of the member pointer beside it. Renaming a member
    // stops the build here, but a changed or mistyped key still compiles and leaves data written
    // under the old name without a match, so keep the key when a member is renamed. The last
    // Handler binds a clip event rather than an inventory message; without it the event would have
    // no method to reach.
    TypeRegistry::Get()
        .Add<W>("WeaponScriptNEW")
        .Field("AmmoDetails", &W::AmmoDetails)
        .Field("fireModeTxt", &W::fireModeTxt)
        .Field("currentMode", &W::currentMode)
        .Field("firstMode", &W::firstMode)
        .Field("secondMode", &W::secondMode)
        .Field("ammoMode", &W::ammoMode)
        .Field("aimMode", &W::aimMode)
        .Field("layerMask", &W::layerMask)
        .Field("damage", &W::damage)
        .Field("bulletsPerMag", &W::bulletsPerMag)
        .Field("magazines", &W::magazines)
        .Field("fireRateFirstMode", &W::fireRateFirstMode)
        .Field("fireRateSecondMode", &W::fireRateSecondMode)
        .Field("range", &W::range)
        .Field("force", &W::force)
        .Field("baseInaccuracyAIM", &W::baseInaccuracyAIM)
        .Field("baseInaccuracyHIP", &W::baseInaccuracyHIP)
        .Field("inaccuracyIncreaseOverTime", &W::inaccuracyIncreaseOverTime)
        .Field("inaccuracyDecreaseOverTime", &W::inaccuracyDecreaseOverTime)
        .Field("maxInaccuracyHIP", &W::maxInaccuracyHIP)
        .Field("maxInaccuracyAIM", &W::maxInaccuracyAIM)
        .Field("aimPosition", &W::aimPosition)
        .State("aiming", &W::aiming)
        .Field("zoomSpeed", &W::zoomSpeed)
        .Field("FOV", &W::FOV)
        .Field("weaponFOV", &W::weaponFOV)
        .Field("scopeTexture", &W::scopeTexture)
        .Field("aimSpeed", &W::aimSpeed)
        .Field("shotsPerBurst", &W::shotsPerBurst)
        .Field("burstTime", &W::burstTime)
        .Field("pelletsPerShot", &W::pelletsPerShot)
        .Field("projectilePrefab", &W::projectilePrefab)
        .Field("projectileSpeed", &W::projectileSpeed)
        .Field("projectileGravity", &W::projectileGravity)
        .Field("projectiles", &W::projectiles)
        .Field("launchPosition", &W::launchPosition)
        .Field("reloadProjectile", &W::reloadProjectile)
        .Field("soundReloadLauncher", &W::soundReloadLauncher)
        .Field("rocket", &W::rocket)
        .Field("kickGO", &W::kickGO)
        .Field("kickUp", &W::kickUp)
        .Field("kickSideways", &W::kickSideways)
        .Field("crosshairFirstModeHorizontal", &W::crosshairFirstModeHorizontal)
        .Field("crosshairFirstModeVertical", &W::crosshairFirstModeVertical)
        .Field("crosshairSecondMode", &W::crosshairSecondMode)
        .Field("Concrete", &W::Concrete)
        .Field("Wood", &W::Wood)
        .Field("Metal", &W::Metal)
        .Field("Dirt", &W::Dirt)
        .Field("Blood", &W::Blood)
        .Field("Water", &W::Water)
        .Field("Untagged", &W::Untagged)
        .Field("aSource", &W::aSource)
        .Field("soundDraw", &W::soundDraw)
        .Field("soundFire", &W::soundFire)
        .Field("soundReload", &W::soundReload)
        .Field("soundEmpty", &W::soundEmpty)
        .Field("switchModeSound", &W::switchModeSound)
        .Field("weaponAnim", &W::weaponAnim)
        .Field("fireAnim", &W::fireAnim)
        .Field("fireAnimSpeed", &W::fireAnimSpeed)
        .Field("drawAnim", &W::drawAnim)
        .Field("drawAnimSpeed", &W::drawAnimSpeed)
        .Field("drawTime", &W::drawTime)
        .Field("reloadAnim", &W::reloadAnim)
        .Field("reloadAnimSpeed", &W::reloadAnimSpeed)
        .Field("reloadTime", &W::reloadTime)
        .Field("fireEmptyAnim", &W::fireEmptyAnim)
        .Field("switchAnim", &W::switchAnim)
        .Field("fpscontroller", &W::fpscontroller)
        .Field("wepManager", &W::wepManager)
        .Field("mySkin", &W::mySkin)
        .Field("muzzleFlash", &W::muzzleFlash)
        .Field("muzzleLight", &W::muzzleLight)
        .Field("mainCamera", &W::mainCamera)
        .Field("wepCamera", &W::wepCamera)
        .Field("withSilencer", &W::withSilencer)
        .State("reloading", &W::reloading)
        .State("selected", &W::selected)
        .State("bulletsLeft", &W::bulletsLeft)
        .State("nextFireTime", &W::nextFireTime)
        .State("bursting", &W::bursting)
        .State("draw", &W::draw)
        .State("inScope", &W::inScope)
        .Handler<&W::DrawWeapon>(msg::DrawWeapon.str())
        .Handler<&W::Deselect>(msg::Deselect.str())
        .Handler<&W::EnableProjectileRenderer>(event::EnableProjectileRenderer);
}

void RegisterInventory() {
    using M = WeaponManager;
    // Keys follow the members' exact spelling, weaponSprits included, and data has to use the same
    // one. The pending choices, such as weaponToSelect and weaponToDrop, are State, while equipped
    // and canSwitch are Field. No handler is bound, so this entry gives the type no message to
    // answer.
    TypeRegistry::Get()
        .Add<M>("WeaponManager")
        .Field("icons", &M::icons)
        .Field("weaponSprits", &M::weaponSprits)
        .Field("weaponsInUse", &M::weaponsInUse)
        .Field("weaponsInGame", &M::weaponsInGame)
        .Field("worldModels", &M::worldModels)
        .Field("dis", &M::dis)
        .Field("layerMaskWeapon", &M::layerMaskWeapon)
        .Field("layerMaskAmmo", &M::layerMaskAmmo)
        .Field("dropPosition", &M::dropPosition)
        .Field("switchWeaponTime", &M::switchWeaponTime)
        .Field("canSwitch", &M::canSwitch)
        .State("showWepGui", &M::showWepGui)
        .State("showAmmoGui", &M::showAmmoGui)
        .Field("equipped", &M::equipped)
        .State("weaponToSelect", &M::weaponToSelect)
        .State("setElement", &M::setElement)
        .State("weaponToDrop", &M::weaponToDrop)
        .Field("mySkin", &M::mySkin)
        .Field("pickupSound", &M::pickupSound)
        .Field("aSource", &M::aSource)
        .Field("hs", &M::hs)
        .Field("textFromPickupScript", &M::textFromPickupScript)
        .Field("notes", &M::notes)
        .Field("note", &M::note)
        .Field("wrongType", &M::wrongType)
        .Field("selectWepSlot1", &M::selectWepSlot1)
        .Field("selectWepSlot2", &M::selectWepSlot2);
    TypeRegistry::Get().Add<WeaponIndex>("WeaponIndex").Field("setWeapon", &WeaponIndex::setWeapon);
    // Names are looked up per enum: "Magazines" is 1 here but 0 in Ammo, so a raw number must not
    // be carried from one to the other.
    RegisterEnum<PickupType>("PickupType", {{"Health", 0}, {"Magazines", 1}, {"Projectiles", 2}});
    TypeRegistry::Get()
        .Add<Pickup>("Pickup")
        .Field("pickupType", &Pickup::pickupType)
        .Field("amount", &Pickup::amount)
        .Field("AmmoInfo", &Pickup::AmmoInfo);
    // Binds the same two message names as WeaponScriptNEW, so a sender can draw or put away either
    // one without knowing which it addresses.
    TypeRegistry::Get()
        .Add<NoWeapon>("NoWeapon")
        .Field("cSize", &NoWeapon::cSize)
        .Field("crossTexture", &NoWeapon::crossTexture)
        .Handler<&NoWeapon::DrawWeapon>(msg::DrawWeapon.str())
        .Handler<&NoWeapon::Deselect>(msg::Deselect.str());
}

// Only what a template sets: speed, fall factor, lifetime and spin are fixed or come from SetUp.
void RegisterProjectiles() {
    using P = Projectile;
    // Speed and fall factor have no keys here because the launching weapon hands them over; tune
    // them through projectileSpeed and projectileGravity on WeaponScriptNEW.
    TypeRegistry::Get()
        .Add<P>("Projectile")
        .Field("layerMask", &P::layerMask)
        .Field("smoke", &P::smoke)
        .Field("explosion", &P::explosion);
    TypeRegistry::Get()
        .Add<RotateGrenade>("RotateGrenade")
        .Field("explosionPrefab", &RotateGrenade::explosionPrefab);
    // Has nothing to set, yet still needs an entry to be known by name.
    TypeRegistry::Get().Add<RotateBullet>("RotateBullet");
}

} // namespace

// The one function here with external linkage; the helpers sit in an unnamed namespace, so a new
// helper has no effect until it is called from this body.
void RegisterWeaponTypes() {
    RegisterWeaponScript();
    RegisterInventory();
    TypeRegistry::Get().Add<SniperScoperHandler>("SniperScoperHandler").Field("ob", &SniperScoperHandler::ob);
    TypeRegistry::Get()
        .Add<CrosshairSimple>("CrosshairSimple")
        .Field("crosshair", &CrosshairSimple::crosshair);
    RegisterProjectiles();
}

} // namespace nf
