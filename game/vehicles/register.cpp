#include "game/RegisterGame.h"

#include "game/vehicles/DriveInput.h"
#include "game/vehicles/GetInBtn.h"
#include "game/vehicles/SkidEmiter.h"
#include "game/vehicles/SoundController.h"
#include "game/vehicles/TractionHelper.h"
#include "game/vehicles/VehicleCamera.h"
#include "game/vehicles/VehicleScript.h"

namespace nf {

// Each type's fields and handlers are in its own .cpp.
void RegisterVehicleTypes() {
    VehicleScript::RegisterType();
    GetInBtn::RegisterType();
    VehicleCamera::RegisterType();
    TractionHelper::RegisterType();
    SoundController::RegisterType();
    SkidEmiter::RegisterType();
    DriveInput::RegisterType();
}

} // namespace nf
