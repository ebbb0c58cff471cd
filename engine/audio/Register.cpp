/*
 * Registers the audio components and the clip loader once per process; later calls return at once.
 */
#include "engine/audio/Register.h"

#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/scene/AssetCache.h"
#include "engine/scene/TypeRegistry.h"

namespace nf {

void RegisterAudioTypes() {
    static bool done = false;
    if (done) return;
    done = true;
    AudioSource::RegisterType();
    AudioListener::RegisterType();
    // The loader hands its clip back as a void shared_ptr, which still deletes it as an AudioClip.
    RegisterAssetLoader(typeid(AudioClip), "AudioClip",
                        [](const std::filesystem::path& file, std::string& error) -> std::shared_ptr<void> {
                            return LoadWav(file, error);
                        });
}

} // namespace nf
