#pragma once
// Removes its object `destroyAfter` seconds after it starts.

#include "engine/scene/Component.h"

namespace nf {

class DestroyAfter : public Component {
public:
    static void RegisterType();

    float destroyAfter = 15; // s

    void Start() override;
};

} // namespace nf
