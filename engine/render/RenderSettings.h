#pragma once

#include "engine/core/math.h"

namespace nf {

enum class FogMode : int32_t { Linear, Exponential, ExponentialSquared };

// Sky, ambient light and fog of the scene. Kept by the render service; the
// SceneRenderSettings component copies its fields there so scene files can set them.
struct RenderSettings {
    Color ambientLight{0.35f, 0.37f, 0.42f, 1};
    Color skyTop{0.22f, 0.40f, 0.72f, 1};
    Color skyHorizon{0.70f, 0.80f, 0.90f, 1};
    Color skyGround{0.30f, 0.28f, 0.26f, 1};
    bool fog = false;
    FogMode fogMode = FogMode::Linear;
    Color fogColor{0.6f, 0.65f, 0.7f, 1};
    float fogDensity = 0.01f;    // exponential modes
    float fogStartDistance = 20; // linear mode, units
    float fogEndDistance = 300;
};

} // namespace nf
