/*
 * Sets a timer on waking that calls DestroyNow by name, which frees the children if asked and
 * removes the object.
 */
#include "game/world/TimedObjectDestructor.h"
#include "game/conventions/Conventions.h"

#include "engine/scene/SceneObject.h"
#include "engine/scene/World.h"

#include <vector>

namespace nf {

void TimedObjectDestructor::Awake() {
    // The same name is registered as a handler in register.cpp.
    Invoke(event::DestroyNow, timeOut);
}

void TimedObjectDestructor::DestroyNow() {
    if (detachChildren) {
        const std::vector<SceneObject*> children = object().Children(); // changes as they leave
        for (SceneObject* c : children)
            c->SetParent(nullptr, true);
    }
    world().Destroy(object());
}

} // namespace nf
