/*
 * Trigger events latch a ladder and tell the player controller, which then calls LadderUpdate for
 * each frame of climbing. That step turns the input axes into one move of the character controller
 * and keeps it in ladderMovement, which is handed back to the player controller when the body
 * leaves the volume.
 */
#include "game/player/UseLadder.h"

#include "engine/app/InputService.h"
#include "engine/physics/CharacterController.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/scene/World.h"
#include "game/conventions/Conventions.h"
#include "game/player/FPSController.h"
#include "game/player/Ladder.h"

namespace nf {

void UseLadder::RegisterType() {
    TypeRegistry::Get()
        .Add<UseLadder>("UseLadder")
        .Field("climbSpeed", &UseLadder::climbSpeed)
        .Field("climbDownThreshold", &UseLadder::climbDownThreshold)
        .State("climbDirection", &UseLadder::climbDirection)
        .State("lateralMove", &UseLadder::lateralMove)
        .State("ladderMovement", &UseLadder::ladderMovement)
        .State("currentLadder", &UseLadder::currentLadder)
        .Field("mainCamera", &UseLadder::mainCamera)
        .Field("controller", &UseLadder::controller)
        .Field("fpscontroller", &UseLadder::fpscontroller);
}

void UseLadder::OnTriggerEnter(Collider& other) {
    if (other.object().tag != tag::Ladder) return;
    Ladder* ladder = other.object().GetComponent<Ladder>();
    if (!ladder) return; // a tagged volume without a ladder is not climbed
    currentLadder = MakeRef(ladder);
    // Copied on entry, so the climb keeps this direction until another ladder is entered.
    climbDirection = ladder->climbDir;
    if (FPSController* fps = fpscontroller.get()) fps->OnLadder();
}

void UseLadder::OnTriggerExit(Collider& other) {
    if (other.object().tag != tag::Ladder) return;
    // Leaving any ladder volume lets go, even while the body is still inside another.
    currentLadder.reset();
    // This is the last climbing step's move, before climb speed and frame time are applied.
    if (FPSController* fps = fpscontroller.get()) fps->OffLadder(ladderMovement);
}

void UseLadder::LadderUpdate() {
    CharacterController* cc = controller.get();
    if (!cc) return;
    const Input& in = world().GetOrAddService<InputService>().input();
    const float h = in.GetAxis(axis_name::Horizontal);
    const float v = in.GetAxis(axis_name::Vertical);

    // The stored direction is as long as the volume is high; normalizing it keeps tall ladders
    // from being climbed faster.
    Vec3 climb = Normalized(climbDirection) * v;
    // Looking well down, pushing forward takes the player down the ladder.
    if (const SceneObject* cam = mainCamera.get(); cam && !(cam->Forward().y > climbDownThreshold))
        climb = -climb;
    lateralMove = object().TransformDirection({h, 0, v});
    ladderMovement = climb + lateralMove;
    // The two parts are added without normalizing: full forward input at speed 6 asks for 6
    // units/s along the ladder and another 6 towards where the body faces.
    cc->Move(ladderMovement * climbSpeed * time().deltaTime);
}

} // namespace nf
