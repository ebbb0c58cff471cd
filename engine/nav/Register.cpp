#include "engine/nav/Register.h"

#include "engine/assets/SceneLoader.h"

#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavSceneGeometry.h"
#include "engine/scene/TypeRegistry.h"

namespace nf {

void RegisterNavTypes() {
    NavMeshAgent::RegisterType();
    // Scenes get their mesh from their static colliders with no code of their own.
    AddNavGeometrySource("static colliders", AddStaticColliderGeometry);
    // Behind a loading screen the mesh of the scene as it will start is built ahead; the first
    // frame then only checks that the geometry is what was forecast.
    AddSceneLoadStage("navigation mesh", [](World& world, const ScenePreview& preview) {
        NavGeometry g;
        AddPlannedColliderGeometry(world, preview, g);
        auto& nav = world.GetOrAddService<NavMeshService>();
        nav.Prepare(g, NavSettingsFromScene(world, nav.settings));
    });
}

} // namespace nf
