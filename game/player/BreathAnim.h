#pragma once
// Breathing on the weapon view, held still while "Fire2" is held.

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

#include <string>

namespace nf {

class Animation;

class BreathAnim : public Component {
public:
    static void RegisterType();

    Ref<Animation> anim;                 // the weapon view's clip player
    std::string breathAnim = "Breath";   // played while not aiming
    std::string idleAnim = "BreathIdle"; // cross-faded to while "Fire2" is held

    void Update() override;
};

} // namespace nf
