#pragma once
// Fades the light on its object out over `fadeTime` seconds, after `delay` seconds.

#include "engine/core/math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace nf {

class Light;

class FadeLight : public Component {
public:
    static void RegisterType();

    float delay = 0;         // seconds before the fade begins
    float fadeTime = 0;      // seconds the fade lasts; the sign is dropped, 0 fades over 1 s
    float fadeSpeed = 0;     // intensity lost per second
    float intensity = 0;     // the light's current intensity
    Color color{0, 0, 0, 0}; // kept for scenes that set it; not read

    void Start() override;
    void Update() override;

private:
    Ref<Light> light_;
};

} // namespace nf
