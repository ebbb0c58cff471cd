/*
 * Fills the shared TypeRegistry with world components: a name for each type, the fields exposed by
 * name and the methods that messages reach by name. RegisterWorldTypes is the way in and finishes
 * by calling the two local helpers, so one call adds them all. The names are plain strings that
 * the compiler does not check against the members, so renaming a member leaves its string as it
 * was. Overrides such as Start or OnTriggerEnter are virtual and have no handler entry here.
 */
#include "game/RegisterGame.h"

#include "engine/anim/Animation.h"
#include "engine/assets/SceneLoader.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/render/Components.h"
#include "engine/render/Texture.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/TypeRegistry.h"
#include "game/conventions/Conventions.h"
#include "game/vehicles/VehicleScript.h"
#include "game/world/Activate.h"
#include "game/world/Billboard.h"
#include "game/world/CausticsProjector.h"
#include "game/world/DamageonTriggerEnter.h"
#include "game/world/DestroyAfter.h"
#include "game/world/Destroyer.h"
#include "game/world/Detach.h"
#include "game/world/DetachChildrenAndDestroy.h"
#include "game/world/DropSound.h"
#include "game/world/Explosion.h"
#include "game/world/Explosion2.h"
#include "game/world/FadeLight.h"
#include "game/world/Gate.h"
#include "game/world/HitSounds.h"
#include "game/world/LandMineDamage.h"
#include "game/world/Medic.h"
#include "game/world/MovePlatforms.h"
#include "game/world/PlatformActivate.h"
#include "game/world/PlatformParent.h"
#include "game/world/TimedObjectDestructor.h"

namespace nf {

namespace {

void RegisterMechanisms() {
    auto& r = TypeRegistry::Get();
    // `state` and `inTransition` are exposed along with the settings. A gate that begins with
    // `state` 1 plays its second clip first.
    r.Add<Gate>("Gate")
        .Field("gateAnims", &Gate::gateAnims)
        .Field("aSource", &Gate::aSource)
        .Field("sounds", &Gate::sounds)
        .Field("anims", &Gate::anims)
        .Field("state", &Gate::state)
        .Field("inTransition", &Gate::inTransition)
        .Field("map", &Gate::map)
        .Handler<&Gate::Action>(msg::Action.str());
    // Use and damage have separate handlers, but ApplyDamage only starts Action, so both share the
    // one `inTransition` block.
    r.Add<PlatformActivate>("PlatformActivate")
        .Field("gateAnims", &PlatformActivate::gateAnims)
        .Field("aSource", &PlatformActivate::aSource)
        .Field("sounds", &PlatformActivate::sounds)
        .Field("anims", &PlatformActivate::anims)
        .Field("waitTime", &PlatformActivate::waitTime)
        .Field("state", &PlatformActivate::state)
        .Field("inTransition", &PlatformActivate::inTransition)
        .Handler<&PlatformActivate::Action>(msg::Action.str())
        .Handler<&PlatformActivate::ApplyDamage>(msg::ApplyDamage.str());
    r.Add<Activate>("Activate")
        .Field("GO", &Activate::GO)
        .Handler<&Activate::Action>(msg::Action.str())
        .Handler<&Activate::ApplyDamage>(msg::ApplyDamage.str());
    // The numbers repeat the values of the C++ enum, so a new direction has to be added in both
    // places.
    RegisterEnum<MovePlatforms::dir>("MovePlatforms.dir", {{"Horizontal", 0}, {"Vertical", 1}});
    // Start overwrites `startPos` with the object's own coordinate, so a value set beforehand does
    // not last.
    r.Add<MovePlatforms>("MovePlatforms")
        .Field("movement", &MovePlatforms::movement)
        .Field("dist", &MovePlatforms::dist)
        .Field("movementSpeed", &MovePlatforms::movementSpeed)
        .Field("startPos", &MovePlatforms::startPos);
    // `player` and `cc` describe the current ride and are empty when nobody rides. A `player` set
    // beforehand would make OnTriggerEnter return at once.
    r.Add<PlatformParent>("PlatformParent")
        .Field("platform", &PlatformParent::platform)
        .Field("player", &PlatformParent::player)
        .Field("cc", &PlatformParent::cc);
    r.Add<Medic>("Medic").Field("hitPoints", &Medic::hitPoints).Field("sound", &Medic::sound);
}

void RegisterAmbientEffects() {
    auto& r = TypeRegistry::Get();
    // `vel` is a result, overwritten from the body's speed at a collision before it is compared
    // with anything.
    r.Add<HitSounds>("HitSounds")
        .Field("vel", &HitSounds::vel)
        .Field("aSource", &HitSounds::aSource)
        .Field("rb", &HitSounds::rb);
    r.Add<DropSound>("DropSound").Field("sound", &DropSound::sound).Field("aSource", &DropSound::aSource);
    // With a light present, Start works out `fadeSpeed` and `intensity`, replacing what was set: a
    // light of intensity 2 with `fadeTime` 4 loses 0.5 per second.
    r.Add<FadeLight>("FadeLight")
        .Field("delay", &FadeLight::delay)
        .Field("fadeTime", &FadeLight::fadeTime)
        .Field("fadeSpeed", &FadeLight::fadeSpeed)
        .Field("intensity", &FadeLight::intensity)
        .Field("color", &FadeLight::color);
    // Added by name alone, with no fields or handlers.
    r.Add<Billboard>("Billboard");
    r.Add<Destroyer>("Destroyer");
    r.Add<CausticsProjector>("CausticsProjector")
        .Field("FramesPerSecond", &CausticsProjector::FramesPerSecond)
        .Field("renderer", &CausticsProjector::renderer)
        .Field("causticsTextures", &CausticsProjector::causticsTextures);
}

} // namespace

void RegisterWorldTypes() {
    [[maybe_unused]] auto& r = TypeRegistry::Get();
    // A mine that begins with `activated` true never goes off, since Explosion returns at once.
    r.Add<LandMineDamage>("LandMineDamage")
        .Field("explosion", &LandMineDamage::explosion)
        .Field("activated", &LandMineDamage::activated)
        .Handler<&LandMineDamage::ApplyDamage>(msg::ApplyDamage.str());
    r.Add<Explosion2>("Explosion2")
        .Field("explosionRadius", &Explosion2::explosionRadius)
        .Field("explosionPower", &Explosion2::explosionPower)
        .Field("explosionDamage", &Explosion2::explosionDamage)
        .Field("explosionTimeout", &Explosion2::explosionTimeout)
        .Field("explosionSounds", &Explosion2::explosionSounds)
        .Field("aSource", &Explosion2::aSource);
    // No fields, unlike Explosion2: its radius, power, damage and timeout are private and fixed.
    r.Add<Explosion>("Explosion");
    // The handler must carry the name that Awake passes to Invoke, or the timed call would not
    // find DestroyNow.
    r.Add<TimedObjectDestructor>("TimedObjectDestructor")
        .Field("timeOut", &TimedObjectDestructor::timeOut)
        .Field("detachChildren", &TimedObjectDestructor::detachChildren)
        .Handler<&TimedObjectDestructor::DestroyNow>(event::DestroyNow);
    r.Add<DestroyAfter>("DestroyAfter").Field("destroyAfter", &DestroyAfter::destroyAfter);
    r.Add<DetachChildrenAndDestroy>("DetachChildrenAndDestroy");
    // The strings repeat the members' spelling exactly, `vechicleScript` included. Detonate is
    // private and is reached only through ApplyDamage.
    r.Add<Detach>("Detach")
        .Field("unparentWheels", &Detach::unparentWheels)
        .Field("hitPoints", &Detach::hitPoints)
        .Field("explosion", &Detach::explosion)
        .Field("body", &Detach::body)
        .Field("trigger", &Detach::trigger)
        .Field("vechicleScript", &Detach::vechicleScript)
        .Handler<&Detach::ApplyDamage>(msg::ApplyDamage.str());
    // `vel` is written on entry before it is read, so its starting value has no effect on the
    // damage.
    r.Add<DamageonTriggerEnter>("DamageonTriggerEnter")
        .Field("vel", &DamageonTriggerEnter::vel)
        .Field("aSource", &DamageonTriggerEnter::aSource)
        .Field("rb", &DamageonTriggerEnter::rb);
    RegisterMechanisms();
    RegisterAmbientEffects();
}

} // namespace nf
