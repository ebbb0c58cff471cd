// Music: a looping menu theme and a mission's ambient bed, both short loops on a beat grid so
// the seam falls on a downbeat. Notes that ring past the loop's end are wrapped onto its start,
// so the loop repeats as if it had always been playing.

#include "tools/gen_sounds/SoundGroups.h"
#include "tools/gen_sounds/Synth.h"

#include <algorithm>
#include <cmath>

namespace nf::gen {

using namespace synth;

namespace {

float midi(int note) {
    return 440.0f * std::pow(2.0f, static_cast<float>(note - 69) / 12.0f);
}

// Runs `src` through a low-pass and mixes it into `dst` at `gain`.
void mixLowPass(Signal& dst, const Signal& src, float freq, float gain) {
    if (dst.size() < src.size()) dst.resize(src.size(), 0.0f);
    Biquad f;
    f.set(Filter::LowPass, freq, 0.707f);
    for (size_t i = 0; i < src.size(); ++i)
        dst[i] += gain * f.run(src[i]);
}

// Folds everything past `loop` seconds back onto the start, then cuts the signal there.
Signal wrap(Signal s, float loop) {
    const size_t n = static_cast<size_t>(std::lround(loop * static_cast<float>(kRate)));
    if (s.size() < n) s.resize(n, 0.0f);
    for (size_t i = n; i < s.size(); ++i)
        s[(i - n) % n] += s[i];
    s.resize(n);
    return s;
}

// A soft pad chord: two slightly detuned saws per note, swelling in and out.
void addPad(Signal& s, float start, float length, std::initializer_list<int> notes, float gain) {
    for (int note : notes)
        for (float detune : {0.997f, 1.003f})
            addTone(s, {.start = start,
                        .length = length + 0.9f,
                        .env = {length * 0.3f, 0.35f, length * 0.7f},
                        .freqStart = midi(note) * detune,
                        .freqEnd = midi(note) * detune,
                        .wave = Wave::Saw,
                        .gain = gain,
                        .vibratoRate = 0.3f,
                        .vibratoDepth = 0.002f});
}

// The menu: A minor, 80 beats a minute, four bars of i - VI - III - VII under a bell arpeggio.
Sound menuTheme() {
    Rng rng(911);
    constexpr float beat = 60.0f / 80.0f, bar = 4 * beat, loop = 4 * bar;
    struct Chord {
        int root;
        int tones[3];
    };
    const Chord chords[] = {{45, {57, 60, 64}},  // A minor
                            {41, {57, 60, 65}},  // F major
                            {48, {55, 60, 64}},  // C major
                            {43, {55, 59, 62}}}; // G major
    Signal pad = silence(loop + 2), bass = silence(loop + 2), bells = silence(loop + 3);
    for (int b = 0; b < 4; ++b) {
        const Chord& c = chords[b];
        const float at = bar * static_cast<float>(b);
        addPad(pad, at, bar, {c.tones[0], c.tones[1], c.tones[2]}, 0.12f);
        for (int k : {0, 2, 3})
            addTone(bass, {.start = at + beat * static_cast<float>(k),
                           .length = beat * (k == 0 ? 2.0f : 1.0f),
                           .env = {0.01f, beat * 0.6f, 0.05f},
                           .freqStart = midi(c.root),
                           .freqEnd = midi(c.root),
                           .wave = Wave::Triangle,
                           .gain = 0.5f});
        // Eighth notes up and down the chord, an octave over the pad; a few are left out.
        const int order[] = {0, 1, 2, 1, 0, 1, 2, 1};
        for (int e = 0; e < 8; ++e) {
            if (e > 0 && rng.unit() < 0.2f) continue;
            const int note = c.tones[order[e]] + 12 + (e == 4 && b % 2 ? 12 : 0);
            addFm(bells, at + beat * 0.5f * static_cast<float>(e), 1.6f, midi(note), 3.5f, 1.2f,
                  {0.003f, 0.45f}, rng.range(0.07f, 0.1f));
        }
    }
    Signal s = silence(loop + 3);
    mixLowPass(s, pad, 1400, 1.0f);
    mixLowPass(s, bass, 600, 1.0f);
    mixLowPass(s, bells, 5000, 1.0f);
    return finish("music_menu", wrap(std::move(s), loop), true, 0.7f, 0.0f);
}

// A mission: a low D drone with its fifth, a slow two-note heartbeat pulse, wind-like swells and
// sparse far-off bell notes of D minor. Quiet enough to sit under the effects.
Sound missionAmbient() {
    Rng rng(912);
    constexpr float loop = 12.0f;
    Signal drone = silence(loop + 4), air = silence(loop + 4), bells = silence(loop + 4);
    for (int k = 0; k < 3; ++k) {
        const float at = 4.0f * static_cast<float>(k);
        for (const auto& [note, gain] : {std::pair{38, 0.35f}, std::pair{45, 0.18f}, std::pair{50, 0.1f}})
            addTone(drone, {.start = at,
                            .length = 6.0f,
                            .env = {1.8f, 0.8f, 2.6f},
                            .freqStart = midi(note) * rng.range(0.998f, 1.002f),
                            .freqEnd = midi(note) * rng.range(0.998f, 1.002f),
                            .wave = k % 2 ? Wave::Triangle : Wave::Sine,
                            .gain = gain,
                            .vibratoRate = 0.2f,
                            .vibratoDepth = 0.003f});
        addNoise(air,
                 {.start = at + rng.range(0.0f, 1.0f),
                  .length = 5.0f,
                  .env = {2.2f, 0.9f, 0.8f},
                  .filter = Filter::BandPass,
                  .freqStart = rng.range(300.0f, 500.0f),
                  .freqEnd = rng.range(700.0f, 1000.0f),
                  .q = 2.5f,
                  .gain = 0.25f},
                 rng);
    }
    // The pulse: a muffled double beat every two seconds.
    for (float at = 0; at < loop; at += 2.0f)
        for (float off : {0.0f, 0.28f})
            addTone(drone, {.start = at + off,
                            .length = 0.5f,
                            .env = {0.005f, 0.12f},
                            .freqStart = 70,
                            .freqEnd = 45,
                            .gain = off > 0 ? 0.45f : 0.6f});
    const int scale[] = {62, 65, 67, 69, 72, 74};
    for (float at = 1.0f; at < loop; at += rng.range(2.2f, 3.6f))
        addFm(bells, at, 3.0f, midi(scale[rng.below(6)]), 2.0f, 0.8f, {0.01f, 0.9f}, rng.range(0.06f, 0.1f));
    Signal s = silence(loop + 4);
    mixLowPass(s, drone, 900, 1.0f);
    mixLowPass(s, air, 2000, 1.0f);
    mixLowPass(s, bells, 3500, 1.0f);
    return finish("music_mission", wrap(std::move(s), loop), true, 0.6f, 0.0f);
}

} // namespace

void addMusic(std::vector<Sound>& out) {
    out.push_back(menuTheme());
    out.push_back(missionAmbient());
}

} // namespace nf::gen
