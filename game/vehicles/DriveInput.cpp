/*
 * Makes one Drive call a frame while a drivetrain is present, built from the input axes when the
 * player is inside. With no vehicleScript, or nobody inside, the call carries zero drive and
 * steering with the brakes on.
 */
#include "game/vehicles/DriveInput.h"

#include "engine/app/InputService.h"
#include "engine/physics/Drivetrain.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/TypeRegistry.h"
#include "game/conventions/Conventions.h"
#include "game/vehicles/VehicleScript.h"

#include <algorithm>

namespace nf {

void DriveInput::RegisterType() {
    TypeRegistry::Get()
        .Add<DriveInput>("DriveInput")
        .Field("drivetrain", &DriveInput::drivetrain)
        .Field("vehicleScript", &DriveInput::vehicleScript);
}

void DriveInput::Start() {
    if (!drivetrain) drivetrain = MakeRef(GetComponent<Drivetrain>());
}

void DriveInput::Update() {
    Drivetrain* d = drivetrain.get();
    if (!d) return;
    const VehicleScript* v = vehicleScript.get();
    if (!v || !v->inVehicle) {
        d->Drive(0, 0, true);
        return;
    }
    const Input& in = world().GetOrAddService<InputService>().input();
    // Keys and triggers add up before the clamp: both at full forward give 2, cut to 1, while full
    // Throttle and full Reverse cancel to 0.
    const float accelerate = std::clamp(in.GetAxis(axis_name::Vertical) + in.GetAxis(drive_input::Throttle) -
                                            in.GetAxis(drive_input::Reverse),
                                        -1.0f, 1.0f);
    d->Drive(accelerate, in.GetAxis(axis_name::Horizontal), in.GetButton(drive_input::Brake));
}

} // namespace nf
