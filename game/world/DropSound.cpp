/*
 * Plays one random clip at a fixed volume for each collision, however light the touch.
 */
#include "game/world/DropSound.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Random.h"
#include "engine/scene/TypeRegistry.h"

namespace nf {

void DropSound::RegisterType() {
    TypeRegistry::Get()
        .Add<DropSound>("DropSound")
        .Field("sound", &DropSound::sound)
        .Field("aSource", &DropSound::aSource);
}

namespace {
constexpr float kVolume = 0.7f;
} // namespace

void DropSound::OnCollisionEnter(const Collision& /*collision*/) {
    PlayDropSound();
}

void DropSound::PlayDropSound() {
    AudioSource* src = aSource.get();
    if (!src || sound.empty()) return;
    // Relies on Range leaving out its upper bound: three sounds give index 0, 1 or 2. The check
    // above keeps an empty list from reaching this.
    src->clip = sound[size_t(random().Range(0, int(sound.size())))];
    src->volume = kVolume;
    src->Play();
}

} // namespace nf
