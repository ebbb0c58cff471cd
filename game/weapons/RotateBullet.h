#pragma once
// A random twist about the object's own up axis when it starts, so that marks and shells of
// one kind do not all lie the same way.

#include "engine/scene/Component.h"

namespace nf {

class RotateBullet : public Component {
public:
    static void RegisterType();

    void Start() override;
};

} // namespace nf
