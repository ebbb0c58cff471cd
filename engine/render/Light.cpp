/*
 * Makes lights loadable from scene files by field name, and adds each one to its world's
 * RenderService on enable and removes it on disable.
 */
#include "engine/render/Light.h"

#include "engine/render/RenderService.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/scene/World.h"

namespace nf {

void Light::RegisterType() {
    // These numbers must follow the declaration order of LightType, where Spot is 2.
    RegisterEnum<LightType>("LightType", {{"Directional", 0}, {"Point", 1}, {"Spot", 2}});
    TypeRegistry::Get()
        .Add<Light>("Light")
        .Field("lightType", &Light::type) // "type" names the component in scene files
        .Field("color", &Light::color)
        .Field("intensity", &Light::intensity)
        .Field("range", &Light::range)
        .Field("spotAngle", &Light::spotAngle);
}

void Light::OnEnable() {
    world().GetOrAddService<RenderService>().Add(this);
}
void Light::OnDisable() {
    // Unlike OnEnable, this doesn't create a missing service; with none there is nothing to leave.
    if (auto* s = world().service<RenderService>()) s->Remove(this);
}

} // namespace nf
