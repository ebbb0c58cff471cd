#include "engine/audio/Register.h"

#include "engine/audio/AudioSource.h"
#include "engine/scene/AssetCache.h"
#include "engine/scene/TypeRegistry.h"

namespace nf {

void RegisterAudioTypes() {
    static bool done = false;
    if (done) return;
    done = true;
    TypeRegistry::Get()
        .Add<AudioSource>("AudioSource")
        .Field("clip", &AudioSource::clip)
        .Field("volume", &AudioSource::volume)
        .Field("pitch", &AudioSource::pitch)
        .Field("loop", &AudioSource::loop)
        .Field("spatialBlend", &AudioSource::spatialBlend)
        .Field("playOnAwake", &AudioSource::playOnAwake)
        .Field("minDistance", &AudioSource::minDistance)
        .Field("maxDistance", &AudioSource::maxDistance)
        .Field("mute", &AudioSource::mute)
        .Field("music", &AudioSource::music)
        .State("destroyWhenDone", &AudioSource::destroyWhenDone)
        .Handler<&AudioSource::Play>("Play")
        .Handler<&AudioSource::Stop>("Stop");
    TypeRegistry::Get().Add<AudioListener>("AudioListener");
    RegisterAssetLoader(typeid(AudioClip), "AudioClip",
                        [](const std::filesystem::path& file, std::string& error) -> std::shared_ptr<void> {
                            return LoadWav(file, error);
                        });
}

} // namespace nf
