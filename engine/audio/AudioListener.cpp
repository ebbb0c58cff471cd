/*
 * Keeps the AudioService's listener list in step with this component: enabling adds it, creating
 * the service if needed, and disabling removes it without creating one.
 */
#include "engine/audio/AudioListener.h"

#include "engine/audio/AudioService.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/scene/World.h"

namespace nf {

void AudioListener::RegisterType() {
    TypeRegistry::Get().Add<AudioListener>("AudioListener");
}

void AudioListener::OnEnable() {
    AudioService::Of(world()).AddListener(*this);
}
void AudioListener::OnDisable() {
    if (auto* audio = world().service<AudioService>()) audio->RemoveListener(*this);
}

} // namespace nf
