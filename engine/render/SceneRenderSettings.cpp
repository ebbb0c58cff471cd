/*
 * Registers the component and its settings record as scene data, then copies the whole record into
 * the world's render service, first on enable and again at every update. The component's copy
 * therefore wins: a value written straight to the service lasts only until the next update.
 */
#include "engine/render/SceneRenderSettings.h"

#include "engine/render/RenderService.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/scene/World.h"

namespace nf {

void SceneRenderSettings::RegisterType() {
    // The numbers follow the order of FogMode's enumerators, which count from 0, so
    // ExponentialSquared, the third, is 2.
    RegisterEnum<FogMode>("FogMode", {{"Linear", 0}, {"Exponential", 1}, {"ExponentialSquared", 2}});
    RecordBuilder<RenderSettings>("RenderSettings")
        .Field("ambientLight", &RenderSettings::ambientLight)
        .Field("skyTop", &RenderSettings::skyTop)
        .Field("skyHorizon", &RenderSettings::skyHorizon)
        .Field("skyGround", &RenderSettings::skyGround)
        .Field("fog", &RenderSettings::fog)
        .Field("fogMode", &RenderSettings::fogMode)
        .Field("fogColor", &RenderSettings::fogColor)
        .Field("fogDensity", &RenderSettings::fogDensity)
        .Field("fogStartDistance", &RenderSettings::fogStartDistance)
        .Field("fogEndDistance", &RenderSettings::fogEndDistance);
    TypeRegistry::Get()
        .Add<SceneRenderSettings>("SceneRenderSettings")
        .Field("settings", &SceneRenderSettings::settings);
}

void SceneRenderSettings::OnEnable() {
    world().GetOrAddService<RenderService>().settings = settings;
}
void SceneRenderSettings::Update() {
    world().GetOrAddService<RenderService>().settings = settings;
}

} // namespace nf
