#include "game/world/DetachChildrenAndDestroy.h"

#include "engine/scene/SceneObject.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/scene/World.h"

#include <vector>

namespace nf {

void DetachChildrenAndDestroy::RegisterType() {
    TypeRegistry::Get().Add<DetachChildrenAndDestroy>("DetachChildrenAndDestroy");
}

void DetachChildrenAndDestroy::Start() {
    SceneObject* parent = object().Parent();                        // none: the children go to the scene root
    const std::vector<SceneObject*> children = object().Children(); // collected first, then moved
    for (SceneObject* c : children)
        c->SetParent(parent, true);
    world().Destroy(object());
}

} // namespace nf
