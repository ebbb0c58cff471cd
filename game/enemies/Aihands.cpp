/*
 * Takes health from the player when a collider of the object tagged as the player enters the
 * trigger; another tag, or a player object without a HealthScript, makes the touch do nothing.
 */
#include "game/enemies/Aihands.h"

#include "engine/physics/Collider.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/TypeRegistry.h"
#include "game/conventions/Conventions.h"
#include "game/player/HealthScript.h"

namespace nf {

void Aihands::RegisterType() {
    TypeRegistry::Get().Add<Aihands>("Aihands").Field("damage", &Aihands::damage);
}

void Aihands::OnTriggerEnter(Collider& other) {
    SceneObject& o = other.object();
    if (o.tag != tag::Player) return;
    if (auto* health = o.GetComponent<HealthScript>()) health->PlayerDamage(damage);
}

} // namespace nf
