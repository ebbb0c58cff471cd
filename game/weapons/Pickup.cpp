#include "game/weapons/Pickup.h"

#include "engine/scene/TypeRegistry.h"

namespace nf {

void Pickup::RegisterType() {
    RegisterEnum<PickupType>("PickupType", {{"Health", 0}, {"Magazines", 1}, {"Projectiles", 2}});
    TypeRegistry::Get()
        .Add<Pickup>("Pickup")
        .Field("pickupType", &Pickup::pickupType)
        .Field("amount", &Pickup::amount)
        .Field("AmmoInfo", &Pickup::AmmoInfo);
}

} // namespace nf
