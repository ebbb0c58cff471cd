#pragma once

#include "engine/core/math.h"
#include "engine/scene/Component.h"

namespace nf {

enum class LightType : int32_t { Directional, Point, Spot };

// Directional lights shine along the object's forward axis; spot lights too, in a cone.
class Light : public Component {
public:
    static void RegisterType();

    LightType type = LightType::Point; // "lightType" in scene files
    Color color{1, 1, 1, 1};
    float intensity = 1;  // multiplies colour; 0 is dark
    float range = 10;     // units; point and spot light falls to zero here
    float spotAngle = 30; // degrees, full cone angle

    void OnEnable() override;
    void OnDisable() override;
};

} // namespace nf
