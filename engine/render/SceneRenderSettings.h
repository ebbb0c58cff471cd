/*
 * Component that carries sky, ambient light and fog values to the world's render service.
 */
#pragma once

#include "engine/render/RenderSettings.h"
#include "engine/scene/Component.h"

namespace nf {

class SceneRenderSettings : public Component {
public:
    static void RegisterType();

    RenderSettings settings;
    void OnEnable() override;
    void Update() override;
};

} // namespace nf
