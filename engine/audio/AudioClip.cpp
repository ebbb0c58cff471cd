/*
 * Converts between WAV bytes and clips of interleaved 16-bit samples. LoadWav reads a whole file
 * and passes it to ParseWav, which walks the RIFF chunks, checks the format, then narrows each
 * sample through ToPcm16. WriteWav writes plain 16-bit PCM whatever the clip was parsed from, so
 * 24-bit or float sources don't regain their precision. Failures come back as false or null with
 * the file and reason in the error string.
 */
#include "engine/audio/AudioClip.h"

#include "engine/core/JsonText.h"

#include <cstring>
#include <fstream>

namespace nf {
namespace {

// Joined byte by byte because a chunk may start at an unaligned address; unsigned char keeps bytes
// from 0x80 up from sign-extending.
uint32_t U32(const char* p) {
    const auto* b = reinterpret_cast<const unsigned char*>(p);
    return uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
}
uint16_t U16(const char* p) {
    const auto* b = reinterpret_cast<const unsigned char*>(p);
    return uint16_t(b[0] | b[1] << 8);
}

// Reads bits / 8 bytes at p, so the caller must have checked the size and the bounds.
int16_t ToPcm16(const char* p, int bits, bool isFloat) {
    const auto* b = reinterpret_cast<const unsigned char*>(p);
    if (isFloat) {
        float f;
        uint32_t u = U32(p);
        std::memcpy(&f, &u, 4);
        // NaN would pass the clamp below, and converting it to an integer is undefined.
        if (!(f == f)) f = 0;
        f = f < -1 ? -1 : f > 1 ? 1 : f;
        return int16_t(f * 32767);
    }
    switch (bits) {
    case 8:
        // 8-bit WAV samples are unsigned around 128: 0 gives -32768, 128 gives 0, 255 gives 32512.
        return int16_t((int(b[0]) - 128) << 8);
    case 16:
        return int16_t(U16(p));
    case 24:
        // Keeps the top two bytes without rounding: 56 34 12 in hex becomes 0x1234.
        return int16_t(b[1] | b[2] << 8);
    default:
        return int16_t(b[2] | b[3] << 8);
    }
}

} // namespace

// Writes to out only after every check has passed, so a failed parse leaves it as it was.
// Conversion waits until the walk ends, so fmt and data may come in either order; a repeated chunk
// replaces the earlier one.
bool ParseWav(std::string_view bytes, std::string_view file, AudioClip& out, std::string& error) {
    auto fail = [&](const std::string& why) {
        error = std::string(file) + ": " + why;
        return false;
    };
    if (bytes.size() < 12 || bytes.substr(0, 4) != "RIFF" || bytes.substr(8, 4) != "WAVE")
        return fail("not a RIFF/WAVE file");
    int format = 0, channels = 0, bits = 0;
    uint32_t rate = 0;
    bool haveFmt = false;
    std::string_view data;
    bool haveData = false;
    size_t at = 12;
    while (at + 8 <= bytes.size()) {
        const std::string_view id = bytes.substr(at, 4);
        const size_t size = U32(bytes.data() + at + 4);
        const size_t body = at + 8;
        const size_t avail = std::min(size, bytes.size() - body); // a short last chunk keeps what is there
        if (id == "fmt ") {
            if (avail < 16) return fail("fmt chunk too short");
            const char* f = bytes.data() + body;
            format = U16(f);
            channels = U16(f + 2);
            rate = U32(f + 4);
            bits = U16(f + 14);
            if (format == 0xFFFE && avail >= 26) format = U16(f + 24); // extensible: the sub-format
            haveFmt = true;
        } else if (id == "data") {
            data = bytes.substr(body, avail);
            haveData = true;
        }
        // Chunks are padded to even length: a body at 20 of size 5 puts the next header at 26.
        at = body + size + (size & 1);
        if (at < body) break; // overflow on a corrupt size
    }
    if (!haveFmt) return fail("no fmt chunk");
    if (!haveData) return fail("no data chunk");
    const bool isFloat = format == 3;
    if (format != 1 && !isFloat) return fail("unsupported sample format " + std::to_string(format));
    if (isFloat ? bits != 32 : (bits != 8 && bits != 16 && bits != 24 && bits != 32))
        return fail("unsupported sample size " + std::to_string(bits) + " bits");
    if (channels < 1 || channels > 2) return fail("unsupported channel count " + std::to_string(channels));
    if (rate < 1000 || rate > 384000) return fail("bad sample rate " + std::to_string(rate));

    const size_t bytesPerSample = size_t(bits) / 8;
    // Drops an incomplete last frame: 10 bytes of 16-bit stereo make 2 frames, 4 samples.
    const size_t frames = data.size() / (bytesPerSample * size_t(channels));
    out.sampleRate = int(rate);
    out.channels = channels;
    out.samples.resize(frames * size_t(channels));
    for (size_t i = 0; i < out.samples.size(); ++i)
        out.samples[i] = ToPcm16(data.data() + i * bytesPerSample, bits, isFloat);
    std::string name(file);
    if (auto slash = name.find_last_of("/\\"); slash != std::string::npos) name = name.substr(slash + 1);
    // Cuts only the last extension, so "step.01.wav" becomes "step.01"; a leading dot stays.
    if (auto dot = name.rfind('.'); dot != std::string::npos && dot > 0) name = name.substr(0, dot);
    out.name = name;
    return true;
}

std::shared_ptr<AudioClip> LoadWav(const std::filesystem::path& file, std::string& error) {
    // In one read: a stream copy goes a character at a time, slow enough in the browser build
    // to show in the frame that first plays a sound.
    std::string bytes, why;
    if (!ReadTextFile(file, bytes, why)) {
        error = file.string() + ": " + why;
        return nullptr;
    }
    auto clip = std::make_shared<AudioClip>();
    // ParseWav puts the file name in its own errors, so none is added here.
    if (!ParseWav(bytes, file.string(), *clip, error)) return nullptr;
    return clip;
}

bool WriteWav(const std::filesystem::path& file, const AudioClip& clip, std::string& error) {
    std::string b;
    auto u32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i)
            b += char((v >> (8 * i)) & 0xff);
    };
    auto u16 = [&](uint16_t v) {
        b += char(v & 0xff);
        b += char(v >> 8);
    };
    const uint32_t dataBytes = uint32_t(clip.samples.size() * 2);
    b += "RIFF";
    // The RIFF size leaves out its own 8-byte header: 4 for WAVE, 24 for the fmt chunk, 8 for the
    // data header.
    u32(36 + dataBytes);
    b += "WAVEfmt ";
    u32(16);
    u16(1);
    u16(uint16_t(clip.channels));
    u32(uint32_t(clip.sampleRate));
    // Bytes per second, then bytes per frame: 44100 Hz stereo gives 176400 and 4.
    u32(uint32_t(clip.sampleRate * clip.channels * 2));
    u16(uint16_t(clip.channels * 2));
    u16(16);
    b += "data";
    u32(dataBytes);
    for (int16_t s : clip.samples)
        u16(uint16_t(s));
    std::ofstream out(file, std::ios::binary);
    if (!out || !out.write(b.data(), std::streamsize(b.size()))) {
        error = file.string() + ": cannot write";
        return false;
    }
    return true;
}

} // namespace nf
