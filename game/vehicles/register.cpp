/*
 * Describes the vehicle components to the type registry, pairing each name string with the member
 * it stands for. VehicleScript alone also binds a message, Action; the others register no handler.
 */
#include "game/RegisterGame.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/physics/Drivetrain.h"
#include "engine/physics/VehicleWheel.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/TypeRegistry.h"
#include "game/conventions/Conventions.h"
#include "game/vehicles/DriveInput.h"
#include "game/vehicles/GetInBtn.h"
#include "game/vehicles/SkidEmiter.h"
#include "game/vehicles/SoundController.h"
#include "game/vehicles/TractionHelper.h"
#include "game/vehicles/VehicleCamera.h"
#include "game/vehicles/VehicleScript.h"

namespace nf {

void RegisterVehicleTypes() {
    auto& r = TypeRegistry::Get();
    // Player, mainCamera and weaponCamera are registered, but GetIn overwrites them with its tag
    // lookups, so values given beforehand do not last. waitTime is not registered and keeps its
    // class value.
    r.Add<VehicleScript>("VehicleScript")
        .Field("weaponCamera", &VehicleScript::weaponCamera)
        .Field("vehicleCam", &VehicleScript::vehicleCam)
        .Field("vehicleCameraTarget", &VehicleScript::vehicleCameraTarget)
        .Field("vehicle", &VehicleScript::vehicle)
        .Field("Player", &VehicleScript::Player)
        .Field("GetOutPosition", &VehicleScript::GetOutPosition)
        .Field("_controls", &VehicleScript::_controls)
        .Field("mainCamera", &VehicleScript::mainCamera)
        .Field("inVehicle", &VehicleScript::inVehicle)
        .Handler<&VehicleScript::Action>(msg::Action.str());
    // The trigger methods override those of Component, so they are not bound as message handlers
    // here.
    r.Add<GetInBtn>("GetInBtn").Field("btn", &GetInBtn::btn).Field("_controls", &GetInBtn::_controls);
    // Start overwrites myTransform, x and y, so values given for them do not last. A given dis is
    // kept, but LateUpdate brings it between minDis and maxDis as soon as there is a target.
    r.Add<VehicleCamera>("VehicleCamera")
        .Field("target", &VehicleCamera::target)
        .Field("myTransform", &VehicleCamera::myTransform)
        .Field("targetHeight", &VehicleCamera::targetHeight)
        .Field("targetRight", &VehicleCamera::targetRight)
        .Field("dis", &VehicleCamera::dis)
        .Field("prevButtonRight", &VehicleCamera::prevButtonRight)
        .Field("maxDis", &VehicleCamera::maxDis)
        .Field("minDis", &VehicleCamera::minDis)
        .Field("xSpeed", &VehicleCamera::xSpeed)
        .Field("ySpeed", &VehicleCamera::ySpeed)
        .Field("yMinLimit", &VehicleCamera::yMinLimit)
        .Field("yMaxLimit", &VehicleCamera::yMaxLimit)
        .Field("zoomRate", &VehicleCamera::zoomRate)
        .Field("rotationDampening", &VehicleCamera::rotationDampening)
        .Field("x", &VehicleCamera::x)
        .Field("y", &VehicleCamera::y);
    // Start replaces oldGrip when front[0] is linked; otherwise the given value stays the base
    // grip. angle and angularVelo are results, rewritten each frame while a rigid body is present.
    r.Add<TractionHelper>("TractionHelper")
        .Field("front", &TractionHelper::front)
        .Field("compensationFactor", &TractionHelper::compensationFactor)
        .Field("oldGrip", &TractionHelper::oldGrip)
        .Field("angle", &TractionHelper::angle)
        .Field("angularVelo", &TractionHelper::angularVelo);
    // Start sets both sources and the drivetrain over whatever was given; the clips and playerIn
    // are the settings that shape the sound.
    r.Add<SoundController>("SoundController")
        .Field("engine", &SoundController::engine)
        .Field("skid", &SoundController::skid)
        .Field("playerIn", &SoundController::playerIn)
        .Field("go", &SoundController::go)
        .Field("emit", &SoundController::emit)
        .Field("engineSource", &SoundController::engineSource)
        .Field("skidSource", &SoundController::skidSource)
        .Field("drivetrain", &SoundController::drivetrain);
    // The type has no members, so only its name is registered.
    r.Add<SkidEmiter>("SkidEmiter");
    // drivetrain may stay empty, as Start then looks on the same object. vehicleScript has no such
    // fallback: without it the brakes stay on.
    r.Add<DriveInput>("DriveInput")
        .Field("drivetrain", &DriveInput::drivetrain)
        .Field("vehicleScript", &DriveInput::vehicleScript);
}

} // namespace nf
