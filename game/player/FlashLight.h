#pragma once
// Switches a light on and off with F.

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace nf {

class Light;

class FlashLight : public Component {
public:
    static void RegisterType();

    Ref<Light> linkedLight; // the torch

    void Update() override;
    void LightOff();
};

} // namespace nf
