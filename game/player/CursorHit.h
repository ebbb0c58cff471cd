#pragma once
// Points two head-look components at this object's place after every frame.

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace nf {

class HeadLook;

class CursorHit : public Component {
public:
    static void RegisterType();

    Ref<HeadLook> headLookVehicle;
    Ref<HeadLook> headLookHelicopter;

    void LateUpdate() override;
};

} // namespace nf
