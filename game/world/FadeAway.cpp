/*
 * Ages from the first update and, once past the delay, scales the alpha of its renderers'
 * materials. Removing the object is left to others.
 */
#include "game/world/FadeAway.h"

#include "engine/core/math.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/scene/World.h"

namespace nf {

void FadeAway::RegisterType() {
    TypeRegistry::Get()
        .Add<FadeAway>("FadeAway")
        .Field("delay", &FadeAway::delay)
        .Field("duration", &FadeAway::duration)
        .State("age", &FadeAway::age);
}

float FadeAway::Strength() const {
    return FadeOut(age, delay, duration);
}

void FadeAway::Update() {
    age += time().deltaTime;
    if (age <= delay) return;
    // Filled on the first fading frame only, while the alphas are still untouched.
    if (faded_.empty())
        for (MeshRenderer* r : object().GetComponentsInChildren<MeshRenderer>()) {
            auto m = r->MaterialInstance();
            faded_.emplace_back(m, m->color.a);
        }
    // Scales the stored alpha, not the current one, which would compound: 0.9 at strength 0.5
    // gives 0.45.
    const float s = Strength();
    for (auto& [m, alpha] : faded_)
        m->color.a = alpha * s;
}

} // namespace nf
