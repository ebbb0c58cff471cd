/*
 * Registers a wheel's tuning and live values, and remembers the pose the scene gave its object.
 */
#include "engine/physics/VehicleWheel.h"

#include "engine/scene/SceneObject.h"
#include "engine/scene/TypeRegistry.h"

namespace nf {

void VehicleWheel::RegisterType() {
    TypeRegistry::Get()
        .Add<VehicleWheel>("VehicleWheel")
        .Field("radius", &VehicleWheel::radius)
        .Field("suspensionRestLength", &VehicleWheel::suspensionRestLength)
        .Field("suspensionStiffness", &VehicleWheel::suspensionStiffness)
        .Field("dampingCompression", &VehicleWheel::dampingCompression)
        .Field("dampingRelaxation", &VehicleWheel::dampingRelaxation)
        .Field("frictionSlip", &VehicleWheel::frictionSlip)
        .Field("rollInfluence", &VehicleWheel::rollInfluence)
        .Field("steered", &VehicleWheel::steered)
        .Field("driven", &VehicleWheel::driven)
        .Field("handbraked", &VehicleWheel::handbraked)
        .Field("grip", &VehicleWheel::grip)
        .Field("steering", &VehicleWheel::steering)
        .Field("rotation", &VehicleWheel::rotation)
        .Field("grounded", &VehicleWheel::grounded)
        .State("compression", &VehicleWheel::compression)
        .State("contactPoint", &VehicleWheel::contactPoint);
}

// Takes the local position and rotation once only. The drivetrain moves this object while the
// vehicle runs, so taking them again on a later Awake would record a displaced, steered pose as
// the rest pose.
void VehicleWheel::Awake() {
    if (restTaken_) return;
    restTaken_ = true;
    restLocal_ = object().LocalPosition();
    restRotation_ = object().LocalRotation();
}

} // namespace nf
