// Explosions, mechanisms, vehicles, pickups and interface feedback.

#include "tools/gen_sounds/SoundGroups.h"
#include "tools/gen_sounds/Synth.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace nf::gen {

using namespace synth;

namespace {

// Builds explosions, machinery, vehicle loops, night ambience and interface feedback, adding
// layers to a buffer that finish() turns into a clip. One-shots are made at their final length,
// while loops are made longer by a tail that finish() folds back onto the start, so steady tones
// must complete whole cycles within the loop or the fold would mix two phases. Clips with random
// parts seed their own Rng and use it in a fixed order, which makes them repeatable; the purely
// tonal ones need none. Families of similar clips share a builder, and single ones are written out
// in addWorldSounds().
constexpr float kTwoPi = 2.0f * std::numbers::pi_v<float>;

// Runs `src` through one filter and mixes it into `dst` at `gain`.
void mixFiltered(Signal& dst, const Signal& src, Filter type, float freq, float q, float gain) {
    // The target grows with zeros when it is shorter, so an empty signal is a valid start, as in
    // engineLoop(). A longer target keeps its extra samples untouched.
    if (dst.size() < src.size()) dst.resize(src.size(), 0.0f);
    // A new filter per call starts with no history, so nothing rings over from another signal. The
    // cutoff stays fixed, so one set() before the loop is enough.
    Biquad f;
    f.set(type, freq, q);
    for (size_t i = 0; i < src.size(); ++i)
        dst[i] += gain * f.run(src[i]);
}

// The size argument stretches the decay times and nothing else; pitch and gain stay the same, and
// the length is chosen separately. The rumble's time constant is 0.45 s times size, so 0.36 s at
// 0.8 and 0.54 s at 1.2. A bigger size needs a longer clip, or the rumble is still loud when the
// end fade arrives.
Sound explosion(const char* name, uint32_t seed, float length, float size) {
    Rng rng(seed);
    Signal s = silence(length);
    addNoise(s,
             {.start = 0,
              .length = 0.03f,
              .env = {0.0005f, 0.01f},
              .filter = Filter::HighPass,
              .freqStart = 1000,
              .freqEnd = 1000,
              .gain = 0.6f},
             rng);
    addNoise(s,
             {.start = 0,
              .length = length * 0.6f,
              .env = {0.002f, 0.2f * size},
              .filter = Filter::LowPass,
              .freqStart = 4000,
              .freqEnd = 150,
              .gain = 1.0f},
             rng);
    addNoise(s,
             {.start = 0,
              .length = length,
              .env = {0.005f, 0.45f * size},
              .filter = Filter::LowPass,
              .freqStart = 700,
              .freqEnd = 80,
              .gain = 2.0f,
              .brown = true},
             rng);
    addTone(s, {.start = 0,
                .length = 1.0f,
                .env = {0.003f, 0.25f * size},
                .freqStart = 60,
                .freqEnd = 28,
                .gain = 0.8f});
    // Debris starts once the first blast has dropped. In a 2 s clip it runs from 0.25 to 1.45 s,
    // leaving the end to the rumble.
    addCrackle(s, 0.25f, length * 0.6f, 35, 2500, 0.12f, rng);
    return finish(name, std::move(s), false, 0.89f);
}

// A heavy metal stop: a low strike for the ring and a noise thud at the same moment for the
// weight. Both take the same gain, so the balance holds at any loudness.
void addClunk(Signal& s, float t, float gain, Rng& rng) {
    addStrike(s, t, {{180, 0.08f, 1}, {450, 0.05f, 0.6f}, {900, 0.03f, 0.4f}, {1750, 0.015f, 0.2f}}, gain,
              rng, 1, 0.4f);
    addNoise(s,
             {.start = t,
              .length = 0.2f,
              .env = {0.001f, 0.04f},
              .filter = Filter::LowPass,
              .freqStart = 400,
              .freqEnd = 150,
              .gain = gain},
             rng);
}

// A motor runs between two clunks. The envelope holds are the length minus up to 0.9 s, so a gate
// must last longer than that or the hold would turn negative.
Sound gate(const char* name, uint32_t seed, bool opening) {
    Rng rng(seed);
    const float length = opening ? 1.8f : 1.6f;
    Signal s = silence(length);
    // The motor gets its own buffer because addTone() has no filter: the raw saw is dulled at 400
    // Hz first, and the other layers are not filtered with it.
    Signal motor = silence(length);
    // Rise and hold add up to the length minus 0.4 s. An opening gate is thus at full level from
    // 0.2 to 1.4 s, then runs down until 1.7 s. The pitch climbs when opening and drops when
    // closing.
    addTone(motor, {.start = 0,
                    .length = length - 0.1f,
                    .env = {0.2f, 0.2f, length - 0.6f},
                    .freqStart = opening ? 58.0f : 70.0f,
                    .freqEnd = opening ? 70.0f : 58.0f,
                    .wave = Wave::Saw,
                    .gain = 1});
    mixFiltered(s, motor, Filter::LowPass, 400, 0.707f, 0.5f);
    addNoise(s,
             {.start = 0.1f,
              .length = length - 0.3f,
              .env = {0.3f, 0.3f, length - 0.9f},
              .filter = Filter::BandPass,
              .freqStart = 900,
              .freqEnd = 1300,
              .q = 3,
              .gain = 0.5f},
             rng);
    addClunk(s, 0, opening ? 0.6f : 0.4f, rng);
    // The end stop falls 0.05 s after the motor begins to run down, at 1.45 s when opening and
    // 1.25 s when closing. Closing hits harder at the end than at the start.
    addClunk(s, length - 0.35f, opening ? 0.6f : 1.0f, rng);
    return finish(name, std::move(s), false, 0.8f);
}

Sound liftLoop() {
    // 2 s loop; 50 and 100 Hz make whole cycles in it and the rattle clicks repeat every 0.5 s.
    Rng rng(711);
    constexpr float loop = 2.0f, tail = 0.08f;
    // The buffer holds the loop plus the tail, and finish() must be given that same tail, since it
    // is the part folded onto the start.
    Signal s = silence(loop + tail);
    Signal motor = silence(loop + tail);
    // The 10 s hold outlasts the 2.08 s buffer, so the decay never begins and the level is equal
    // on both sides of the seam.
    const Envelope steady{0.0001f, 1.0f, 10.0f};
    addTone(motor, {.start = 0,
                    .length = loop + tail,
                    .env = steady,
                    .freqStart = 50,
                    .freqEnd = 50,
                    .wave = Wave::Saw,
                    .gain = 1});
    mixFiltered(s, motor, Filter::LowPass, 300, 0.707f, 0.6f);
    addTone(
        s,
        {.start = 0, .length = loop + tail, .env = steady, .freqStart = 100, .freqEnd = 100, .gain = 0.15f});
    addNoise(s,
             {.start = 0,
              .length = loop + tail,
              .env = steady,
              .filter = Filter::BandPass,
              .freqStart = 2000,
              .freqEnd = 2000,
              .q = 2,
              .gain = 0.12f},
             rng);
    // Clicks at 0.25, 0.75, 1.25 and 1.75 s keep the half-second spacing across the seam too, and
    // none starts inside the folded tail.
    for (int i = 0; i < 4; ++i)
        addStrike(s, 0.25f + 0.5f * static_cast<float>(i), {{1400, 0.01f, 1}}, 0.15f, rng);
    return finish("lift_loop", std::move(s), true, 0.6f, tail);
}

Sound engineLoop() {
    // 1 s loop of a four-stroke idle: 40 firing pops per second, whole cycles in the loop.
    Rng rng(721);
    constexpr float loop = 1.0f, tail = 0.08f;
    Signal pops = silence(loop + tail), hiss = silence(loop + tail);
    for (size_t i = 0; i < pops.size(); ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(kRate);
        // Position within the current firing cycle, from 0 up to 1; both the pop and the hiss take
        // their decay from it.
        const float p = 40.0f * t - std::floor(40.0f * t);
        // Every fourth pop is 15 percent louder. The loop holds 40 pops, a multiple of four, so
        // the pattern carries on unbroken when it repeats; with 42, say, the accent would stumble
        // at the seam.
        const float cyl =
            (static_cast<int>(40.0f * t) % 4 == 0) ? 1.15f : 1.0f; // one cylinder slightly louder
        // The pop falls from full to about a thousandth within its cycle. The 80 Hz sine makes two
        // cycles per pop, so it stays in step with the firing.
        pops[i] = cyl * (std::exp(-p * 7.0f) - 0.3f) + 0.3f * std::sin(kTwoPi * 80.0f * t);
        // The hiss swells with each pop and sinks to about 0.4 of its peak level between them, so
        // it breathes with the engine instead of lying over it as a flat layer.
        hiss[i] = rng.bipolar() * (0.4f + 0.6f * std::exp(-p * 5.0f));
    }
    Signal s;
    mixFiltered(s, pops, Filter::LowPass, 500, 0.9f, 1.0f);
    mixFiltered(s, hiss, Filter::LowPass, 900, 0.707f, 0.25f);
    return finish("engine_loop", std::move(s), true, 0.7f, tail);
}

Sound skidLoop() {
    Rng rng(731);
    constexpr float loop = 1.0f, tail = 0.08f;
    Signal s = silence(loop + tail);
    const Envelope steady{0.0001f, 1.0f, 10.0f};
    // A q of 8 at 1100 Hz passes a band only about 140 Hz wide, which gives the noise a squealing
    // pitch. So little gets through that the gain has to be well above 1.
    addNoise(s,
             {.start = 0,
              .length = loop + tail,
              .env = steady,
              .filter = Filter::BandPass,
              .freqStart = 1100,
              .freqEnd = 1100,
              .q = 8,
              .gain = 2.5f},
             rng);
    addNoise(s,
             {.start = 0,
              .length = loop + tail,
              .env = steady,
              .filter = Filter::BandPass,
              .freqStart = 2300,
              .freqEnd = 2300,
              .q = 6,
              .gain = 0.8f},
             rng);
    // The tone sits beside the lower noise band and wavers by 23 Hz either way. Both 1150 cycles
    // and 6 wobbles are whole numbers in the 1 s loop, so the seam meets the same phase.
    addTone(s, {.start = 0,
                .length = loop + tail,
                .env = steady,
                .freqStart = 1150,
                .freqEnd = 1150,
                .gain = 0.15f,
                .vibratoRate = 6,
                .vibratoDepth = 0.02f});
    return finish("skid_loop", std::move(s), true, 0.6f, tail);
}

Sound crash() {
    Rng rng(741);
    Signal s = silence(1.2f);
    addNoise(s,
             {.start = 0,
              .length = 0.6f,
              .env = {0.002f, 0.12f},
              .filter = Filter::LowPass,
              .freqStart = 3000,
              .freqEnd = 500,
              .gain = 1},
             rng);
    addTone(
        s, {.start = 0, .length = 0.5f, .env = {0.002f, 0.1f}, .freqStart = 70, .freqEnd = 40, .gain = 0.8f});
    // Three panel hits within 0.12 s merge into one crunch, and the random pitch, up to 15 percent
    // either way, keeps them from sounding identical.
    const float hits[] = {0.0f, 0.05f, 0.12f};
    for (float t : hits) {
        addStrike(s, t, {{430, 0.1f, 1}, {1130, 0.07f, 0.7f}, {1980, 0.05f, 0.5f}, {2870, 0.04f, 0.3f}}, 0.4f,
                  rng, rng.range(0.85f, 1.15f), 0.6f);
    }
    addCrackle(s, 0.02f, 0.6f, 120, 3500, 0.2f, rng);
    // The glass comes after the last panel hit, with high modes and a low gain so that it glitters
    // over the crunch without competing with it.
    const float glass[] = {0.15f, 0.22f, 0.3f, 0.41f};
    for (float t : glass)
        addStrike(s, t, {{4200, 0.08f, 1}, {5600, 0.06f, 0.6f}}, 0.12f, rng, rng.range(0.9f, 1.2f));
    return finish("crash", std::move(s), false, 0.89f);
}

// A mission's bed of night air, 8 s that repeat: wind in slow gusts, and the place's own voice
// (insects in the open, a hum among containers, far-off knocks in the compound). Quiet by
// design: the fight plays over it.
enum class Place { Yard, Depot, Compound };

// Wind is laid down before the place's own sounds, so the random numbers used for one place's
// details cannot disturb the gusts.
Sound ambience(const char* name, Place place, uint32_t seed) {
    Rng rng(seed);
    constexpr float loop = 8.0f, tail = 0.5f;
    // The rise takes 0.3 s, shorter than the 0.5 s tail folded onto the start, and the 20 s hold
    // outlasts the buffer.
    const Envelope steady{0.3f, 1.0f, 20.0f};
    Signal s = silence(loop + tail);
    // Gusts: overlapping swells of deep noise, each rising and falling over a few seconds.
    for (float at = -1.0f; at < loop; at += rng.range(1.2f, 2.2f)) {
        // Gusts last at least 2.5 s but start at most 2.2 s apart, so one is always under way. The
        // first is placed at -1 s and clamped to 0, which lets a second join early in the loop.
        const float len = rng.range(2.5f, 4.0f);
        // Braced values are evaluated in the order written, so the three random draws here come in
        // a fixed order; swapping them would change the wind for a given seed. A gust peaks at 45
        // percent of its length, 1.8 s in for a 4 s one.
        addNoise(s,
                 {.start = std::max(0.0f, at),
                  .length = len,
                  .env = {len * 0.45f, len * 0.25f},
                  .filter = Filter::LowPass,
                  .freqStart = rng.range(250.0f, 450.0f),
                  .freqEnd = rng.range(150.0f, 300.0f),
                  .gain = rng.range(0.3f, 0.5f),
                  .brown = true},
                 rng);
    }
    addNoise(s,
             {.start = 0,
              .length = loop + tail,
              .env = steady,
              .filter = Filter::LowPass,
              .freqStart = 500,
              .freqEnd = 500,
              .gain = 0.5f,
              .brown = true},
             rng);
    switch (place) {
    case Place::Yard:
        // Insect chirps of three 30 ms pulses with 15 ms between them. The last group starts
        // before 7.7 s and is over by 7.82 s, so no chirp reaches the folded tail.
        for (float at = 0.2f; at < loop - 0.3f; at += rng.range(0.45f, 0.9f))
            for (int k = 0; k < 3; ++k)
                addTone(s, {.start = at + 0.045f * float(k),
                            .length = 0.03f,
                            .env = {0.004f, 0.01f},
                            .freqStart = 4300,
                            .freqEnd = 4100,
                            .gain = 0.08f});
        break;
    case Place::Depot:
        // 60 and 120 Hz make whole cycles in the loop.
        addTone(s, {.start = 0,
                    .length = loop + tail,
                    .env = steady,
                    .freqStart = 60,
                    .freqEnd = 60,
                    .gain = 0.25f});
        addTone(s, {.start = 0,
                    .length = loop + tail,
                    .env = steady,
                    .freqStart = 120,
                    .freqEnd = 120,
                    .gain = 0.1f});
        // Two distant knocks on hollow metal, far enough from either end that neither begins near
        // the seam. The small click argument softens their onset.
        addStrike(s, 2.7f, {{180, 0.4f, 1}, {410, 0.25f, 0.5f}}, 0.3f, rng, 1, 0.1f);
        addStrike(s, 6.1f, {{160, 0.5f, 1}, {370, 0.3f, 0.5f}}, 0.25f, rng, 1, 0.1f);
        break;
    case Place::Compound:
        // A pair of knocks and two single ones, unevenly spaced so the repeat is harder to notice;
        // the gap across the seam is 2.4 s.
        for (float at : {1.3f, 1.6f, 4.8f, 6.9f})
            addStrike(s, at, {{95, 0.3f, 1}, {240, 0.15f, 0.4f}}, 0.35f, rng, rng.range(0.9f, 1.1f), 0.2f);
        break;
    }
    // Gusts that run past the loop's end are cut there; the seam fold hides the cut.
    s.resize(static_cast<size_t>((loop + tail) * static_cast<float>(kRate)));
    return finish(name, std::move(s), true, 0.4f, tail);
}

// Plays the notes one step apart and lets each ring to the end of the clip, so they pile up into a
// chord. The last note must start before the clip ends: four notes at a 0.18 s step start it at
// 0.54 s of 1.8 s.
Sound chime(const char* name, float length, std::initializer_list<float> notes, float step, float ratio,
            float index, float decay, float level) {
    Signal s = silence(length);
    float t = 0;
    for (float f : notes) {
        addFm(s, t, length - t, f, ratio, index, {0.004f, decay}, 1);
        t += step;
    }
    return finish(name, std::move(s), false, level);
}

// The clip is 0.1 s longer than the hold, which leaves about three time constants of decay, down
// to roughly 4 percent, so the beep ends without a click. A faint octave above adds some edge.
Sound beep(const char* name, float freq, float hold) {
    Signal s = silence(hold + 0.1f);
    addTone(s, {.start = 0,
                .length = hold + 0.1f,
                .env = {0.005f, 0.03f, hold},
                .freqStart = freq,
                .freqEnd = freq,
                .gain = 1});
    addTone(s, {.start = 0,
                .length = hold + 0.1f,
                .env = {0.005f, 0.03f, hold},
                .freqStart = freq * 2,
                .freqEnd = freq * 2,
                .gain = 0.2f});
    return finish(name, std::move(s), false, 0.6f);
}

} // namespace

// Appends the clips to the list in a fixed order. The single ones sit in their own braces, so each
// has a private buffer and, where needed, a private Rng.
void addWorldSounds(std::vector<Sound>& out) {
    out.push_back(explosion("explosion_1", 701, 2.0f, 1.0f));
    out.push_back(explosion("explosion_2", 702, 1.8f, 0.8f));
    out.push_back(explosion("explosion_3", 703, 2.2f, 1.2f));
    out.push_back(gate("gate_open", 751, true));
    out.push_back(gate("gate_close", 752, false));
    out.push_back(liftLoop());
    {
        Rng rng(712);
        Signal s = silence(0.6f);
        // The falling tone starts at 50 Hz, the pitch of the motor in the lift loop, so the stop
        // sounds like that motor running down. The clunk follows 50 ms later.
        addTone(s, {.start = 0,
                    .length = 0.4f,
                    .env = {0.001f, 0.12f},
                    .freqStart = 50,
                    .freqEnd = 30,
                    .wave = Wave::Triangle,
                    .gain = 0.5f});
        addClunk(s, 0.05f, 1, rng);
        out.push_back(finish("lift_stop", std::move(s), false, 0.8f));
    }
    out.push_back(engineLoop());
    out.push_back(skidLoop());
    out.push_back(crash());
    out.push_back(chime("pickup", 0.35f, {880, 1320}, 0.08f, 2.0f, 1.5f, 0.06f, 0.45f));
    out.push_back(
        chime("level_up", 1.0f, {523.25f, 659.25f, 783.99f, 1046.5f}, 0.1f, 3.5f, 2.0f, 0.25f, 0.5f));
    out.push_back(
        chime("mission_complete", 1.8f, {392.0f, 523.25f, 659.25f, 783.99f}, 0.18f, 1.0f, 2.5f, 0.4f, 0.6f));
    {
        Rng rng(761);
        Signal s = silence(0.08f);
        addTone(s, {.start = 0,
                    .length = 0.06f,
                    .env = {0.001f, 0.015f},
                    .freqStart = 1900,
                    .freqEnd = 1700,
                    .gain = 1});
        addStrike(s, 0, {{4200, 0.004f, 1}}, 0.5f, rng);
        out.push_back(finish("hit_marker", std::move(s), false, 0.7f));
    }
    out.push_back(ambience("ambience_yard", Place::Yard, 781));
    out.push_back(ambience("ambience_depot", Place::Depot, 782));
    out.push_back(ambience("ambience_compound", Place::Compound, 783));
    out.push_back(beep("countdown_beep", 880, 0.1f));
    // The go signal is a fifth above the countdown beep, 1320 against 880 Hz, and is held more
    // than three times as long.
    out.push_back(beep("countdown_go", 1320, 0.35f));
    {
        // The range's ready call: three short beeps and a long rising one as the targets go down;
        // the first target comes up later, at the end of the ready phase.
        Signal s = silence(2.4f);
        // Beeps at 0, 0.5 and 1 s set a half-second beat, and the long tone takes the next one at
        // 1.5 s. It ends at 2.3 s, inside the 2.4 s buffer.
        for (int i = 0; i < 3; ++i)
            addTone(s, {.start = 0.5f * float(i),
                        .length = 0.2f,
                        .env = {0.005f, 0.03f, 0.1f},
                        .freqStart = 880,
                        .freqEnd = 880,
                        .gain = 1});
        addTone(s, {.start = 1.5f,
                    .length = 0.8f,
                    .env = {0.005f, 0.1f, 0.6f},
                    .freqStart = 880,
                    .freqEnd = 1320,
                    .gain = 1});
        out.push_back(finish("range_countdown", std::move(s), false, 0.6f));
    }
    {
        Rng rng(771);
        Signal s = silence(0.06f);
        addStrike(s, 0, {{2000, 0.006f, 1}, {3400, 0.004f, 0.5f}}, 1, rng);
        addTone(s, {.start = 0,
                    .length = 0.05f,
                    .env = {0.001f, 0.01f},
                    .freqStart = 1200,
                    .freqEnd = 1000,
                    .gain = 0.5f});
        out.push_back(finish("button_click", std::move(s), false, 0.6f));
    }
    {
        Signal s = silence(0.04f);
        addTone(s, {.start = 0,
                    .length = 0.04f,
                    .env = {0.001f, 0.012f},
                    .freqStart = 2400,
                    .freqEnd = 2600,
                    .gain = 1});
        // Much lower peak than the click's 0.6, since hovering can fire many times as the pointer
        // crosses a menu.
        out.push_back(finish("button_hover", std::move(s), false, 0.35f));
    }
}

} // namespace nf::gen
