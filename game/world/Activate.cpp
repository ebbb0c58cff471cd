#include "game/world/Activate.h"

#include "engine/scene/SceneObject.h"
#include "engine/scene/TypeRegistry.h"
#include "game/conventions/Conventions.h"

namespace nf {

void Activate::RegisterType() {
    TypeRegistry::Get()
        .Add<Activate>("Activate")
        .Field("GO", &Activate::GO)
        .Handler<&Activate::Action>(msg::Action.str())
        .Handler<&Activate::ApplyDamage>(msg::ApplyDamage.str());
}

void Activate::Action() {
    // Only the target's own components: a switch wired to a lift must not also work the lift's
    // children or parents.
    SceneObject* target = GO.get();
    if (!target || forwarding_) return;
    forwarding_ = true;
    target->SendMessage(msg::Action);
    forwarding_ = false;
}

void Activate::ApplyDamage(float /*s*/) {
    Action();
}

} // namespace nf
