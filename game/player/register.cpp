/*
 * Gathers the registration of the player components in one function, which calls the static
 * RegisterType of each class in turn.
 */
#include "game/RegisterGame.h"

#include "game/player/BreathAnim.h"
#include "game/player/CursorHit.h"
#include "game/player/Delayeffect.h"
#include "game/player/FPSController.h"
#include "game/player/FlashLight.h"
#include "game/player/FootSteps.h"
#include "game/player/HeadLook.h"
#include "game/player/HealthScript.h"
#include "game/player/Ladder.h"
#include "game/player/LockCursor.h"
#include "game/player/MouseLook.h"
#include "game/player/PlayerSpawner.h"
#include "game/player/PoolTrigger.h"
#include "game/player/StabilizeKickback.h"
#include "game/player/USE.h"
#include "game/player/UseLadder.h"

namespace nf {

// Each type's fields and handlers are in its own .cpp.
void RegisterPlayerTypes() {
    // The list is kept by hand. A new player component needs its include above and its call here,
    // or this function leaves its type, fields and message handlers out of the registry.
    MouseLook::RegisterType();
    USE::RegisterType();
    LockCursor::RegisterType();
    FlashLight::RegisterType();
    BreathAnim::RegisterType();
    StabilizeKickback::RegisterType();
    Delayeffect::RegisterType();
    PlayerSpawner::RegisterType();
    HeadLook::RegisterType();
    CursorHit::RegisterType();
    HealthScript::RegisterType();
    FPSController::RegisterType();
    Ladder::RegisterType();
    UseLadder::RegisterType();
    PoolTrigger::RegisterType();
    FootSteps::RegisterType();
}

} // namespace nf
