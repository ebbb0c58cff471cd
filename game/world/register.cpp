#include "game/RegisterGame.h"

#include "engine/assets/SceneLoader.h"
#include "engine/audio/AudioSource.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/TypeRegistry.h"
#include "game/conventions/Conventions.h"
#include "game/vehicles/VehicleScript.h"
#include "game/world/DamageonTriggerEnter.h"
#include "game/world/Detach.h"

namespace nf {

void RegisterWorldTypes() {
    [[maybe_unused]] auto& r = TypeRegistry::Get();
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
