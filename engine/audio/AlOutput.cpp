/*
 * Wraps one OpenAL device and context that its holders share. A clip becomes a cached buffer,
 * CreateVoice ties a new source to it, and the caller then sends parameters with Update before
 * Start. Source ids belong to the caller, who must Delete them; buffers belong to this class and
 * go when their clip has gone or the output closes. Positions and directions have z negated on the
 * way in, since OpenAL looks along -z.
 */
#include "engine/audio/AlOutput.h"

#include <AL/al.h>
#include <AL/alc.h>

#include <mutex>

namespace nf {
namespace {
std::mutex gMutex;
// Weak, so the device closes when the last holder lets go and a later Acquire opens it anew.
std::weak_ptr<AlOutput> gOutput;

ALuint Id(uint32_t v) {
    return ALuint(v);
}
} // namespace

// While an output is open it is returned whatever deviceName says; the name counts only for the
// call that opens the device.
std::shared_ptr<AlOutput> AlOutput::Acquire(const std::string& deviceName, std::string& error) {
    std::lock_guard lock(gMutex);
    if (auto out = gOutput.lock()) return out;
    ALCdevice* dev = alcOpenDevice(deviceName.empty() ? nullptr : deviceName.c_str());
    if (!dev) {
        error = deviceName.empty() ? "no audio output device"
                                   : "audio output device \"" + deviceName + "\" not found";
        return nullptr;
    }
    ALCcontext* ctx = alcCreateContext(dev, nullptr);
    if (!ctx || !alcMakeContextCurrent(ctx)) {
        if (ctx) alcDestroyContext(ctx);
        alcCloseDevice(dev);
        error = "audio device opened but no context could be made";
        return nullptr;
    }
    // Gain falls as minDistance / distance: with minDistance 1, a source 4 units away plays at a
    // quarter.
    alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
    std::shared_ptr<AlOutput> out(new AlOutput());
    out->device_ = dev;
    out->context_ = ctx;
    gOutput = out;
    return out;
}

// Buffers are deleted while the context still exists; the context must be released as current
// before it is destroyed, and destroyed before its device closes.
AlOutput::~AlOutput() {
    for (auto& [clip, entry] : buffers_) {
        ALuint b = entry.second;
        alDeleteBuffers(1, &b);
    }
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(static_cast<ALCcontext*>(context_));
    alcCloseDevice(static_cast<ALCdevice*>(device_));
}

uint32_t AlOutput::BufferFor(const std::shared_ptr<AudioClip>& clip) {
    // Drop buffers of clips that are gone (their address may be reused by a new clip).
    for (auto it = buffers_.begin(); it != buffers_.end();) {
        if (it->second.first.expired()) {
            ALuint b = it->second.second;
            alDeleteBuffers(1, &b);
            it = buffers_.erase(it);
        } else {
            ++it;
        }
    }
    // The key is a bare address, so this lookup is only valid after the expired entries above are
    // gone.
    auto it = buffers_.find(clip.get());
    if (it != buffers_.end()) return it->second.second;
    if (clip->samples.empty()) return 0;
    ALuint b = 0;
    alGenBuffers(1, &b);
    alBufferData(b, clip->channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, clip->samples.data(),
                 ALsizei(clip->samples.size() * sizeof(int16_t)), clip->sampleRate);
    if (alGetError() != AL_NO_ERROR) {
        alDeleteBuffers(1, &b);
        return 0;
    }
    buffers_[clip.get()] = {clip, b};
    return b;
}

uint32_t AlOutput::CreateVoice(const std::shared_ptr<AudioClip>& clip) {
    const ALuint buffer = BufferFor(clip);
    if (!buffer) return 0;
    ALuint s = 0;
    alGenSources(1, &s);
    if (alGetError() != AL_NO_ERROR) return 0; // out of sources: this sound stays silent
    alSourcei(s, AL_BUFFER, ALint(buffer));
    return s;
}

void AlOutput::Update(uint32_t source, const VoiceParams& p) {
    const ALuint s = Id(source);
    alSourcef(s, AL_GAIN, p.gain);
    // The floor also catches NaN, because the comparison is then false.
    alSourcef(s, AL_PITCH, p.pitch > 0.01f ? p.pitch : 0.01f);
    alSourcei(s, AL_LOOPING, p.loop ? AL_TRUE : AL_FALSE);
    // Non-spatial sources are placed relative to the listener at offset zero, so they follow it
    // without panning or fading.
    alSourcei(s, AL_SOURCE_RELATIVE, p.spatial ? AL_FALSE : AL_TRUE);
    if (p.spatial) {
        alSource3f(s, AL_POSITION, p.position.x, p.position.y, -p.position.z);
        alSourcef(s, AL_REFERENCE_DISTANCE, p.minDistance > 0 ? p.minDistance : 0.01f);
        alSourcef(s, AL_MAX_DISTANCE, p.maxDistance);
    } else {
        alSource3f(s, AL_POSITION, 0, 0, 0);
    }
}

void AlOutput::Start(uint32_t source) {
    alSourcePlay(Id(source));
}
// alSourcePlay resumes a paused source but restarts one that is already playing, so unpause only
// what was paused.
void AlOutput::Pause(uint32_t source, bool paused) {
    if (paused)
        alSourcePause(Id(source));
    else
        alSourcePlay(Id(source));
}
void AlOutput::Seek(uint32_t source, double seconds) {
    alSourcef(Id(source), AL_SEC_OFFSET, float(seconds));
}
void AlOutput::Delete(uint32_t source) {
    ALuint s = Id(source);
    alSourceStop(s);
    alDeleteSources(1, &s);
}

void AlOutput::SetListener(Vec3 position, Vec3 forward, Vec3 up, float gain) {
    alListener3f(AL_POSITION, position.x, position.y, -position.z);
    const ALfloat orientation[6] = {forward.x, forward.y, -forward.z, up.x, up.y, -up.z};
    alListenerfv(AL_ORIENTATION, orientation);
    alListenerf(AL_GAIN, gain);
}

} // namespace nf
