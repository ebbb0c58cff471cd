#pragma once
// Weapon sway: the weapon view lags a little behind the look input while the pointer is
// captured for looking.

#include "engine/core/math.h"
#include "engine/scene/Component.h"

namespace nf {

class Delayeffect : public Component {
public:
    static void RegisterType();

    float amount = 0.02f;    // units of offset per unit of look input
    float maxAmount = 0.03f; // units; the largest offset on each axis
    float smooth = 3;        // rate of the approach to the target, per second
    Vec3 def{0};             // local rest position, taken at start

    void Start() override;
    void Update() override;
};

} // namespace nf
