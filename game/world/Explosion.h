#pragma once
// A plain area explosion: when its object starts it sends "ApplyDamage" to the object of each
// collider in range, pushes the rigid bodies there, and removes its object 2 s later. Its
// settings are fixed: every instance uses the same radius, power, damage and timeout.

#include "engine/scene/Component.h"

namespace nf {

class Explosion : public Component {
public:
    static void RegisterType();

    void Start() override;

private:
    float explosionRadius = 5;
    float explosionPower = 10;
    float explosionDamage = 100; // at the centre
    float explosionTimeout = 2;  // s
};

} // namespace nf
