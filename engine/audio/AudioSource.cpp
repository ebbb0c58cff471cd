/*
 * Turns the component's calls into AudioService voices. The clip's voice is remembered by id in
 * voice_ but one-shots are not, so Pause, UnPause, time and SetTime reach only the clip, while
 * Stop and IsPlaying cover both. Play and PlayOneShot create the service if needed; the other
 * calls do without it.
 */
#include "engine/audio/AudioSource.h"

#include "engine/audio/AudioService.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/scene/World.h"

namespace nf {

void AudioSource::RegisterType() {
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
}

void AudioSource::OnEnable() {
    if (playOnAwake && clip) Play();
}

void AudioSource::OnDisable() {
    Stop();
}

void AudioSource::Play() {
    AudioService& audio = AudioService::Of(world());
    // Replaces only the clip's own voice, so running one-shots go on. With no clip StartVoice
    // returns 0, which clears voice_.
    if (voice_) audio.StopVoice(voice_);
    voice_ = audio.StartVoice(*this, clip.ptr, 1, false);
}

void AudioSource::Stop() {
    if (auto* audio = world().service<AudioService>()) audio->StopVoices(*this);
    voice_ = 0;
}

void AudioSource::Pause() {
    if (auto* audio = world().service<AudioService>()) audio->PauseVoice(voice_, true);
}

void AudioSource::UnPause() {
    if (auto* audio = world().service<AudioService>()) audio->PauseVoice(voice_, false);
}

bool AudioSource::IsPlaying() const {
    auto* audio = world().service<AudioService>();
    return audio && audio->SourcePlaying(*this);
}

void AudioSource::PlayOneShot(std::shared_ptr<AudioClip> c, float volumeScale) {
    if (!c || !IsLive()) return;
    AudioService::Of(world()).StartVoice(*this, std::move(c), volumeScale, true);
}

// voice_ keeps its id after the voice has ended by itself; the lookup then finds nothing and the
// time reads 0.
double AudioSource::time() const {
    auto* audio = world().service<AudioService>();
    return audio ? audio->VoiceTime(voice_) : 0;
}

void AudioSource::SetTime(double seconds) {
    if (auto* audio = world().service<AudioService>()) audio->SetVoiceTime(voice_, seconds);
}

AudioSource* AudioSource::PlayClipAtPoint(World& world, std::shared_ptr<AudioClip> c, Vec3 position,
                                          float volume) {
    if (!c) return nullptr;
    SceneObject& o = world.CreateObject("One shot audio");
    o.SetPosition(position);
    // If adding the component enables it at once, playOnAwake finds no clip yet, so nothing starts
    // before the volume and the 3D setting are in place.
    auto& s = o.AddComponent<AudioSource>();
    // The name must be read before the next line moves c away.
    s.clip.path = c->name;
    s.clip.ptr = std::move(c);
    s.volume = volume;
    s.spatialBlend = 1;
    s.destroyWhenDone = true;
    s.Play();
    return &s;
}

} // namespace nf
