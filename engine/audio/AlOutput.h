#pragma once
// Engine-private: the process's OpenAL Soft device, shared by every world that plays sound.

#include "engine/audio/AudioClip.h"
#include "engine/core/math.h"

#include <map>
#include <memory>
#include <string>

namespace nf {

class AlOutput {
public:
    // The open device, opening it on first use; null with a reason when none opens.
    static std::shared_ptr<AlOutput> Acquire(const std::string& deviceName, std::string& error);
    ~AlOutput();

    struct VoiceParams {
        float gain = 1, pitch = 1;
        bool loop = false, spatial = false;
        Vec3 position{0}; // engine space (+z forward); flipped to OpenAL's here
        float minDistance = 1, maxDistance = 500;
    };
    uint32_t CreateVoice(const std::shared_ptr<AudioClip>& clip); // 0 when it fails
    void Update(uint32_t source, const VoiceParams& p);
    void Start(uint32_t source);
    void Pause(uint32_t source, bool paused);
    void Seek(uint32_t source, double seconds);
    void Delete(uint32_t source);
    void SetListener(Vec3 position, Vec3 forward, Vec3 up, float gain);

private:
    AlOutput() = default;
    uint32_t BufferFor(const std::shared_ptr<AudioClip>& clip);
    void* device_ = nullptr;
    void* context_ = nullptr;
    std::map<const AudioClip*, std::pair<std::weak_ptr<AudioClip>, uint32_t>> buffers_;
};

} // namespace nf
