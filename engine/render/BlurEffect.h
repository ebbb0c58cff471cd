#pragma once

#include "engine/scene/Component.h"

namespace nf {

// Blurs the picture of the camera on the same object while switched on (e.g. under water).
class BlurEffect : public Component {
public:
    static void RegisterType();

    int iterations = 3;      // passes; each widens the blur
    float blurSpread = 1.0f; // texels between samples in the first pass
};

} // namespace nf
