/*
 * Calls the engine's asset, navigation and UI registration functions from one place.
 */
#include "apps/nightfront/RegisterAll.h"

#include "engine/assets/SceneLoader.h"
#include "engine/nav/Register.h"
#include "engine/ui/Register.h"

namespace nf {

void RegisterAllTypes() {
    RegisterAssetTypes();
    RegisterNavTypes();
    RegisterUiTypes();
}

} // namespace nf
