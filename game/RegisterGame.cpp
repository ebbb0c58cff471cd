/*
 * Fills the type registry by calling each module's registration function, the engine's first and
 * then the game's, so a module left out of these lists is not registered from here.
 */
#include "game/RegisterGame.h"

#include "engine/anim/Register.h"
#include "engine/app/Register.h"
#include "engine/assets/SceneLoader.h"
#include "engine/audio/Register.h"
#include "engine/nav/Register.h"
#include "engine/physics/Register.h"
#include "engine/render/Register.h"
#include "engine/ui/Register.h"

namespace nf {

void RegisterAllTypes() {
    RegisterAssetTypes();
    RegisterAnimTypes();
    RegisterAudioTypes();
    RegisterNavTypes();
    RegisterPhysicsTypes();
    RegisterRenderTypes();
    RegisterUiTypes();
    RegisterAppTypes();
    RegisterGameTypes();
}

// Already called at the end of RegisterAllTypes; by itself it adds no engine types.
void RegisterGameTypes() {
    RegisterPlayerTypes();
    RegisterWeaponTypes();
    RegisterEnemyTypes();
    RegisterFlowTypes();
    RegisterWorldTypes();
    RegisterRangeTypes();
    RegisterVehicleTypes();
    RegisterMinimapTypes();
}

} // namespace nf
