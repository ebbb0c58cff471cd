/*
 * Mixes synthesised noise, tones, FM notes, struck modes and voices into a float signal, then
 * turns that signal into a 16-bit clip. The generators grow the signal to fit and add to what is
 * already there, so sounds can overlap freely. Those that take an Rng advance the caller's stream,
 * so reordering calls or changing a length alters the random sounds that follow. finish() belongs
 * last, because it sets the level from the peak of the whole mix.
 */
#include "tools/gen_sounds/Synth.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace nf::gen::synth {

namespace {

constexpr float kPi = std::numbers::pi_v<float>;
constexpr float kDt = 1.0f / static_cast<float>(kRate);

// Negative times become sample 0 and fractions of a sample are dropped.
size_t toSample(float seconds) {
    return static_cast<size_t>(std::max(0.0f, seconds) * static_cast<float>(kRate));
}

// Exponential interpolation for pitch and cutoff sweeps (both are heard logarithmically).
float sweep(float from, float to, float t) {
    // Equal steps of t multiply by equal ratios: 100 to 400 passes 200 at t = 0.5. Both ends must
    // be non-zero and of the same sign.
    return from * std::pow(to / from, std::clamp(t, 0.0f, 1.0f));
}

// Fade over the last 4 ms so a burst never stops on a step.
float tailFade(float t, float length) {
    return std::clamp((length - t) / 0.004f, 0.0f, 1.0f);
}

// Never shortens, so layers written earlier survive a shorter one added later.
void grow(Signal& s, size_t end) {
    if (s.size() < end) s.resize(end, 0.0f);
}

float waveAt(Wave w, float phase) { // phase in [0, 1)
    switch (w) {
    case Wave::Sine:
        return std::sin(2.0f * kPi * phase);
    case Wave::Saw:
        return 2.0f * phase - 1.0f;
    case Wave::Square:
        return phase < 0.5f ? 1.0f : -1.0f;
    case Wave::Triangle:
        return phase < 0.5f ? 4.0f * phase - 1.0f : 3.0f - 4.0f * phase;
    }
    return 0.0f;
}

} // namespace

Signal silence(float seconds) {
    return Signal(toSample(seconds), 0.0f);
}

void Biquad::set(Filter type, float freq, float q) {
    m_Type = type;
    if (type == Filter::None) return;
    // Keeps w0 between zero and 0.9 pi, short of the Nyquist frequency, whatever a sweep asks for.
    freq = std::clamp(freq, 10.0f, 0.45f * static_cast<float>(kRate));
    const float w0 = 2.0f * kPi * freq * kDt;
    const float cs = std::cos(w0), alpha = std::sin(w0) / (2.0f * q);
    float b0 = 0, b1 = 0, b2 = 0;
    switch (type) {
    case Filter::LowPass:
        b0 = (1 - cs) / 2, b1 = 1 - cs, b2 = (1 - cs) / 2;
        break;
    case Filter::HighPass:
        b0 = (1 + cs) / 2, b1 = -(1 + cs), b2 = (1 + cs) / 2;
        break;
    case Filter::BandPass:
        b0 = alpha, b1 = 0, b2 = -alpha;
        break;
    case Filter::None:
        break;
    }
    // Dividing by a0 here spares run() a division per sample.
    const float a0 = 1 + alpha;
    m_B0 = b0 / a0, m_B1 = b1 / a0, m_B2 = b2 / a0;
    m_A1 = -2 * cs / a0, m_A2 = (1 - alpha) / a0;
}

float Biquad::run(float x) {
    if (m_Type == Filter::None) return x;
    // The last two inputs and outputs live outside set(), so a cutoff can move in mid-signal
    // without restarting the filter.
    const float y = m_B0 * x + m_B1 * m_X1 + m_B2 * m_X2 - m_A1 * m_Y1 - m_A2 * m_Y2;
    m_X2 = m_X1, m_X1 = x, m_Y2 = m_Y1, m_Y1 = y;
    return y;
}

float envelopeAt(const Envelope& e, float t) {
    if (t < 0) return 0;
    if (t < e.attack) return t / e.attack;
    t -= e.attack;
    if (t < e.hold) return 1;
    return std::exp(-(t - e.hold) / e.decay);
}

void addNoise(Signal& s, const NoiseHit& n, Rng& rng) {
    const size_t begin = toSample(n.start), count = toSample(n.length);
    grow(s, begin + count);
    Biquad f;
    float brown = 0;
    for (size_t i = 0; i < count; ++i) {
        const float t = static_cast<float>(i) * kDt;
        // Retuning every eighth sample saves trigonometry while the cutoff still glides.
        if (i % 8 == 0) f.set(n.filter, sweep(n.freqStart, n.freqEnd, t / n.length), n.q);
        float x = rng.bipolar();
        if (n.brown) {
            // A leaky running sum: the 0.985 pulls it back towards zero, so it cannot wander off
            // as a plain sum would.
            brown = 0.985f * brown + 0.15f * x;
            x = brown;
        }
        s[begin + i] += n.gain * envelopeAt(n.env, t) * tailFade(t, n.length) * f.run(x);
    }
}

void addTone(Signal& s, const Tone& t) {
    const size_t begin = toSample(t.start), count = toSample(t.length);
    grow(s, begin + count);
    float phase = 0;
    for (size_t i = 0; i < count; ++i) {
        const float time = static_cast<float>(i) * kDt;
        float freq = sweep(t.freqStart, t.freqEnd, time / t.length);
        if (t.vibratoRate > 0) freq *= 1.0f + t.vibratoDepth * std::sin(2.0f * kPi * t.vibratoRate * time);
        s[begin + i] += t.gain * envelopeAt(t.env, time) * tailFade(time, t.length) * waveAt(t.wave, phase);
        // Phase is accumulated rather than computed as freq * time, which would jump in pitch
        // during a sweep. Wrapping keeps it in the range waveAt() expects.
        phase += freq * kDt;
        phase -= std::floor(phase);
    }
}

void addFm(Signal& s, float start, float length, float carrier, float ratio, float index, Envelope env,
           float gain) {
    const size_t begin = toSample(start), count = toSample(length);
    grow(s, begin + count);
    for (size_t i = 0; i < count; ++i) {
        const float t = static_cast<float>(i) * kDt;
        const float e = envelopeAt(env, t);
        // The envelope scales the modulation as well as the volume, so the note loses overtones as
        // it fades.
        const float mod = index * e * std::sin(2.0f * kPi * carrier * ratio * t);
        s[begin + i] += gain * e * tailFade(t, length) * std::sin(2.0f * kPi * carrier * t + mod);
    }
}

void addStrike(Signal& s, float start, std::initializer_list<Mode> modes, float gain, Rng& rng, float pitch,
               float click) {
    // Lasts six time constants of the slowest mode, where exp(-6) leaves about 0.25%: a decay of
    // 0.5 s gives 3 s. The starting value covers an empty list.
    float longest = 0.01f;
    for (const Mode& m : modes)
        longest = std::max(longest, m.decay * 6.0f);
    const size_t begin = toSample(start), count = toSample(longest);
    grow(s, begin + count);
    for (const Mode& m : modes) {
        const float phase0 = rng.unit();
        for (size_t i = 0; i < count; ++i) {
            const float t = static_cast<float>(i) * kDt;
            s[begin + i] +=
                gain * m.amp * std::exp(-t / m.decay) * std::sin(2.0f * kPi * (m.freq * pitch * t + phase0));
        }
    }
    // The contact click, a short high-passed burst over the ringing modes. It draws from rng even
    // when click is 0, so that setting leaves later random values unchanged.
    NoiseHit n;
    n.start = start;
    n.length = 0.02f;
    n.env = {0.0005f, 0.004f};
    n.filter = Filter::HighPass;
    n.freqStart = n.freqEnd = 1500.0f * pitch;
    n.gain = gain * click;
    addNoise(s, n, rng);
}

void addVoice(Signal& s, const Voice& v, Rng& rng) {
    const size_t begin = toSample(v.start), count = toSample(v.length);
    grow(s, begin + count);
    Biquad formant[3];
    const float formantGain[3] = {1.0f, 0.6f, 0.3f};
    for (int k = 0; k < 3; ++k)
        formant[k].set(Filter::BandPass, v.formants[k], 5.0f + 2.0f * static_cast<float>(k));
    // Low-passed noise gives slow wobbles, one for pitch and a faster one for loudness. Filtering
    // leaves little amplitude, hence the factors 3 and 6 below.
    Biquad smoothJitter, smoothRough;
    smoothJitter.set(Filter::LowPass, 8.0f, 0.707f);
    smoothRough.set(Filter::LowPass, 45.0f, 0.707f);
    float phase = 0;
    for (size_t i = 0; i < count; ++i) {
        const float t = static_cast<float>(i) * kDt;
        const float jitter = smoothJitter.run(rng.bipolar()) * 3.0f;
        const float f0 = sweep(v.pitchStart, v.pitchEnd, t / v.length) * (1.0f + 0.04f * jitter);
        phase += f0 * kDt;
        phase -= std::floor(phase);
        // Glottal pulse: a saw with a softened reset, plus breath noise.
        const float pulse = (1.0f - phase) * (1.0f - phase) * 2.0f - 0.66f;
        // Breath noise is drawn even at breath 0, between the jitter and roughness draws; moving
        // any of the three changes the voice.
        float src = (1.0f - v.breath) * pulse + v.breath * rng.bipolar();
        const float rough = 1.0f + v.roughness * 6.0f * smoothRough.run(rng.bipolar());
        // Stops at silence, since a negative factor would flip the pulse instead of dimming it.
        src *= std::max(0.0f, rough);
        float out = 0;
        for (int k = 0; k < 3; ++k)
            out += formantGain[k] * formant[k].run(src);
        s[begin + i] += v.gain * envelopeAt(v.env, t) * tailFade(t, v.length) * out;
    }
}

void addBubbles(Signal& s, float start, float length, int count, float gain, Rng& rng, float pitch) {
    for (int b = 0; b < count; ++b) {
        Tone t;
        // Starts fall in the first 85% of the span, though a bubble may still ring past the end of
        // a short one.
        t.start = start + rng.unit() * length * 0.85f;
        t.length = rng.range(0.02f, 0.06f);
        t.env = {0.002f, t.length * 0.4f};
        t.freqStart = rng.range(350.0f, 900.0f) * pitch;
        // The pitch always climbs, by 1.6 to 2.6 times, which makes the blip sound like a bubble.
        t.freqEnd = t.freqStart * rng.range(1.6f, 2.6f);
        t.gain = gain * rng.range(0.4f, 1.0f);
        addTone(s, t);
    }
}

void addCrackle(Signal& s, float start, float length, float perSecond, float freq, float gain, Rng& rng) {
    // 30 per second over 0.5 s gives 15 crackles; a tiny product still gives one.
    const int count = std::max(1, static_cast<int>(perSecond * length));
    for (int c = 0; c < count; ++c) {
        NoiseHit n;
        n.start = start + rng.unit() * length;
        n.length = rng.range(0.004f, 0.015f);
        n.env = {0.0003f, n.length * 0.3f};
        n.filter = Filter::BandPass;
        n.freqStart = n.freqEnd = freq * rng.range(0.6f, 1.6f);
        n.q = 2.0f;
        n.gain = gain * rng.range(0.3f, 1.0f) * 3.0f;
        addNoise(s, n, rng);
    }
}

Sound finish(const char* name, Signal s, bool loops, float level, float tail) {
    // DC blocker: a few clips (brown noise, glottal pulses) carry an offset. A loop given no tail
    // is seamless already (its maker wrapped it): the blocker first runs over it once, so it
    // starts in the state the loop's end leaves it in and the seam stays a plain step.
    float x1 = 0, y1 = 0;
    if (loops && tail <= 0)
        for (float x : s) {
            y1 = x - x1 + 0.995f * y1;
            x1 = x;
        }
    for (float& x : s) {
        // Differencing cancels a constant offset and the 0.995 feedback restores all but the
        // lowest frequencies.
        const float y = x - x1 + 0.995f * y1;
        x1 = x, y1 = y;
        x = y;
    }
    if (loops) {
        // Fold the tail onto the head with an equal-power crossfade: the last kept sample is followed
        // by what the synthesis would have produced next.
        const size_t fold = std::min(toSample(tail), s.size() / 2);
        // The fold is at most half the clip, so the tail being read never overlaps the head being
        // rewritten. A tail of 0 folds nothing and keeps the full length.
        const size_t keep = s.size() - fold;
        for (size_t i = 0; i < fold; ++i) {
            // At i = 0 the head is wholly s[keep], the natural successor of the last kept sample.
            // Halfway both weights are 0.707, and their squares always sum to 1.
            const float w = static_cast<float>(i) / static_cast<float>(fold) * 0.5f * kPi;
            s[i] = s[i] * std::sin(w) + s[keep + i] * std::cos(w);
        }
        s.resize(keep);
    } else {
        // One-shots get a 1 ms fade-in and a 10 ms fade-out, both reaching exactly zero at the
        // clip's ends.
        const size_t in = std::min(s.size(), toSample(0.001f)), out = std::min(s.size(), toSample(0.01f));
        for (size_t i = 0; i < in; ++i)
            s[i] *= static_cast<float>(i) / static_cast<float>(in);
        for (size_t i = 0; i < out; ++i)
            s[s.size() - 1 - i] *= static_cast<float>(i) / static_cast<float>(out);
    }
    float peak = 0;
    for (float x : s)
        peak = std::max(peak, std::abs(x));
    // The loudest sample lands on level: 0.7 becomes 22937. A silent clip stays silent instead of
    // dividing by zero.
    const float k = peak > 0 ? level / peak : 0.0f;
    Sound out;
    out.name = name;
    out.sampleRate = kRate;
    out.loops = loops;
    out.samples.reserve(s.size());
    // Clamping before the cast keeps the value within int16_t even if level is above 1.
    for (float x : s)
        out.samples.push_back(static_cast<int16_t>(std::lround(std::clamp(x * k, -1.0f, 1.0f) * 32767.0f)));
    return out;
}

} // namespace nf::gen::synth
