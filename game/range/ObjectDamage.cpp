/*
 * Forwards each damage message to the linked target with the box's multiplier and head flag.
 */
#include "game/range/ObjectDamage.h"

#include "engine/scene/TypeRegistry.h"
#include "game/conventions/Conventions.h"
#include "game/range/Target.h"

namespace nf {

void ObjectDamage::RegisterType() {
    TypeRegistry::Get()
        .Add<ObjectDamage>("ObjectDamage")
        .Field("mainDamageReceiver", &ObjectDamage::mainDamageReceiver)
        .Field("multiplier", &ObjectDamage::multiplier)
        .Field("head", &ObjectDamage::head)
        .Handler<&ObjectDamage::ApplyDamage>(msg::ApplyDamage.str());
}

void ObjectDamage::ApplyDamage(float damage) {
    // With multiplier 2, a damage of 30 reaches the target as 60; without a linked target the hit
    // is dropped.
    if (Target* t = mainDamageReceiver.get()) t->FinalDamage(multiplier * damage, head);
}

} // namespace nf
