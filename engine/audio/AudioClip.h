#pragma once
// A sound loaded from a WAV file: 8, 16, 24 or 32-bit PCM or 32-bit float, mono or stereo,
// kept as interleaved 16-bit samples.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace nf {

struct AudioClip {
    std::string name; // the file name without folder and extension
    int sampleRate = 44100;
    int channels = 1;
    std::vector<int16_t> samples; // interleaved

    size_t Frames() const { return channels > 0 ? samples.size() / size_t(channels) : 0; }
    double Length() const { return sampleRate > 0 ? double(Frames()) / sampleRate : 0; } // seconds
};

// Reads a RIFF/WAVE image; false with a reason (naming `file`) for anything it cannot play.
bool ParseWav(std::string_view bytes, std::string_view file, AudioClip& out, std::string& error);
std::shared_ptr<AudioClip> LoadWav(const std::filesystem::path& file, std::string& error);

// Writes 16-bit PCM (tools and tests make their own sounds with it).
bool WriteWav(const std::filesystem::path& file, const AudioClip& clip, std::string& error);

} // namespace nf
