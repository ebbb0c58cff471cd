/*
 * Hands damage directly to the HealthScript on the object whose collider entered; a tagged object
 * without that component is left alone.
 */
#include "game/enemies/Aihands.h"

#include "engine/physics/Collider.h"
#include "engine/scene/SceneObject.h"
#include "game/conventions/Conventions.h"
#include "game/player/HealthScript.h"

namespace nf {

void Aihands::OnTriggerEnter(Collider& other) {
    SceneObject& o = other.object();
    if (o.tag != tag::Player) return;
    if (auto* health = o.GetComponent<HealthScript>()) health->PlayerDamage(damage);
}

} // namespace nf
