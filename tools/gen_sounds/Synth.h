#pragma once
// Small synthesis toolkit for the sound groups: filtered noise bursts, swept tones, struck modes,
// a formant voice, and the finishing step (DC removal, loop seam, normalising, 16-bit).

#include "tools/common/Noise.h"
#include "tools/gen_sounds/Sound.h"

#include <initializer_list>
#include <vector>

namespace nf::gen::synth {

constexpr int kRate = 44100; // Hz; every clip is mono at this rate, the rate of the mix

using Signal = std::vector<float>;

Signal silence(float seconds);

enum class Filter { None, LowPass, HighPass, BandPass };

// RBJ biquad; set() may be called every few samples to sweep the cutoff.
class Biquad {
public:
    void set(Filter type, float freq, float q);
    float run(float x);

private:
    Filter m_Type = Filter::None;
    float m_B0 = 1, m_B1 = 0, m_B2 = 0, m_A1 = 0, m_A2 = 0;
    float m_X1 = 0, m_X2 = 0, m_Y1 = 0, m_Y2 = 0;
};

struct Envelope {
    float attack = 0.002f; // s, linear rise
    float decay = 0.1f;    // s, exponential time constant after the attack
    float hold = 0.0f;     // s at full level between attack and decay
};
float envelopeAt(const Envelope& e, float t);

struct NoiseHit {
    float start = 0;     // s
    float length = 0.2f; // s; the burst ends with a short fade here
    Envelope env;
    Filter filter = Filter::LowPass;
    float freqStart = 4000; // Hz, swept exponentially to freqEnd over the length
    float freqEnd = 4000;
    float q = 0.707f;
    float gain = 1;
    bool brown = false; // integrate the noise first: a deeper rumble
};
void addNoise(Signal& s, const NoiseHit& n, Rng& rng);

enum class Wave { Sine, Saw, Square, Triangle };

struct Tone {
    float start = 0;
    float length = 0.2f;
    Envelope env;
    float freqStart = 440; // Hz, exponential sweep to freqEnd
    float freqEnd = 440;
    Wave wave = Wave::Sine;
    float gain = 1;
    float vibratoRate = 0;  // Hz
    float vibratoDepth = 0; // fraction of the frequency
};
void addTone(Signal& s, const Tone& t);

// Two-operator FM bell / chime.
void addFm(Signal& s, float start, float length, float carrier, float ratio, float index, Envelope env,
           float gain);

struct Mode {
    float freq;  // Hz
    float decay; // s
    float amp;
};
// A struck object: damped sine modes plus a short noise click. `pitch` scales every mode.
void addStrike(Signal& s, float start, std::initializer_list<Mode> modes, float gain, Rng& rng,
               float pitch = 1.0f, float click = 0.3f);

struct Voice {
    float start = 0;
    float length = 0.4f;
    Envelope env;
    float pitchStart = 150; // Hz, glottal pitch, swept to pitchEnd
    float pitchEnd = 110;
    float formants[3] = {700, 1200, 2600}; // Hz
    float breath = 0.2f;                   // share of noise in the source
    float roughness = 0.0f;                // random amplitude wobble, growls
    float gain = 1;
};
void addVoice(Signal& s, const Voice& v, Rng& rng);

// Short rising sine chirps, as bubbles in water.
void addBubbles(Signal& s, float start, float length, int count, float gain, Rng& rng, float pitch = 1.0f);

// Sparse filtered clicks: gravel, debris, crackling fire.
void addCrackle(Signal& s, float start, float length, float perSecond, float freq, float gain, Rng& rng);

// Removes DC, makes a loop seam (the last `tail` seconds are folded onto the start; a tail of 0
// takes `s` as seamless already) or fades the ends of a one-shot, scales the peak to `level` of
// full scale and converts to 16 bit.
Sound finish(const char* name, Signal s, bool loops, float level = 0.89f, float tail = 0.08f);

} // namespace nf::gen::synth
