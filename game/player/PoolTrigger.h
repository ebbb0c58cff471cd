#pragma once
// A water volume. Its own height is the water's reference height: the player floats with
// its position 0.9 above it and counts as under water at 0.4 above it or lower.

#include "engine/scene/Component.h"

namespace nf {

class PoolTrigger : public Component {
public:
    static void RegisterType();

    void OnTriggerEnter(Collider& other) override;
};

} // namespace nf
