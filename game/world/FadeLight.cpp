/*
 * Lowers the light's intensity linearly, starting from the value the light has at start. Start
 * derives the speed, and Update first uses up the delay and then fades.
 */
#include "game/world/FadeLight.h"

#include "engine/core/Time.h"
#include "engine/render/Light.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/scene/World.h"

#include <cmath>

namespace nf {

void FadeLight::RegisterType() {
    TypeRegistry::Get()
        .Add<FadeLight>("FadeLight")
        .Field("delay", &FadeLight::delay)
        .Field("fadeTime", &FadeLight::fadeTime)
        .Field("fadeSpeed", &FadeLight::fadeSpeed)
        .Field("intensity", &FadeLight::intensity)
        .Field("color", &FadeLight::color);
}

void FadeLight::Start() {
    Light* l = GetComponent<Light>();
    if (!l) {
        // Removes only this component, not the object.
        world().Destroy(*this);
        return;
    }
    light_ = MakeRef(l);
    intensity = l->intensity;
    fadeTime = std::abs(fadeTime);
    // Intensity 3 over 2 s loses 1.5 per second; with no fade time it loses 3 per second.
    fadeSpeed = fadeTime != 0 ? intensity / fadeTime : intensity;
}

void FadeLight::Update() {
    Light* l = light_.get();
    if (!l) return; // removed itself for want of a light; the removal lands at the frame's end
    if (delay > 0) {
        delay -= time().deltaTime;
        // The frame that uses up the delay does not fade yet.
        return;
    }
    if (intensity > 0) {
        intensity -= fadeSpeed * time().deltaTime;
        l->intensity = intensity;
    }
}

} // namespace nf
