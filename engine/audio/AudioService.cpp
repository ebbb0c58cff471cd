/*
 * Runs a world's sounds as a list of voices, each timed by its own clock, with the output
 * following along. AudioSource starts voices through StartVoice and later refers to its clip's
 * voice by id; Render then advances the clocks, ends or wraps voices, pushes the sources' current
 * settings out and places the listener. Steps that touch the output first check that it exists, so
 * timing and recording run the same without a device. Pausing has two levels, the whole service
 * and one voice, and a voice advances only when neither is set.
 */
#include "engine/audio/AudioService.h"

#include "engine/audio/AlOutput.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/scene/SceneObject.h"

#include <algorithm>
#include <cmath>

namespace nf {
namespace {
AudioOptions& DefaultOptions() {
    static AudioOptions o;
    return o;
}
} // namespace

void AudioService::SetDefaults(AudioOptions options) {
    DefaultOptions() = std::move(options);
}
const AudioOptions& AudioService::Defaults() {
    return DefaultOptions();
}

AudioService::AudioService(World& world) : world_(world) {
    const AudioOptions& o = Defaults();
    record_ = o.record;
    if (o.backend == AudioBackend::Device) {
        std::string error;
        output_ = AlOutput::Acquire(o.deviceName, error);
        if (!output_) world_.log().Info("audio: " + error + "; sounds are silent");
    }
}

AudioService::~AudioService() {
    for (Voice& v : voices_)
        Release(v);
}

// Zeroing the handle makes a second call do nothing. The voice itself stays in voices_ until the
// caller erases it.
void AudioService::Release(Voice& v) {
    if (v.alSource && output_) output_->Delete(v.alSource);
    v.alSource = 0;
}

AudioService::Voice* AudioService::Find(uint64_t id) {
    for (Voice& v : voices_)
        if (v.id == id) return &v;
    return nullptr;
}
const AudioService::Voice* AudioService::Find(uint64_t id) const {
    for (const Voice& v : voices_)
        if (v.id == id) return &v;
    return nullptr;
}

// Returns the new voice's id, or 0 without a clip; ids count up from 1, so 0 never names a voice.
uint64_t AudioService::StartVoice(AudioSource& source, std::shared_ptr<AudioClip> clip, float volumeScale,
                                  bool oneShot) {
    if (!clip) return 0;
    Voice v;
    v.id = nextVoice_++;
    v.source = MakeRef(&source);
    v.clip = std::move(clip);
    v.volumeScale = volumeScale;
    v.oneShot = oneShot;
    v.startFrame = world_.time().frameCount;
    const bool spatial = source.spatialBlend >= 0.5f;
    if (record_) {
        plays_.push_back(AudioPlay{v.clip->name, source.object().Path(), source.volume * volumeScale,
                                   source.pitch, oneShot, !oneShot && source.loop, spatial,
                                   source.object().Position(), world_.time().frameCount});
    }
    if (output_) {
        v.alSource = output_->CreateVoice(v.clip);
        if (v.alSource) {
            // Settings go out before Start so the voice begins with the right gain and position. A
            // voice started while the service is paused is held at once, but its own paused flag
            // stays clear, so SetPaused(false) sets it going.
            PushToOutput(v, source);
            output_->Start(v.alSource);
            if (paused_) output_->Pause(v.alSource, true);
        }
    }
    voices_.push_back(std::move(v));
    return voices_.back().id;
}

void AudioService::PushToOutput(Voice& v, const AudioSource& s) {
    if (!output_ || !v.alSource) return;
    AlOutput::VoiceParams p;
    p.gain = Gain(s, v.volumeScale);
    p.pitch = s.pitch;
    p.loop = !v.oneShot && s.loop;
    p.spatial = s.spatialBlend >= 0.5f;
    p.position = s.object().Position();
    p.minDistance = s.minDistance;
    p.maxDistance = s.maxDistance;
    output_->Update(v.alSource, p);
}

// Volume times scale is clamped before the group volume applies: volume 0.8 at scale 2 gives 1.6,
// held to 1, and with effectsVolume 0.5 the result is 0.5.
float AudioService::Gain(const AudioSource& s, float volumeScale) const {
    if (s.mute) return 0;
    return std::clamp(s.volume * volumeScale, 0.0f, 1.0f) *
           std::clamp(s.music ? musicVolume : effectsVolume, 0.0f, 1.0f);
}

void AudioService::StopVoices(const AudioSource& source) {
    for (Voice& v : voices_)
        if (v.source.get() == &source) Release(v);
    std::erase_if(voices_, [&](const Voice& v) { return v.alSource == 0 && v.source.get() == &source; });
}

void AudioService::StopVoice(uint64_t id) {
    if (Voice* v = Find(id)) {
        Release(*v);
        std::erase_if(voices_, [id](const Voice& x) { return x.id == id; });
    }
}

void AudioService::PauseVoice(uint64_t id, bool paused) {
    Voice* v = Find(id);
    if (!v || v->paused == paused) return;
    v->paused = paused;
    // While the whole service is paused only the flag changes; SetPaused(false) later resumes just
    // the voices whose flag is clear.
    if (output_ && v->alSource && !paused_) output_->Pause(v->alSource, paused);
}

bool AudioService::VoicePlaying(uint64_t id) const {
    const Voice* v = Find(id);
    return v && !v->paused;
}

bool AudioService::SourcePlaying(const AudioSource& source) const {
    for (const Voice& v : voices_)
        if (!v.paused && v.source.get() == &source) return true;
    return false;
}

double AudioService::VoiceTime(uint64_t id) const {
    const Voice* v = Find(id);
    return v ? v->time : 0;
}

void AudioService::SetVoiceTime(uint64_t id, double seconds) {
    Voice* v = Find(id);
    // NaN would pass through clamp unchanged and the clock would then never reach the clip's end,
    // so non-finite times are dropped.
    if (!v || !std::isfinite(seconds)) return;
    v->time = std::clamp(seconds, 0.0, v->clip->Length());
    if (output_ && v->alSource) output_->Seek(v->alSource, v->time);
}

void AudioService::SetPaused(bool paused) {
    if (paused_ == paused) return;
    paused_ = paused;
    if (output_)
        for (Voice& v : voices_)
            if (v.alSource && !v.paused) output_->Pause(v.alSource, paused);
}

void AudioService::AddListener(AudioListener& l) {
    // Removing first avoids a duplicate and moves a listener that is enabled again to the back,
    // where Render looks first.
    RemoveListener(l);
    listeners_.push_back(MakeRef(&l));
}
void AudioService::RemoveListener(AudioListener& l) {
    std::erase_if(listeners_, [&](const Ref<AudioListener>& r) { return !r || r.get() == &l; });
}

void AudioService::Render() {
    const double dt = world_.time().unscaledDeltaTime;
    const int64_t frame = world_.time().frameCount;
    std::vector<Ref<AudioSource>> finishedTemporaries;
    for (Voice& v : voices_) {
        AudioSource* s = v.source.get();
        if (!s) {
            Release(v);
            continue;
        }
        // A voice started in this frame stays at time 0 until the next one. In the step below a
        // negative pitch counts as 0 and holds the clock, and a non-finite one counts as 1.
        if (!paused_ && !v.paused && v.startFrame < frame) {
            v.time += dt * std::max(0.0f, std::isfinite(s->pitch) ? s->pitch : 1.0f);
            const double length = v.clip->Length();
            if (v.time >= length) {
                if (!v.oneShot && s->loop && length > 0) {
                    // Keeps the overshoot, so the loop stays in time: a 2 s clip at 2.5 s goes on
                    // at 0.5 s.
                    v.time = std::fmod(v.time, length);
                } else {
                    Release(v);
                    // An empty source marks the voice for the erase below, as voices_ must not
                    // shrink inside this loop.
                    v.source.reset();
                    if (s->destroyWhenDone) finishedTemporaries.push_back(MakeRef(s));
                    continue;
                }
            }
        }
        PushToOutput(v, *s);
    }
    std::erase_if(voices_, [](const Voice& v) { return !v.source; });
    // Done after the loop because destroying an object can disable its source, whose OnDisable
    // erases from voices_. A source with another unpaused voice is kept for now.
    for (const auto& r : finishedTemporaries)
        if (AudioSource* s = r.get())
            if (!SourcePlaying(*s)) world_.Destroy(s->object());

    if (output_) {
        std::erase_if(listeners_, [](const Ref<AudioListener>& r) { return !r; });
        for (auto it = listeners_.rbegin(); it != listeners_.rend(); ++it) {
            AudioListener* l = it->get();
            if (!l->IsLive()) continue;
            const SceneObject& o = l->object();
            output_->SetListener(o.Position(), o.Forward(), o.Up(), std::clamp(masterVolume, 0.0f, 1.0f));
            break;
        }
    }
}

// nextVoice_ is not reset, so an id held from before the clear can't match a new voice. Recorded
// plays stay too.
void AudioService::OnClear() {
    for (Voice& v : voices_)
        Release(v);
    voices_.clear();
    listeners_.clear();
}

} // namespace nf
