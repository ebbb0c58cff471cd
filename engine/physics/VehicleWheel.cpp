/*
 * Takes the wheel's local rest pose on the first Awake and keeps it.
 */
#include "engine/physics/VehicleWheel.h"

#include "engine/scene/SceneObject.h"

namespace nf {

void VehicleWheel::Awake() {
    if (restTaken_) return;
    restTaken_ = true;
    restLocal_ = object().LocalPosition();
    restRotation_ = object().LocalRotation();
}

} // namespace nf
