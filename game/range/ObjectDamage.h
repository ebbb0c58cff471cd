#pragma once
// A hit box of a pop-up target (head or body): turns the weapons' "ApplyDamage" into a hit on
// its target, scaled by the box's multiplier.

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace nf {

class Target;

class ObjectDamage : public Component {
public:
    static void RegisterType();

    Ref<Target> mainDamageReceiver; // the target this box belongs to
    float multiplier = 0;           // scenes set it: 0 makes every hit harmless
    bool head = false;              // this box is the head

    void ApplyDamage(float damage);
};

} // namespace nf
