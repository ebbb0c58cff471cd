/*
 * Passes a component's requests on to the world of the object it sits on, which keeps the
 * routines, the delayed calls and the shared services. Most calls here go through object_ and need
 * an attached component; TypeName and SetEnabled also work before that.
 */
#include "engine/scene/Component.h"

#include "engine/scene/SceneObject.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/scene/World.h"

namespace nf {

World& Component::world() const {
    return object_->world();
}
const std::string& Component::TypeName() const {
    // Static because the name is returned by reference and must outlive the call.
    static const std::string none = "Component";
    return type_ ? type_->name : none;
}

void Component::SetEnabled(bool on) {
    if (enabled_ == on) return;
    enabled_ = on;
    // Being enabled is only one condition for being live, so the world is asked to work out the
    // rest. Without an object, only the flag is stored.
    if (object_) world().RefreshLive(*this);
}

const Time& Component::time() const {
    return world().time();
}
Log& Component::log() const {
    return world().log();
}
Random& Component::random() const {
    return world().random();
}

RoutineId Component::StartRoutine(Routine r) {
    // A routine asked for on an inactive or destroyed object never starts.
    if (destroyed_ || !object_->ActiveInHierarchy()) return {};
    return world().routines().Start(this, std::move(r));
}
void Component::StopRoutine(RoutineId id) {
    world().routines().Stop(id);
}
void Component::StopAllRoutines() {
    world().routines().StopAll(this);
}
int Component::RunningRoutines() const {
    return world().routines().CountOf(this);
}

void StartRoutineFor(Component* c, Routine r) {
    c->StartRoutine(std::move(r));
}

void Component::Invoke(std::string_view method, double delay) {
    world().AddInvoke(*this, MessageName(method), delay);
}
void Component::CancelInvoke(std::string_view method) {
    world().CancelInvokes(*this, method);
}
bool Component::IsInvoking(std::string_view method) const {
    return world().HasInvoke(*this, method);
}

} // namespace nf
