/*
 * Action starts GetIn, which stores the player and camera objects, puts the player in the vehicle
 * and switches the view, then sets inVehicle after a wait. While that flag is set, Update watches
 * for the exit input and calls GetOut. GetOut undoes the switches using the references GetIn
 * stored, so it relies on GetIn having run first. DriveInput reads the same flag to decide who
 * controls the drivetrain.
 */
#include "game/vehicles/VehicleScript.h"

#include "engine/app/InputService.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/render/Camera.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/scene/World.h"
#include "game/conventions/Conventions.h"
#include "game/vehicles/VehicleCamera.h"

namespace nf {

void VehicleScript::RegisterType() {
    TypeRegistry::Get()
        .Add<VehicleScript>("VehicleScript")
        .Field("weaponCamera", &VehicleScript::weaponCamera)
        .Field("vehicleCam", &VehicleScript::vehicleCam)
        .Field("vehicleCameraTarget", &VehicleScript::vehicleCameraTarget)
        .Field("vehicle", &VehicleScript::vehicle)
        .Field("Player", &VehicleScript::Player)
        .Field("GetOutPosition", &VehicleScript::GetOutPosition)
        .State("waitTime", &VehicleScript::waitTime)
        .Field("_controls", &VehicleScript::_controls)
        .Field("mainCamera", &VehicleScript::mainCamera)
        .Field("inVehicle", &VehicleScript::inVehicle)
        .Handler<&VehicleScript::Action>(msg::Action.str());
}

namespace {
// Sets the component's enabled state and leaves the object itself active. A missing object or
// component is passed over, so a scene may lack some of the cameras.
template <class T> void Switch(SceneObject* o, bool on) {
    if (!o) return;
    if (T* c = o->GetComponent<T>()) c->SetEnabled(on);
}
} // namespace

// The vehicle's picture and sound stay off until GetIn turns them on.
void VehicleScript::Start() {
    Switch<Camera>(vehicleCam.get(), false);
    Switch<AudioListener>(vehicleCam.get(), false);
}

void VehicleScript::Action() {
    if (!inVehicle) StartRoutine(GetIn());
}

// Flips each set from its current state, so shown sets hide and hidden ones show. The second call,
// on getting out, brings the first arrangement back.
void VehicleScript::ToggleControls() {
    for (const Ref<SceneObject>& c : _controls)
        if (SceneObject* o = c.get()) o->SetActive(!o->ActiveInHierarchy());
}

Routine VehicleScript::GetIn() {
    ToggleControls();
    World& w = world();
    // Looked up while the player is still on, and stored because GetOut does not search again.
    Player = MakeRef(w.FindWithTag(tag::Player));
    mainCamera = MakeRef(w.FindWithTag(tag::MainCamera));
    weaponCamera = MakeRef(w.FindWithTag(tag::WeaponCamera));
    SceneObject* player = Player.get();
    if (player) player->SetActive(false);
    // The camera gets its target before it is enabled, so it has something to follow from its
    // first picture.
    if (SceneObject* cam = vehicleCam.get())
        if (auto* vc = cam->GetComponent<VehicleCamera>()) vc->target = vehicleCameraTarget;
    if (player) {
        // As a child of the vehicle the switched-off player travels along with it.
        player->SetParent(vehicle.get());
        if (SceneObject* t = vehicleCameraTarget.get()) player->SetPosition(t->Position());
    }
    Switch<Camera>(weaponCamera.get(), false);
    Switch<AudioListener>(mainCamera.get(), false);
    Switch<Camera>(mainCamera.get(), false);
    Switch<Camera>(vehicleCam.get(), true);
    Switch<AudioListener>(vehicleCam.get(), true);
    // The view has already changed, but until the wait ends Update ignores the exit input and
    // DriveInput holds the brakes.
    co_await Wait(waitTime);
    inVehicle = true;
}

void VehicleScript::Update() {
    if (!inVehicle) return;
    const Input& in = world().GetOrAddService<InputService>().input();
    // E on the keyboard; the controller and touch reach the same step through "Use".
    if (in.GetKeyDown(keyname::Pickup) || in.GetButtonDown(button::Use)) GetOut();
}

void VehicleScript::GetOut() {
    ToggleControls();
    SceneObject* player = Player.get();
    if (player) {
        // Detached before being placed, so the player no longer follows the vehicle once outside.
        player->SetParent(nullptr);
        if (SceneObject* exit = GetOutPosition.get()) player->SetPosition(exit->Position());
        player->SetActive(true);
        // Without an exit point the player is not moved to one, and the look heading is 0.
        const float heading = GetOutPosition ? GetOutPosition->EulerAngles().y : 0.0f;
        player->SendMessage(msg::SetRotation, heading, Receiver::Required);
    }
    Switch<Camera>(weaponCamera.get(), true);
    Switch<AudioListener>(mainCamera.get(), true);
    Switch<Camera>(mainCamera.get(), true);
    Switch<Camera>(vehicleCam.get(), false);
    Switch<AudioListener>(vehicleCam.get(), false);
    // Cleared in the same call, which stops the exit check and makes DriveInput brake the empty
    // vehicle.
    inVehicle = false;
}

} // namespace nf
