#include "game/weapons/WeaponScriptNEW.h"

#include "engine/anim/Animation.h"
#include "engine/app/InputService.h"
#include "engine/app/Options.h"
#include "engine/assets/SceneLoader.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Texture.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/scene/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Gui.h"
#include "engine/ui/UiText.h"
#include "game/conventions/Conventions.h"
#include "game/enemies/AIagent.h"
#include "game/enemies/ZombiesAi.h"
#include "game/player/FPSController.h"
#include "game/weapons/Projectile.h"
#include "game/weapons/WeaponManager.h"
#include "game/world/BloodMarks.h"

#include <algorithm>
#include <string>

namespace nf {

void WeaponScriptNEW::RegisterType() {
    using W = WeaponScriptNEW;
    RegisterEnum<W::fireMode>(
        "fireMode", {{"none", 0}, {"semi", 1}, {"auto", 2}, {"burst", 3}, {"shotgun", 4}, {"launcher", 5}});
    RegisterEnum<W::Ammo>("Ammo", {{"Magazines", 0}, {"Bullets", 1}});
    RegisterEnum<W::Aim>("Aim", {{"Simple", 0}, {"Sniper", 1}});
    TypeRegistry::Get()
        .Add<W>("WeaponScriptNEW")
        .Field("AmmoDetails", &W::AmmoDetails)
        .Field("fireModeTxt", &W::fireModeTxt)
        .State("currentMode", &W::currentMode)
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
        .State("fireRate", &W::fireRate)
        .State("maximumInaccuracy", &W::maximumInaccuracy)
        .State("triggerTime", &W::triggerTime)
        .State("baseInaccuracy", &W::baseInaccuracy)
        .State("hipPosition", &W::hipPosition)
        .State("canSwicthMode", &W::canSwicthMode)
        .State("draw", &W::draw)
        .State("playing", &W::playing)
        .State("isFiring", &W::isFiring)
        .State("bursting", &W::bursting)
        .State("nextFireTime", &W::nextFireTime)
        .State("bulletsLeft", &W::bulletsLeft)
        .State("camFOV", &W::camFOV)
        .State("adjustMaxCroshairSize", &W::adjustMaxCroshairSize)
        .State("inScope", &W::inScope)
        .State("scopeTime", &W::scopeTime)
        .Handler<&W::DrawWeapon>(msg::DrawWeapon.str())
        .Handler<&W::Deselect>(msg::Deselect.str())
        .Handler<&W::EnableProjectileRenderer>(event::EnableProjectileRenderer);
}

namespace {

const Input& WeaponInput(World& w) {
    return w.GetOrAddService<InputService>().input();
}

void SetRendererAndLight(MeshRenderer* r, Light* l, bool on) {
    if (r) r->SetEnabled(on);
    if (l) l->SetEnabled(on);
}

} // namespace

// Text for fireModeTxt; the last return covers a value outside the enum.
const char* WeaponScriptNEW::ModeName(fireMode m) {
    switch (m) {
    case fireMode::none:
        return "none";
    case fireMode::semi:
        return "semi";
    case fireMode::auto_:
        return "auto";
    case fireMode::burst:
        return "burst";
    case fireMode::shotgun:
        return "shotgun";
    case fireMode::launcher:
        return "launcher";
    }
    return "none";
}

// One-time set-up, on the first activation of the weapon object.
void WeaponScriptNEW::Awake() {
    // A second run would refill the magazine and multiply the supply again.
    if (setUp_) return;
    setUp_ = true;
    SetRendererAndLight(muzzleFlash.get(), muzzleLight.get(), false);
    bulletsLeft = bulletsPerMag;
    currentMode = firstMode;
    fireRate = fireRateFirstMode;
    aiming = false;
    // From here on magazines counts single rounds in Bullets mode: 3 magazines of 30 become 90.
    if (ammoMode == Ammo::Bullets) magazines = magazines * bulletsPerMag;
}

void WeaponScriptNEW::Update() {
    const Input& in = WeaponInput(world());
    const double now = time().time;

    if (selected) {
        if (in.GetButtonDown(button::Fire)) {
            switch (currentMode) {
            case fireMode::semi:
                FireSemi();
                break;
            case fireMode::burst:
                StartRoutine(FireBurst());
                break;
            case fireMode::shotgun:
                FireShotgun();
                break;
            case fireMode::launcher:
                FireLauncher();
                break;
            // Auto fires from the held branch below.
            default:
                break;
            }
            if (bulletsLeft > 0) isFiring = true;
        }
        if (in.GetButton(button::Fire) && currentMode == fireMode::auto_) {
            FireSemi();
            if (bulletsLeft > 0) isFiring = true;
        }
        if (in.GetButtonDown(button::Reload)) StartRoutine(Reload());
    }

    // Aiming toggles on each press; the hold option lets go of it with the button.
    const bool aimHold = OptionsService::Get(world()).aimHold != 0;
    const bool aimPress = in.GetButtonDown(button::Fire2) && !(aimHold && aiming);
    const bool aimRelease = aimHold && aiming && !in.GetButton(button::Fire2);
    if ((aimPress || aimRelease) && !reloading && selected) {
        aiming = !aiming;
        object().SetLocalPosition(aiming ? aimPosition : hipPosition);
        if (aiming) scopeTime = now + aimSpeed;
    }

    AimStateAndZoom();
    SpreadUpdate();
    if (nextFireTime > now) isFiring = false;

    if (in.GetButtonDown(button::SwitchFireMode) && secondMode != fireMode::none && canSwicthMode) {
        if (currentMode == firstMode)
            StartRoutine(SecondFireMode());
        else
            StartRoutine(FirstFireMode());
    }
}

// Chooses the spread limits for aiming or hip fire, which SpreadUpdate then clamps to in the same
// frame, and moves the camera's field of view towards its target.
void WeaponScriptNEW::AimStateAndZoom() {
    const float dt = time().deltaTime;
    Camera* cam = mainCamera.get();
    if (aiming) {
        maximumInaccuracy = maxInaccuracyAIM;
        baseInaccuracy = baseInaccuracyAIM;
        if (cam) {
            // A zero divisor means an instant zoom rather than a NaN field of view.
            const float step = zoomSpeed > 0 ? dt * float(FOV) / zoomSpeed : cam->fieldOfView;
            // With FOV 30, zoomSpeed 0.5 and a frame of 0.02 s the step is 1.2 degrees; max stops
            // the zoom exactly at FOV.
            cam->fieldOfView = std::max(cam->fieldOfView - step, float(FOV));
        }
    } else {
        maximumInaccuracy = maxInaccuracyHIP;
        baseInaccuracy = baseInaccuracyHIP;
        // Widens by three times camFOV per second: with 60 and a frame of 0.02 s that is 3.6
        // degrees, and min stops it at camFOV.
        if (cam) cam->fieldOfView = std::min(cam->fieldOfView + camFOV * dt * 3, camFOV);
    }
    // The scope picture shows once the aim has settled; any aim release ends it.
    inScope = aimMode == Aim::Sniper && aiming && time().time >= scopeTime;
}

// Per frame, not per second: the designers tuned the values against the frame rate.
void WeaponScriptNEW::SpreadUpdate() {
    // Without a controller the player counts as standing still. Above a speed of 3 movement adds
    // spread, even on top of firing; below 3 the spread shrinks unless the weapon is firing.
    const float vel = fpscontroller ? fpscontroller->velMagnitude : 0.0f;
    if (vel > 3) triggerTime += inaccuracyDecreaseOverTime;
    if (isFiring)
        triggerTime += inaccuracyIncreaseOverTime;
    else if (vel < 3)
        triggerTime -= inaccuracyDecreaseOverTime;
    // The limits differ between aiming and hip fire, so a change of aim can move the spread at
    // once instead of step by step.
    if (triggerTime >= maximumInaccuracy) triggerTime = maximumInaccuracy;
    if (triggerTime <= baseInaccuracy) triggerTime = baseInaccuracy;
}

// After a pause longer than fireRate, moves nextFireTime to one frame ago. With fireRate 0.1 and
// nextFireTime 5.0, a shot at 8.0 in a frame of 0.02 s sets it to 7.98, which is due; a press at
// 4.95 changes nothing and is not due. The callers test nextFireTime again themselves.
bool WeaponScriptNEW::RearmAndDue() {
    const double now = time().time;
    if (now - fireRate > nextFireTime) nextFireTime = now - time().deltaTime;
    return nextFireTime < now;
}

// Serves both the single press and held automatic fire.
void WeaponScriptNEW::FireSemi() {
    if (reloading || bulletsLeft <= 0) {
        if (bulletsLeft == 0) StartRoutine(OutOfAmmo());
        return;
    }
    RearmAndDue();
    const double now = time().time;
    // A negative interval would keep the gate open forever; it counts as no interval.
    const double interval = std::max(0.0f, fireRate);
    // Fires at most once per call, since the body moves nextFireTime to now or later; intervals
    // missed in a long frame are not made up. The time moves after the shot because FireOneBullet
    // checks it too.
    while (nextFireTime < now) {
        FireOneBullet();
        nextFireTime = now + interval;
    }
}

Routine WeaponScriptNEW::FireBurst() {
    int counter = 0;
    // The bursting flag keeps a second press from starting another burst between the shots of this
    // one.
    if (reloading || bursting || bulletsLeft <= 0) {
        if (bulletsLeft <= 0) StartRoutine(OutOfAmmo());
        co_return;
    }
    RearmAndDue();
    if (!(time().time > nextFireTime)) {
        bursting = false;
        co_return;
    }
    // The loop keeps its full length when the magazine runs dry: with 2 rounds left and 3 shots
    // per burst, the third step only waits.
    while (counter < shotsPerBurst) {
        bursting = true;
        ++counter;
        if (bulletsLeft > 0) FireOneBullet();
        co_await Wait(burstTime);
    }
    // The cooldown starts at the end of the burst, not at the press.
    nextFireTime = time().time + fireRate;
    bursting = false;
}

void WeaponScriptNEW::FireShotgun() {
    if (reloading || bulletsLeft <= 0) {
        if (bulletsLeft == 0) StartRoutine(OutOfAmmo());
        return;
    }
    if (draw) return;
    RearmAndDue();
    const double now = time().time;
    if (now > nextFireTime) {
        // Each pellet casts its own ray with its own random spread, but the whole shot costs a
        // single round.
        for (int i = 0; i < pelletsPerShot; ++i)
            FireOnePellet();
        --bulletsLeft;
        nextFireTime = now + fireRate;
    }
    // The press always looks and sounds like a shot, even in the cooldown.
    PlayClip(fireAnim, 0, false, true, true);
    if (aSource) aSource->PlayOneShot(soundFire, 1);
    m_LastFrameShot = time().frameCount;
    Kick();
}

void WeaponScriptNEW::FireOneBullet() {
    if (nextFireTime > time().time || draw) {
        if (bulletsLeft <= 0) StartRoutine(OutOfAmmo());
        return;
    }
    Vec3 direction;
    // A miss still costs a round and gives the full feedback.
    if (CastShot(direction)) ResolveHit(direction, true);
    ShotFeedback();
    --bulletsLeft;
}

// No sound, kick or round count here: FireShotgun does these once for all pellets.
void WeaponScriptNEW::FireOnePellet() {
    Vec3 direction;
    if (CastShot(direction)) ResolveHit(direction, false);
}

bool WeaponScriptNEW::CastShot(Vec3& direction) {
    Random& rng = random();
    const float rx = rng.Range(-0.01f, 0.01f);
    const float ry = rng.Range(-0.01f, 0.01f);
    const float t = triggerTime;
    // The sideways offset grows with triggerTime: at 5 it is at most 0.05 per unit forward on each
    // axis, so up to half a unit at a distance of 10.
    direction = Rotate(object().Rotation(), Vec3{rx * t, ry * t, 1});
    // From the parent's position (the view node), turned by the weapon's own rotation.
    SceneObject* parent = object().Parent();
    const Vec3 origin = parent ? parent->Position() : object().Position();
    // Cleared so that a miss cannot leave the previous shot's target behind.
    hit = RaycastHit{};
    return world().GetOrAddService<PhysicsWorld>().Raycast(origin, direction, hit, range, layerMask);
}

void WeaponScriptNEW::ResolveHit(Vec3 direction, bool bullet) {
    if (!hit.collider) return;
    const Quat rot = FromToRotation(axis::up, hit.normal);
    const float s = random().Range(0.5f, 1.0f);
    if (hit.rigidbody) hit.rigidbody->AddForceAtPosition(force * direction, hit.point);

    // Handles: a damage handler may destroy what was hit.
    Ref<SceneObject> hitObject = MakeRef(&hit.collider->object());
    Ref<SceneObject> hitBody = MakeRef(hit.transform ? hit.transform : &hit.collider->object());
    const Vec3 point = hit.point;
    const Vec3 normal = hit.normal;
    const std::string tagName = hitObject->tag;

    auto mark = [&](const Asset<Template>& t) {
        if (!t) return;
        SceneObject* m = Instantiate(world(), *t.get(), point, rot);
        if (!m) return;
        m->SetPosition(point + normal * 0.02f);
        m->SetLocalScale(Vec3{s, s, s});
        if (hitBody) m->SetParent(hitBody.get(), true);
    };
    auto effect = [&](const Asset<Template>& t) {
        if (t) Instantiate(world(), *t.get(), point, rot);
    };
    auto applyDamage = [&] {
        if (hitObject) hitObject->SendMessageUpwards(msg::ApplyDamage, MessageArg(int(damage)));
    };

    if (tagName == tag::Concrete) {
        mark(Concrete);
    } else if (tagName == tag::Enemy) {
        if (bullet) log().Info("EnemyHit" + hitObject->name);
        effect(Blood);
        // On the ground under the figure's feet (its root), whatever part was hit.
        const SceneObject* figure = nullptr;
        if (const auto* z = hitObject->GetComponentInParent<ZombiesAi>())
            figure = &z->object();
        else if (const auto* a = hitObject->GetComponentInParent<AIagent>())
            figure = &a->object();
        if (figure)
            LeaveBloodSplat(world(), point, figure->Position().y, direction,
                            figure->id() * 0x10000 + (uint64_t(time().frameCount) << 8) +
                                (bloodSplats_++ & 0xff));
        applyDamage();
        if (hitObject)
            if (ZombiesAi* z = hitObject->GetComponentInParent<ZombiesAi>()) z->PlayerDamage(damage);
    } else if (tagName == tag::Damage) {
        effect(Blood);
        applyDamage();
    } else if (tagName == tag::Wood) {
        mark(Wood);
    } else if (tagName == tag::Metal) {
        mark(Metal);
    } else if (tagName == tag::Dirt || tagName == tag::Grass) {
        mark(Dirt);
    } else if (tagName == tag::Water) {
        effect(Water);
    } else if (tagName == tag::Usable) {
        applyDamage();
    } else {
        mark(Untagged);
    }
}

void WeaponScriptNEW::ShotFeedback() {
    if (aSource) aSource->PlayOneShot(soundFire, 1);
    m_LastFrameShot = time().frameCount;
    PlayClip(fireAnim, fireAnimSpeed, true, true, true);
    Kick();
}

void WeaponScriptNEW::Kick() {
    SceneObject* k = kickGO.get();
    if (!k) return;
    const float r = random().Range(-kickSideways, kickSideways);
    // Starts from the current angles, so quick shots add up; the sideways part is random in either
    // direction.
    Vec3 e = k->LocalEulerAngles();
    e -= Vec3{kickUp, r, 0};
    k->SetLocalEulerAngles(e);
}

// A missing component, empty name or unknown clip is skipped, so clips are optional. The speed
// counts only with setSpeed: callers that pass 0 and false leave the clip's own speed alone, they
// do not stop it.
void WeaponScriptNEW::PlayClip(const std::string& name, float speed, bool setSpeed, bool rewind,
                               bool stopOthers) {
    Animation* a = weaponAnim.get();
    if (!a || name.empty()) return;
    AnimationState* st = a->State(name);
    if (!st) return;
    if (setSpeed) st->speed = speed;
    if (rewind) a->Rewind(name);
    a->Play(name, stopOthers);
}

// Follows FireSemi but draws on projectiles, so the rounds in the magazine play no part.
void WeaponScriptNEW::FireLauncher() {
    if (reloading || projectiles <= 0) {
        if (projectiles == 0) StartRoutine(OutOfAmmo());
        return;
    }
    RearmAndDue();
    const double now = time().time;
    const double interval = std::max(0.0f, fireRate); // as in FireSemi: never an open gate
    while (nextFireTime < now) {
        FireProjectile();
        nextFireTime = now + interval;
    }
}

// No fire sound, kick, flash or spread: the projectile carries its own effects.
void WeaponScriptNEW::FireProjectile() {
    if (projectiles <= 0 || draw) return;
    if (projectilePrefab && launchPosition) {
        SceneObject* from = launchPosition.get();
        SceneObject* p = Instantiate(world(), *projectilePrefab.get(), from->Position(), from->Rotation());
        if (Projectile* pr = p ? p->GetComponent<Projectile>() : nullptr) {
            const float info[2] = {projectileSpeed, projectileGravity};
            // Must follow the creation directly: the projectile's timer starts at 0, so an Update
            // before SetUp would end it at once.
            pr->SetUp(info);
        }
    }
    PlayClip(fireAnim, fireAnimSpeed, true, true, true);
    // Counted before the reload starts, because ReloadLauncher decides by what is left.
    --projectiles;
    if (reloadProjectile) StartRoutine(ReloadLauncher());
}

Routine WeaponScriptNEW::ReloadLauncher() {
    if (projectiles <= 0) {
        // The last projectile has gone: the launcher shows empty.
        if (rocket && projectiles == 0) rocket->SetEnabled(false);
        co_return;
    }
    // Weapon and mode switching stay locked through both waits, since the lines after them restore
    // the flags. With reloadTime 2 that is 2.5 s.
    if (wepManager) wepManager->canSwitch = false;
    canSwicthMode = false;
    reloading = true;
    if (rocket) StartRoutine(DisableProjectileRenderer());
    co_await Wait(0.5);
    if (aSource && soundReloadLauncher) aSource->PlayOneShot(soundReloadLauncher, 1);
    PlayClip(reloadAnim, reloadAnimSpeed, true, false, true);
    co_await Wait(reloadTime);
    canSwicthMode = true;
    reloading = false;
    if (wepManager) wepManager->canSwitch = true;
}

// Runs alongside ReloadLauncher from the same moment: with reloadTime 3 the rocket is back after 2
// s, while the reload ends after 3.5 s.
Routine WeaponScriptNEW::DisableProjectileRenderer() {
    if (rocket) rocket->SetEnabled(false);
    co_await Wait(reloadTime / 1.5); // shows again while the reload clip still plays
    if (rocket) rocket->SetEnabled(true);
}

void WeaponScriptNEW::EnableProjectileRenderer() {
    if (rocket) rocket->SetEnabled(true);
}

// The playing flag limits the dry click to one per 0.2 s, even when held automatic fire asks for
// it every frame.
Routine WeaponScriptNEW::OutOfAmmo() {
    if (reloading || playing) co_return;
    playing = true;
    if (aSource) aSource->PlayOneShot(soundEmpty, 0.3f);
    if (!fireEmptyAnim.empty()) PlayClip(fireEmptyAnim, 0, false, true, true);
    co_await Wait(0.2);
    playing = false;
}

// In Magazines mode the supply counts whole magazines and a reload uses up one; in Bullets mode it
// counts rounds and only the missing ones are taken. The reloading flag makes a second press
// during the wait do nothing.
Routine WeaponScriptNEW::Reload() {
    if (reloading) co_return;
    if (ammoMode == Ammo::Magazines) {
        reloading = true;
        canSwicthMode = false;
        // With a full magazine or no spare one there is no wait, and the flags are released again
        // in the same run.
        if (magazines > 0 && bulletsLeft != bulletsPerMag) {
            PlayClip(reloadAnim, reloadAnimSpeed, true, false, true);
            if (aSource) aSource->PlayOneShot(soundReload, 1);
            co_await Wait(reloadTime);
            magazines -= 1;
            bulletsLeft = bulletsPerMag; // what was left in the old magazine is lost
        }
        reloading = false;
        canSwicthMode = true;
        isFiring = false;
        co_return;
    }
    if (!(magazines > 0 && bulletsLeft != bulletsPerMag)) co_return;
    canSwicthMode = false;
    reloading = true;
    PlayClip(reloadAnim, reloadAnimSpeed, true, false, true);
    // The branch is chosen now; the counts are read after the wait, so a pickup meanwhile counts.
    if (magazines > bulletsPerMag) {
        if (aSource) aSource->PlayOneShot(soundReload, 0.7f);
        co_await Wait(reloadTime);
        // Takes only what is missing: with 10 of 30 loaded and 100 in supply, 20 move over and 80
        // remain.
        magazines -= bulletsPerMag - bulletsLeft;
        bulletsLeft = bulletsPerMag;
    } else {
        if (aSource) aSource->PlayOneShot(soundReload, 1);
        co_await Wait(reloadTime);
        // A full magazine or all that is left; a pickup during the wait may have raised the
        // supply above a magazine, and the magazine still holds no more than bulletsPerMag.
        const int load = std::min(bulletsPerMag, magazines + bulletsLeft);
        // The total stays the same: 20 loaded and 15 in supply become 30 and 5, while 10 and 5
        // become 15 and 0.
        magazines = magazines + bulletsLeft - load;
        bulletsLeft = load;
    }
    canSwicthMode = true;
    reloading = false;
}

Routine WeaponScriptNEW::FirstFireMode() {
    // Blocks fire and reload and hides the crosshair for the 0.6 s of the change.
    selected = false;
    canSwicthMode = false;
    PlayClip(switchAnim, 0, false, true, true);
    if (aSource) {
        aSource->clip = switchModeSound;
        aSource->Play();
    }
    co_await Wait(0.6);
    // Mode and rate change together after the wait, so no shot uses one mode with the other's
    // rate.
    currentMode = firstMode;
    fireRate = fireRateFirstMode;
    selected = true;
    canSwicthMode = true;
}

// Counterpart of FirstFireMode with the same locks and wait, except that the clip is not rewound
// before it plays.
Routine WeaponScriptNEW::SecondFireMode() {
    selected = false;
    canSwicthMode = false;
    if (aSource) {
        aSource->clip = switchModeSound;
        aSource->Play();
    }
    PlayClip(switchAnim, 0, false, false, true);
    co_await Wait(0.6);
    currentMode = secondMode;
    fireRate = fireRateSecondMode;
    selected = true;
    canSwicthMode = true;
}

Routine WeaponScriptNEW::DrawWeapon() {
    // Holds back bullets, shotgun shots and projectiles until the draw is over.
    draw = true;
    if (wepCamera) wepCamera->fieldOfView = float(weaponFOV);
    canSwicthMode = false;
    // A burst or dry click cut short by the last deselection never ended its routine; left set,
    // the flag would lock bursts or clicks for good.
    bursting = false;
    playing = false;
    if (aSource) {
        aSource->clip = soundDraw;
        aSource->Play();
    }
    PlayClip(drawAnim, drawAnimSpeed, true, true, true);
    // Counts from the first frame of the draw: blank texts until it ends read as an empty gun,
    // and a pickup while the weapon was away would show stale counts.
    WriteTexts();
    co_await Wait(drawTime);
    // Also releases what a reload or mode change cut short by the last deselection left locked.
    reloading = false;
    selected = true;
    canSwicthMode = true;
    draw = false;
}

void WeaponScriptNEW::Deselect() {
    selected = false;
    // Reset in one step, because a weapon that has been switched off no longer runs the gradual
    // zoom out.
    if (mainCamera) mainCamera->fieldOfView = camFOV;
    object().SetLocalPosition(hipPosition);
}

// Comes after Update, so a shot fired there lights the flash in the same frame, and the next frame
// without a shot turns it off. With a silencer it stays off, as Awake left it.
void WeaponScriptNEW::LateUpdate() {
    if (withSilencer) return;
    MeshRenderer* flash = muzzleFlash.get();
    Light* light = muzzleLight.get();
    if (m_LastFrameShot == time().frameCount && !inScope) {
        // A random roll about the forward axis makes successive flashes look different.
        if (flash) flash->object().SetLocalRotation(AngleAxis(360.0f * random().Value(), axis::forward));
        SetRendererAndLight(flash, light, true);
    } else {
        SetRendererAndLight(flash, light, false);
    }
}

void WeaponScriptNEW::OnGUI() {
    if (!selected) return;
    GuiService& gui = GuiService::Of(world());
    gui.SetSkin(mySkin.get());
    const float W = float(world().screen().width);
    const float H = float(world().screen().height);

    // The scope picture takes the place of the crosshair; the texts are still written below.
    if (inScope && scopeTexture) {
        gui.DrawTexture(GuiRect{0, 0, W, H}, scopeTexture);
    } else if (currentMode == fireMode::launcher) {
        if (!crosshairSecondMode) return;
        const int w = crosshairSecondMode->width / 2;
        const int h = crosshairSecondMode->height / 2;
        if (!aiming)
            gui.DrawTexture(GuiRect{(W - float(w)) / 2, (H - float(h)) / 2, float(w), float(h)},
                            crosshairSecondMode);
    } else if (crosshairFirstModeHorizontal && !aiming) {
        const float w = float(crosshairFirstModeHorizontal->width);
        const float h = float(crosshairFirstModeHorizontal->height);
        // The gap grows on all four sides alike. With triggerTime 4, a factor of 10 and a bar 20
        // wide on a 1920-wide screen, the right bar starts at 1010 and the left one ends at 910,
        // each 50 from the centre. The upper and lower bars use the horizontal texture's size too.
        const float g = triggerTime * adjustMaxCroshairSize;
        const bool vertical = bool(crosshairFirstModeVertical); // unset: no fill boxes in its place
        gui.DrawTexture(GuiRect{(W + w) / 2 + g, (H - h) / 2, w, h}, crosshairFirstModeHorizontal);
        if (vertical)
            gui.DrawTexture(GuiRect{(W - w) / 2, (H + h) / 2 + g, w, h}, crosshairFirstModeVertical);
        gui.DrawTexture(GuiRect{(W - w) / 2 - g - w, (H - h) / 2, w, h}, crosshairFirstModeHorizontal);
        if (vertical)
            gui.DrawTexture(GuiRect{(W - w) / 2, (H - h) / 2 - g - h, w, h}, crosshairFirstModeVertical);
    }

    WriteTexts();
}

// The count appears only if one of the modes fires rounds, so a pure launcher leaves that text
// untouched. It reads like 12 / 90, where the second number is rounds in Bullets mode and whole
// magazines otherwise.
void WeaponScriptNEW::WriteTexts() {
    auto counts = [](fireMode m) { return m != fireMode::none && m != fireMode::launcher; };
    if (AmmoDetails && (counts(firstMode) || counts(secondMode)))
        AmmoDetails->text = std::to_string(bulletsLeft) + " / " + std::to_string(magazines);
    if (fireModeTxt && (firstMode != fireMode::none || secondMode != fireMode::none))
        fireModeTxt->text = ModeName(currentMode);
}

} // namespace nf
