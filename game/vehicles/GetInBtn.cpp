/*
 * Switches the button object from trigger events and keeps no count of who is inside, so the
 * latest event alone decides.
 */
#include "game/vehicles/GetInBtn.h"

#include "engine/physics/Collider.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/TypeRegistry.h"
#include "game/conventions/Conventions.h"

namespace nf {

void GetInBtn::RegisterType() {
    TypeRegistry::Get()
        .Add<GetInBtn>("GetInBtn")
        .Field("btn", &GetInBtn::btn)
        .Field("_controls", &GetInBtn::_controls);
}

// Hides the button whatever state the scene gave it; with btn empty, nothing happens.
void GetInBtn::Start() {
    if (SceneObject* b = btn.get()) b->SetActive(false);
}

void GetInBtn::OnTriggerEnter(Collider& other) {
    if (SceneObject* b = btn.get()) b->SetActive(other.object().tag == tag::Player);
}

void GetInBtn::OnTriggerExit(Collider&) {
    if (SceneObject* b = btn.get()) b->SetActive(false);
}

} // namespace nf
