#pragma once
// An ammunition or medic pickup (its object is tagged "Ammo"); the inventory's look ray finds
// it and the pickup key takes it.

#include "engine/scene/Component.h"

#include <cstdint>
#include <string>

namespace nf {

enum class PickupType : int32_t { Health = 0, Magazines = 1, Projectiles = 2 };

class Pickup : public Component {
public:
    static void RegisterType();

    PickupType pickupType = PickupType::Health; // what it gives
    int amount = 3;                             // hit points, magazines or projectiles
    std::string AmmoInfo;                       // description line of the prompt
};

} // namespace nf
