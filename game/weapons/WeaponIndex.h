#pragma once
// The weapon number of a first-person weapon object or of a weapon lying in the world; it
// indexes the inventory's weapon, world model and icon lists alike.

#include "engine/scene/Component.h"

namespace nf {

class WeaponIndex : public Component {
public:
    static void RegisterType();

    int setWeapon = 1; // weapon number; 0 is the empty hand and is never dropped
};

} // namespace nf
