#include "game/RegisterGame.h"

#include "engine/assets/SceneLoader.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/TypeRegistry.h"
#include "game/conventions/Conventions.h"
#include "game/vehicles/VehicleScript.h"
#include "game/world/DamageonTriggerEnter.h"
#include "game/world/DestroyAfter.h"
#include "game/world/Detach.h"
#include "game/world/DetachChildrenAndDestroy.h"
#include "game/world/Explosion.h"
#include "game/world/Explosion2.h"
#include "game/world/LandMineDamage.h"
#include "game/world/TimedObjectDestructor.h"

namespace nf {

void RegisterWorldTypes() {
    [[maybe_unused]] auto& r = TypeRegistry::Get();
    r.Add<LandMineDamage>("LandMineDamage")
        .Field("explosion", &LandMineDamage::explosion)
        .Field("activated", &LandMineDamage::activated)
        .Handler<&LandMineDamage::ApplyDamage>("ApplyDamage");
    r.Add<Explosion2>("Explosion2")
        .Field("explosionRadius", &Explosion2::explosionRadius)
        .Field("explosionPower", &Explosion2::explosionPower)
        .Field("explosionDamage", &Explosion2::explosionDamage)
        .Field("explosionTimeout", &Explosion2::explosionTimeout)
        .Field("explosionSounds", &Explosion2::explosionSounds)
        .Field("aSource", &Explosion2::aSource);
    r.Add<Explosion>("Explosion");
    r.Add<TimedObjectDestructor>("TimedObjectDestructor")
        .Field("timeOut", &TimedObjectDestructor::timeOut)
        .Field("detachChildren", &TimedObjectDestructor::detachChildren)
        .Handler<&TimedObjectDestructor::DestroyNow>("DestroyNow");
    r.Add<DestroyAfter>("DestroyAfter").Field("destroyAfter", &DestroyAfter::destroyAfter);
    r.Add<DetachChildrenAndDestroy>("DetachChildrenAndDestroy");
    r.Add<Detach>("Detach")
        .Field("unparentWheels", &Detach::unparentWheels)
        .Field("hitPoints", &Detach::hitPoints)
        .Field("explosion", &Detach::explosion)
        .Field("body", &Detach::body)
        .Field("trigger", &Detach::trigger)
        .Field("vechicleScript", &Detach::vechicleScript)
        .Handler<&Detach::ApplyDamage>(msg::ApplyDamage.str());
    r.Add<DamageonTriggerEnter>("DamageonTriggerEnter")
        .Field("vel", &DamageonTriggerEnter::vel)
        .Field("aSource", &DamageonTriggerEnter::aSource)
        .Field("rb", &DamageonTriggerEnter::rb);
}

} // namespace nf
