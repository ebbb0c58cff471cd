/*
 * Schedules its own removal on waking, by the name its handler is registered under, so the delayed
 * call depends on that registration.
 */
#include "game/world/TimedObjectDestructor.h"
#include "game/conventions/Conventions.h"

#include "engine/scene/SceneObject.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/scene/World.h"

#include <vector>

namespace nf {

void TimedObjectDestructor::RegisterType() {
    TypeRegistry::Get()
        .Add<TimedObjectDestructor>("TimedObjectDestructor")
        .Field("timeOut", &TimedObjectDestructor::timeOut)
        .Field("detachChildren", &TimedObjectDestructor::detachChildren)
        .Handler<&TimedObjectDestructor::DestroyNow>(event::DestroyNow);
}

void TimedObjectDestructor::Awake() {
    Invoke(event::DestroyNow, timeOut);
}

void TimedObjectDestructor::DestroyNow() {
    if (detachChildren) {
        const std::vector<SceneObject*> children = object().Children(); // changes as they leave
        for (SceneObject* c : children)
            c->SetParent(nullptr, true);
    }
    // Comes after the detaching, because children still attached at this point go with the object.
    world().Destroy(object());
}

} // namespace nf
