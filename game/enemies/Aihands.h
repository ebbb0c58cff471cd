#pragma once
// The zombie's striking hand: a trigger volume that takes health from the player each time
// the player's collider enters it. The attack clip switches the volume on around each swing.

#include "engine/scene/Component.h"

namespace nf {

class Aihands : public Component {
public:
    static void RegisterType();

    int damage = 0; // hit points per entry; staying inside takes nothing more

    void OnTriggerEnter(Collider& other) override;
};

} // namespace nf
