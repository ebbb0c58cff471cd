/*
 * Turns the speed of the referenced body at a trigger entry into crash volume and damage. The
 * speed is that of `rb` alone, not relative to what entered.
 */
#include "game/world/DamageonTriggerEnter.h"

#include "engine/audio/AudioSource.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/TypeRegistry.h"
#include "game/conventions/Conventions.h"

namespace nf {

void DamageonTriggerEnter::RegisterType() {
    TypeRegistry::Get()
        .Add<DamageonTriggerEnter>("DamageonTriggerEnter")
        .Field("vel", &DamageonTriggerEnter::vel)
        .Field("aSource", &DamageonTriggerEnter::aSource)
        .Field("rb", &DamageonTriggerEnter::rb);
}

void DamageonTriggerEnter::OnTriggerEnter(Collider& other) {
    const Rigidbody* body = rb.get();
    if (!body) return;
    vel = Length(body->velocity());
    // `vel` is already updated here, so it also records entries too slow to act. At 20 units/s the
    // volume is 0.5 and the damage 60000.
    if (vel <= kMinSpeed) return;
    if (AudioSource* s = aSource.get()) {
        s->volume = vel * kVolumePerSpeed;
        if (s->enabled()) s->Play();
    }
    SceneObject& hit = other.object();
    if (hit.tag == tag::Enemy || hit.tag == tag::Metal)
        hit.BroadcastMessage(msg::ApplyDamage, vel * kDamagePerSpeed);
}

} // namespace nf
