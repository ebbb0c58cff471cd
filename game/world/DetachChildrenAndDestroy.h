#pragma once
// Removes its object at once when it starts, handing its children one level up (to its own
// parent, or to the scene root), so that they keep their depth in the hierarchy.

#include "engine/scene/Component.h"

namespace nf {

class DetachChildrenAndDestroy : public Component {
public:
    static void RegisterType();

    void Start() override;
};

} // namespace nf
