/*
 * Turns a bound call into one message to its target object, or into an error line when the target
 * is empty.
 */
#include "engine/ui/UiCall.h"

#include "engine/scene/SceneObject.h"
#include "engine/scene/World.h"

namespace nf {

void UiCall::Invoke(World& world) const {
    // An empty method means nothing is bound, so not even an error is logged.
    if (method.empty()) return;
    SceneObject* t = target.get();
    if (!t) {
        world.log().Error("UI: " + source + ": onClick target is empty (method \"" + method + "\")");
        return;
    }
    world.Send(*t, MessageName(method), hasArg ? MessageArg(arg) : MessageArg{}, Delivery::ToObject,
               Receiver::Required);
}

} // namespace nf
