#pragma once
// Turns its object about the vertical axis to face a camera. Nothing gives it one, so a
// billboard keeps the orientation the scene set.

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace nf {

class Camera;

class Billboard : public Component {
public:
    static void RegisterType();

    void Update() override;

private:
    Ref<Camera> lookAtCamera; // the camera to face; never set
};

} // namespace nf
