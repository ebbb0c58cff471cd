#pragma once
// Eases a view node back to its rest rotation after every frame, whatever turned it (landing
// dips, weapon kick).

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace nf {

class SceneObject;

class StabilizeKickback : public Component {
public:
    static void RegisterType();

    float returnSpeed = 2;        // share of the remaining angle closed per second (times frame time)
    Ref<SceneObject> myTransform; // the node to return

    void LateUpdate() override;
};

} // namespace nf
