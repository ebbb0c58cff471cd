/*
 * The trigger callback takes one rider at a time and starts a routine that watches it each frame;
 * letting go clears both references, which opens the trigger to the next rider.
 */
#include "game/world/PlatformParent.h"

#include "engine/physics/CharacterController.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/TypeRegistry.h"
#include "game/conventions/Conventions.h"

namespace nf {

void PlatformParent::RegisterType() {
    TypeRegistry::Get()
        .Add<PlatformParent>("PlatformParent")
        .Field("platform", &PlatformParent::platform)
        .Field("player", &PlatformParent::player)
        .Field("cc", &PlatformParent::cc);
}

void PlatformParent::OnTriggerEnter(Collider& other) {
    if (player.get() || other.object().tag != tag::Player) return;
    SceneObject& rider = other.object();
    player = MakeRef(&rider);
    if (SceneObject* p = platform.get()) rider.SetParent(p, true);
    // A rider without a mover leaves this empty, and Check then releases it on its first pass.
    cc = MakeRef(rider.GetComponent<CharacterController>());
    StartRoutine(Check());
}

Routine PlatformParent::Check() {
    for (;;) {
        SceneObject* rider = player.get();
        if (!rider) co_return;
        const CharacterController* mover = cc.get();
        // No mover counts as not grounded: the rider is let go at once.
        if (!mover || !mover->isGrounded()) {
            rider->SetParent(nullptr, true);
            player = {};
            cc = {};
        }
        // After a release the routine waits one more frame, then ends if player is still empty.
        co_await NextFrame();
    }
}

} // namespace nf
