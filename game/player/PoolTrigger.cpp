/*
 * When an object tagged as the player enters the volume, sends it this object's height at that
 * moment, once per entry.
 */
#include "game/player/PoolTrigger.h"

#include "engine/physics/Collider.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/TypeRegistry.h"
#include "game/conventions/Conventions.h"

namespace nf {

void PoolTrigger::RegisterType() {
    TypeRegistry::Get().Add<PoolTrigger>("PoolTrigger");
}

void PoolTrigger::OnTriggerEnter(Collider& other) {
    if (other.object().tag != tag::Player) return;
    other.object().SendMessage(msg::PlayerInWater, MessageArg(object().Position().y));
}

} // namespace nf
