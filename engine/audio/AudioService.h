#pragma once
// The sound of one world. Each play becomes a voice with its own clock in real (unscaled)
// frame time, advanced once per frame at the render step; a voice ends when its clock passes
// the clip's length (looping voices wrap). The clock is the same for every back end, so game
// logic that waits for IsPlaying behaves alike with and without a device:
//   Device: OpenAL Soft output, shared by every world of the process;
//   Null:   no output (chosen automatically, with one log line, when no device opens);
// and with recording on, every play is also kept as an AudioPlay for tests.

#include "engine/audio/AudioClip.h"
#include "engine/core/math.h"
#include "engine/scene/Ref.h"
#include "engine/scene/World.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace nf {

class AudioSource;
class AudioListener;
class AlOutput;

enum class AudioBackend { Device, Null };

struct AudioOptions {
    AudioBackend backend = AudioBackend::Device;
    std::string deviceName; // empty: the system's default output
    bool record = false;    // keep every play as an AudioPlay
};

struct AudioPlay {
    std::string clip;   // clip name
    std::string source; // the source object's path
    float volume = 1;   // the source's volume times the one-shot scale
    float pitch = 1;
    bool oneShot = false;
    bool loop = false;
    bool spatial = false;
    Vec3 position{0}; // the source's position when it started
    int64_t frame = 0;
};

class AudioService : public WorldService {
public:
    explicit AudioService(World& world);
    ~AudioService() override;
    static AudioService& Of(World& world) { return world.GetOrAddService<AudioService>(); }

    // What services created from now on start with (tests: {AudioBackend::Null, "", true}).
    static void SetDefaults(AudioOptions options);
    static const AudioOptions& Defaults();

    int Order() const override { return 50; }
    void Render() override;
    void OnClear() override;

    AudioBackend backend() const { return output_ ? AudioBackend::Device : AudioBackend::Null; }

    void SetRecording(bool on) { record_ = on; }
    const std::vector<AudioPlay>& Plays() const { return plays_; }
    void ClearPlays() { plays_.clear(); }

    void SetPaused(bool paused); // holds every voice where it is
    bool paused() const { return paused_; }
    float masterVolume = 1;  // the listener's gain
    float effectsVolume = 1; // scales every source not marked as music
    float musicVolume = 1;   // scales sources marked as music

    size_t VoiceCount() const { return voices_.size(); }
    // The gain a source's voice goes out at, before the listener's (master) gain: its volume
    // times the music or effects volume, 0 while muted.
    float Gain(const AudioSource& source, float volumeScale = 1) const;

    // Used by AudioSource.
    uint64_t StartVoice(AudioSource& source, std::shared_ptr<AudioClip> clip, float volumeScale,
                        bool oneShot);
    void StopVoices(const AudioSource& source);
    void StopVoice(uint64_t id);
    void PauseVoice(uint64_t id, bool paused);
    bool VoicePlaying(uint64_t id) const;
    bool SourcePlaying(const AudioSource& source) const;
    double VoiceTime(uint64_t id) const;
    void SetVoiceTime(uint64_t id, double seconds);
    void AddListener(AudioListener& l);
    void RemoveListener(AudioListener& l);

private:
    struct Voice {
        uint64_t id = 0;
        Ref<AudioSource> source;
        std::shared_ptr<AudioClip> clip;
        float volumeScale = 1;
        bool oneShot = false;
        bool paused = false;
        double time = 0;
        int64_t startFrame = 0;
        uint32_t alSource = 0;
    };
    Voice* Find(uint64_t id);
    const Voice* Find(uint64_t id) const;
    void Release(Voice& v);
    void PushToOutput(Voice& v, const AudioSource& s);

    World& world_;
    std::shared_ptr<AlOutput> output_;
    std::vector<Voice> voices_;
    std::vector<Ref<AudioListener>> listeners_;
    std::vector<AudioPlay> plays_;
    uint64_t nextVoice_ = 1;
    bool record_ = false;
    bool paused_ = false;
};

} // namespace nf
