/*
 * Plays an impact sound whose volume follows the body's speed as recorded in the last fixed
 * update.
 */
#include "game/world/HitSounds.h"

#include "engine/audio/AudioSource.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/TypeRegistry.h"

namespace nf {

void HitSounds::RegisterType() {
    TypeRegistry::Get()
        .Add<HitSounds>("HitSounds")
        .Field("vel", &HitSounds::vel)
        .Field("aSource", &HitSounds::aSource)
        .Field("rb", &HitSounds::rb);
}

namespace {
constexpr float kQuietSpeed = 1; // units/s; at or below this a touch makes no sound
constexpr float kFullSpeed = 10; // units/s; full volume
} // namespace

void HitSounds::FixedUpdate() {
    // Recorded ahead of time because the velocity read during a collision may already be changed
    // by the impact.
    if (const Rigidbody* body = rb.get()) speedBeforeStep_ = Length(body->velocity());
}

void HitSounds::OnCollisionEnter(const Collision& /*collision*/) {
    if (!rb.get()) return;
    vel = speedBeforeStep_;
    if (vel <= kQuietSpeed) return;
    if (AudioSource* src = aSource.get()) {
        // A speed of 5 gives volume 0.5.
        src->volume = vel / kFullSpeed;
        src->Play();
    }
}

} // namespace nf
