#pragma once
// Build-time sound generation: every clip is synthesised from fixed seeds, so the WAV bytes are the
// same on every run.

#include <cstdint>
#include <string>
#include <vector>

namespace nf::gen {

struct Sound {
    std::string name;             // file stem: written as sounds/<name>.wav
    int sampleRate = 0;           // Hz
    bool loops = false;           // made to repeat without a click at the seam
    std::vector<int16_t> samples; // mono PCM
};

std::vector<Sound> generateSounds();

// 16-bit mono PCM WAV bytes of one sound.
std::vector<uint8_t> encodeWav(const Sound& sound);

} // namespace nf::gen
