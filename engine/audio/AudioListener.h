#pragma once

#include "engine/scene/Component.h"

namespace nf {

// The ears of the scene: the most recently switched-on live listener places the output.
class AudioListener : public Component {
public:
    static void RegisterType();

    void OnEnable() override;
    void OnDisable() override;
};

} // namespace nf
