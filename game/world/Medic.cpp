/*
 * Hands its health to whatever takes the message upwards from the touching collider's object, so
 * this code needs no knowledge of the player's components.
 */
#include "game/world/Medic.h"

#include "engine/audio/AudioSource.h"
#include "engine/physics/Collider.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/scene/World.h"
#include "game/conventions/Conventions.h"

namespace nf {

void Medic::RegisterType() {
    TypeRegistry::Get()
        .Add<Medic>("Medic")
        .Field("hitPoints", &Medic::hitPoints)
        .Field("sound", &Medic::sound);
}

namespace {
constexpr float kSoundVolume = 0.3f;
} // namespace

void Medic::OnTriggerEnter(Collider& other) {
    if (taken_ || other.object().tag != tag::Player) return;
    taken_ = true;
    other.object().SendMessageUpwards(msg::Medic, hitPoints);
    // Played at a point in the world, because a source on the pack would be removed along with it.
    if (sound) AudioSource::PlayClipAtPoint(world(), sound, object().Position(), kSoundVolume);
    world().Destroy(object());
}

} // namespace nf
