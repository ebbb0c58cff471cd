#pragma once
// Climbing: while the player's body is inside a ladder volume this component latches on, and
// the controller hands its per-frame step over to LadderUpdate. "Vertical" climbs (the other
// way when the camera looks well down) and presses the body against the ladder; "Horizontal"
// moves sideways.

#include "engine/core/math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace nf {

class SceneObject;
class CharacterController;
class FPSController;
class Ladder;

class UseLadder : public Component {
public:
    static void RegisterType();

    float climbSpeed = 6;                // units/s, up, down and sideways
    float climbDownThreshold = -0.4f;    // camera forward height at or below which "Vertical" climbs down
    Vec3 climbDirection{0};              // the latched ladder's climbDir
    Vec3 lateralMove{0};                 // this frame's sideways and forward part, world axes
    Vec3 ladderMovement{0};              // this frame's whole move before speed and frame time
    Ref<Ladder> currentLadder;           // none while off a ladder
    Ref<SceneObject> mainCamera;         // its forward direction decides the climb sense
    Ref<CharacterController> controller; // the player's body
    Ref<FPSController> fpscontroller;    // told on latching and unlatching

    void OnTriggerEnter(Collider& other) override;
    void OnTriggerExit(Collider& other) override;

    // One frame of climbing; the controller calls it while latched.
    void LadderUpdate();
};

} // namespace nf
