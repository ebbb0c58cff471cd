#include "game/RegisterGame.h"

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
#include "game/weapons/CrosshairSimple.h"
#include "game/weapons/SniperScoperHandler.h"
#include "game/weapons/WeaponScriptNEW.h"

namespace nf {

namespace {

void RegisterWeaponScript() {
    using W = WeaponScriptNEW;
    RegisterEnum<W::fireMode>(
        "fireMode", {{"none", 0}, {"semi", 1}, {"auto", 2}, {"burst", 3}, {"shotgun", 4}, {"launcher", 5}});
    RegisterEnum<W::Ammo>("Ammo", {{"Magazines", 0}, {"Bullets", 1}});
    RegisterEnum<W::Aim>("Aim", {{"Simple", 0}, {"Sniper", 1}});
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
        .Field("aiming", &W::aiming)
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
        .Field("mySkin", &W::mySkin)
        .Field("muzzleFlash", &W::muzzleFlash)
        .Field("muzzleLight", &W::muzzleLight)
        .Field("mainCamera", &W::mainCamera)
        .Field("wepCamera", &W::wepCamera)
        .Field("withSilencer", &W::withSilencer)
        .Field("reloading", &W::reloading)
        .Field("selected", &W::selected)
        .Handler<&W::DrawWeapon>("DrawWeapon")
        .Handler<&W::Deselect>("Deselect");
}

} // namespace

void RegisterWeaponTypes() {
    RegisterWeaponScript();
    TypeRegistry::Get().Add<SniperScoperHandler>("SniperScoperHandler").Field("ob", &SniperScoperHandler::ob);
    TypeRegistry::Get()
        .Add<CrosshairSimple>("CrosshairSimple")
        .Field("crosshair", &CrosshairSimple::crosshair);
}

} // namespace nf
