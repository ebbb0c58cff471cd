/*
 * Toggles the linked light on a press of the flashlight key, and lets the LightOff event darken
 * it; both do nothing while no light is linked.
 */
#include "game/player/FlashLight.h"

#include "engine/app/InputService.h"
#include "engine/render/Light.h"
#include "engine/scene/TypeRegistry.h"
#include "game/conventions/Conventions.h"

namespace nf {

void FlashLight::RegisterType() {
    TypeRegistry::Get()
        .Add<FlashLight>("FlashLight")
        .Field("linkedLight", &FlashLight::linkedLight)
        .Handler<&FlashLight::LightOff>(event::LightOff);
}

void FlashLight::Update() {
    Light* light = linkedLight.get();
    if (!light) return;
    if (world().GetOrAddService<InputService>().input().GetKeyDown(keyname::Flashlight))
        light->SetEnabled(!light->enabled());
}

// Sets the state rather than toggling it, so a repeated event leaves the light dark.
void FlashLight::LightOff() {
    if (Light* light = linkedLight.get()) light->SetEnabled(false);
}

} // namespace nf
