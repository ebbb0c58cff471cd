#pragma once
// Getting into and out of a vehicle. "Action" (the player's use key on the vehicle) swaps the
// on-screen control sets, switches the player object off and carries it inside the vehicle, and
// hands sound and picture to the vehicle camera; half a second later the E key gets the player
// out again at the exit point, with the exit point's heading as the look heading.

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

#include <vector>

namespace nf {

class VehicleScript : public Component {
public:
    static void RegisterType();

    Ref<SceneObject> weaponCamera;           // found by tag "WeaponCamera" on getting in
    Ref<SceneObject> vehicleCam;             // carries Camera, AudioListener and VehicleCamera
    Ref<SceneObject> vehicleCameraTarget;    // followed by the camera; the player rides here
    Ref<SceneObject> vehicle;                // the vehicle's root; the player becomes its child
    Ref<SceneObject> Player;                 // found by tag "Player" on getting in
    Ref<SceneObject> GetOutPosition;         // exit point; its heading becomes the look heading
    float waitTime = 0.5f;                   // s after getting in before E is read; fixed
    std::vector<Ref<SceneObject>> _controls; // control sets, each flipped on getting in and out
    Ref<SceneObject> mainCamera;             // found by tag "MainCamera" on getting in
    bool inVehicle = false;                  // the player sits in this vehicle

    void Action();
    Routine GetIn();
    void GetOut(); // expects the player inside: callers check inVehicle

    void Start() override;
    void Update() override;

private:
    void ToggleControls();
};

} // namespace nf
