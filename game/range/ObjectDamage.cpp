/*
 * Passes scaled hits to the linked target; without one, hits have no effect.
 */
#include "game/range/ObjectDamage.h"

#include "game/range/Target.h"

namespace nf {

void ObjectDamage::ApplyDamage(float damage) {
    if (Target* t = mainDamageReceiver.get()) t->FinalDamage(multiplier * damage, head);
}

} // namespace nf
