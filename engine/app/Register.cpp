#include "engine/app/Register.h"

#include "engine/app/MinimapView.h"
#include "engine/assets/SceneLoader.h"
#include "engine/render/RenderService.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/TypeRegistry.h"

namespace nf {

void RegisterAppTypes() {
    MinimapView::RegisterType();
    // A scene loading behind a loading screen gets its shaders compiled and its meshes and
    // textures uploaded there, not in its first frame.
    AddSceneLoadStage("shaders and materials", [](World& world, const ScenePreview&) {
        if (auto* render = world.service<RenderService>()) render->WarmUp();
    });
}

} // namespace nf
