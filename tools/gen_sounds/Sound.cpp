/*
 * Gathers the clips of four sound groups into one list and turns a single clip into the bytes of a
 * WAV file. The put helpers append to a byte vector, so the header's layout is simply the order of
 * the calls.
 */
#include "tools/gen_sounds/Sound.h"

#include "tools/gen_sounds/SoundGroups.h"

namespace nf::gen {

namespace {

void put16(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(static_cast<uint8_t>(v & 0xFF));
    out.push_back(static_cast<uint8_t>((v >> 8) & 0xFF));
}
void put32(std::vector<uint8_t>& out, uint32_t v) {
    // Low half first, since RIFF numbers are little-endian: 0x11223344 goes out as 44 33 22 11.
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}
void putTag(std::vector<uint8_t>& out, const char* tag) {
    out.insert(out.end(), tag, tag + 4);
}

} // namespace

std::vector<Sound> generateSounds() {
    std::vector<Sound> out;
    addWeaponSounds(out);
    addCharacterSounds(out);
    addWorldSounds(out);
    addMusic(out);
    return out;
}

std::vector<uint8_t> encodeWav(const Sound& sound) {
    const auto dataBytes = static_cast<uint32_t>(sound.samples.size() * 2);
    const auto rate = static_cast<uint32_t>(sound.sampleRate);
    std::vector<uint8_t> out;
    out.reserve(44 + dataBytes);
    putTag(out, "RIFF");
    // Counts the bytes after this field: 36 of header plus the samples, so 100 samples give 236.
    put32(out, 36 + dataBytes);
    putTag(out, "WAVE");
    putTag(out, "fmt ");
    put32(out, 16); // PCM format chunk size
    put16(out, 1);  // PCM
    put16(out, 1);  // mono
    put32(out, rate);
    put32(out, rate * 2); // bytes per second
    put16(out, 2);        // block align
    put16(out, 16);       // bits per sample
    putTag(out, "data");
    put32(out, dataBytes);
    for (int16_t s : sound.samples)
        put16(out, static_cast<uint16_t>(s));
    return out;
}

} // namespace nf::gen
