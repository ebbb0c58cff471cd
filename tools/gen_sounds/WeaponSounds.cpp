// Shots, weapon handling and bullet impacts.

#include "tools/gen_sounds/SoundGroups.h"
#include "tools/gen_sounds/Synth.h"

#include <algorithm>
#include <cmath>

namespace nf::gen {

using namespace synth;

namespace {

// Builds gunfire, weapon handling and bullet impacts by adding noise, tones and struck modes into
// one buffer per clip and passing it to finish(). The plain guns share shot(), fed by a table row
// each, and the reload steps take a start time so that the full reload can string them together.
// Each clip seeds its own Rng and hands it through its layers in order, so a run repeats itself,
// but adding or moving a random layer changes the numbers that later layers draw. Gains matter
// relative to each other within a clip, since finish() sets the final peak.
struct ShotStyle {
    const char* name;
    float length;                      // s
    float crack;                       // gain of the supersonic snap
    float bodyFrom, bodyTo, bodyDecay; // Hz, Hz, s: the muzzle blast
    float thumpFrom, thumpTo, thumpDecay, thumpGain;
    float tailFreq, tailDecay, tailGain; // the room answering
    float action;                        // gain of the mechanism cycling
    uint32_t seed;
    float drive = 6; // soft-clip drive of the finished shot; 1 leaves it nearly clean
};

// Layers one gunshot from its style. The length must exceed 0.09 s, because the slap-back starts
// there and runs for the remainder of the clip.
Sound shot(const ShotStyle& st) {
    Rng rng(st.seed);
    Signal s = silence(st.length);
    addNoise(s,
             {.start = 0,
              .length = 0.012f,
              .env = {0.0002f, 0.002f},
              .filter = Filter::HighPass,
              .freqStart = 2000,
              .freqEnd = 2000,
              .gain = st.crack},
             rng);
    // The muzzle blast spans the whole clip so that its filter sweep takes the full length, though
    // the level is down long before: with the pistol's 0.035 s decay it falls to about a third
    // every 35 ms.
    addNoise(s,
             {.start = 0,
              .length = st.length,
              .env = {0.0005f, st.bodyDecay},
              .filter = Filter::LowPass,
              .freqStart = st.bodyFrom,
              .freqEnd = st.bodyTo,
              .gain = 1.2f},
             rng);
    // Seven time constants bring the thump down to about a thousandth of its level before it
    // stops, so the cut is not heard. The pistol's 0.03 s decay gives a 0.21 s tone.
    addTone(s, {.start = 0,
                .length = st.thumpDecay * 7,
                .env = {0.001f, st.thumpDecay},
                .freqStart = st.thumpFrom,
                .freqEnd = st.thumpTo,
                .gain = st.thumpGain});
    // The room tail starts 10 ms late and takes 20 ms to rise, which keeps it from blurring the
    // snap at the front.
    addNoise(s,
             {.start = 0.01f,
              .length = st.length - 0.01f,
              .env = {0.02f, st.tailDecay},
              .filter = Filter::LowPass,
              .freqStart = st.tailFreq,
              .freqEnd = st.tailFreq * 0.4f,
              .gain = st.tailGain},
             rng);
    // A second crack layer, band-limited and a hair later: the snap reads as sharp, not as hiss.
    addNoise(s,
             {.start = 0.002f,
              .length = 0.03f,
              .env = {0.0003f, 0.006f},
              .filter = Filter::BandPass,
              .freqStart = 3200,
              .freqEnd = 1800,
              .q = 0.9f,
              .gain = st.crack * 0.9f},
             rng);
    // The far wall answers: a low, soft slap-back under the tail.
    addNoise(s,
             {.start = 0.09f,
              .length = st.length - 0.09f,
              .env = {0.01f, st.tailDecay * 0.8f},
              .filter = Filter::LowPass,
              .freqStart = st.tailFreq * 0.6f,
              .freqEnd = st.tailFreq * 0.25f,
              .gain = st.tailGain * 0.7f},
             rng);
    // The mechanism is the last layer to draw random numbers, so setting action to zero leaves the
    // noise of the blast and tail as it was. The second, quieter strike follows 40 ms after the
    // first.
    if (st.action > 0) {
        addStrike(s, 0.07f, {{2400, 0.01f, 1}, {3700, 0.008f, 0.6f}}, st.action, rng);
        addStrike(s, 0.11f, {{2900, 0.008f, 1}, {4300, 0.006f, 0.5f}}, st.action * 0.7f, rng);
    }
    // Driven into a soft clip: the blast stays loud for its first tens of milliseconds, the
    // loudest thing in the mix, instead of one thin peak.
    float peak = 0;
    // Dividing by the peak makes the drive independent of how the layers happened to add up. At
    // drive 6 a sample at a tenth of the peak becomes tanh(0.6), about 0.54, while the peak itself
    // lands near 1; at drive 1 the same sample stays near 0.1.
    for (float x : s)
        peak = std::max(peak, std::abs(x));
    // A silent buffer has a zero peak, and dividing by it would turn each sample into NaN.
    if (peak > 0)
        for (float& x : s)
            x = std::tanh(st.drive * x / peak);
    // The clip has to come before finish(), which rescales the result: tanh(1) is only about 0.76,
    // so a lightly driven shot would otherwise end up lower than a hard-driven one.
    return finish(st.name, std::move(s), false, 0.95f);
}

// Stands apart from shot() because its main layer grows after the launch instead of decaying from
// the first sample, and it skips the soft clip.
Sound launcherShot() {
    Rng rng(106);
    Signal s = silence(1.0f);
    addTone(s,
            {.start = 0, .length = 0.5f, .env = {0.002f, 0.07f}, .freqStart = 75, .freqEnd = 35, .gain = 1});
    addNoise(s,
             {.start = 0,
              .length = 0.3f,
              .env = {0.001f, 0.04f},
              .filter = Filter::LowPass,
              .freqStart = 2500,
              .freqEnd = 300,
              .gain = 0.8f},
             rng);
    // Rocket motor whoosh rising as it leaves.
    addNoise(s,
             {.start = 0.02f,
              .length = 0.95f,
              .env = {0.05f, 0.3f, 0.2f},
              .filter = Filter::BandPass,
              .freqStart = 600,
              .freqEnd = 2600,
              .q = 1.2f,
              .gain = 1.4f},
             rng);
    // The whoosh is at full level from 0.07 to 0.27 s, after its attack and hold, and ends at 0.97
    // s, just inside the 1 s buffer.
    return finish("launcher_shot", std::move(s), false);
}

// One part sliding along another. Attack and decay are fractions of the length, so a short and a
// long scrape keep the same shape: a 0.12 s one peaks at 0.048 s, then has two time constants left
// and falls to about 14 percent before the burst's closing fade.
void addScrape(Signal& s, float start, float length, float from, float to, float gain, Rng& rng) {
    addNoise(s,
             {.start = start,
              .length = length,
              .env = {length * 0.4f, length * 0.3f},
              .filter = Filter::BandPass,
              .freqStart = from,
              .freqEnd = to,
              .q = 1.5f,
              .gain = gain},
             rng);
}

// Magazine leaving the weapon, starting at t. The scrape ends at t + 0.14 s, 10 ms after the
// strike begins, so the two join without a gap.
void addMagOut(Signal& s, float t, Rng& rng) {
    addStrike(s, t, {{3200, 0.006f, 1}}, 0.5f, rng); // release button
    addScrape(s, t + 0.02f, 0.12f, 1800, 2600, 0.5f, rng);
    addStrike(s, t + 0.13f, {{900, 0.03f, 1}, {2100, 0.02f, 0.6f}, {3300, 0.01f, 0.4f}}, 0.7f, rng);
}

// Magazine going in: slide, a full-gain strike as it seats, then a small high click. The seating
// strike overlaps the end of the slide by 10 ms.
void addMagIn(Signal& s, float t, Rng& rng) {
    addScrape(s, t, 0.07f, 2200, 1600, 0.4f, rng);
    addStrike(s, t + 0.06f, {{1100, 0.025f, 1}, {2500, 0.02f, 0.7f}, {4200, 0.01f, 0.4f}}, 1.0f, rng);
    addStrike(s, t + 0.1f, {{3500, 0.006f, 1}}, 0.5f, rng);
}

// The action pulled back and let go. The first scrape sweeps up and the second sweeps down and is
// shorter; each runs 10 ms into its own strike, and the closing strike is the louder one.
void addRack(Signal& s, float t, Rng& rng) {
    addScrape(s, t, 0.09f, 1500, 2800, 0.45f, rng);
    addStrike(s, t + 0.08f, {{1500, 0.02f, 1}, {3000, 0.015f, 0.6f}}, 0.8f, rng);
    addScrape(s, t + 0.12f, 0.06f, 2800, 1800, 0.35f, rng);
    addStrike(s, t + 0.17f, {{1300, 0.025f, 1}, {2700, 0.015f, 0.7f}, {4100, 0.008f, 0.4f}}, 1.0f, rng);
}

// Shared frame for the handling clips. The build argument is a plain function pointer, so the
// lambdas passed in cannot capture anything; whatever they need must be written inside them. The
// length has to leave room for the last strike to ring out.
Sound handling(const char* name, float length, uint32_t seed, void (*build)(Signal&, Rng&)) {
    Rng rng(seed);
    Signal s = silence(length);
    build(s, rng);
    return finish(name, std::move(s), false, 0.8f);
}

Sound weaponDrop(const char* name, uint32_t seed) {
    Rng rng(seed);
    Signal s = silence(0.9f);
    // The gaps between bounces shrink, 0.17, 0.12, 0.08 and 0.05 s, as they do for an object
    // losing height.
    const float times[] = {0.0f, 0.17f, 0.29f, 0.37f, 0.42f};
    float gain = 1.0f;
    for (float t : times) {
        // A slightly different pitch per bounce stops the five hits from sounding like one sample
        // repeated.
        const float pitch = rng.range(0.9f, 1.12f);
        addStrike(s, t, {{520, 0.08f, 1}, {1310, 0.05f, 0.6f}, {2270, 0.03f, 0.4f}}, 0.5f * gain, rng, pitch,
                  0.5f);
        addNoise(s,
                 {.start = t,
                  .length = 0.06f,
                  .env = {0.001f, 0.015f},
                  .filter = Filter::LowPass,
                  .freqStart = 500,
                  .freqEnd = 300,
                  .gain = gain},
                 rng);
        // Each bounce keeps 45 to 60 percent of the last one's gain, so the fifth lies between
        // about 4 and 13 percent of the first.
        gain *= rng.range(0.45f, 0.6f);
    }
    return finish(name, std::move(s), false, 0.8f);
}

Sound impactConcrete() {
    Rng rng(131);
    Signal s = silence(0.3f);
    addNoise(s,
             {.start = 0,
              .length = 0.015f,
              .env = {0.0002f, 0.003f},
              .filter = Filter::HighPass,
              .freqStart = 2500,
              .freqEnd = 2500,
              .gain = 0.8f},
             rng);
    addNoise(s,
             {.start = 0,
              .length = 0.12f,
              .env = {0.0005f, 0.025f},
              .filter = Filter::LowPass,
              .freqStart = 3500,
              .freqEnd = 800,
              .gain = 1},
             rng);
    // At 90 clicks per second over 0.22 s this is about 20 bits of debris, starting after the 15
    // ms snap has ended.
    addCrackle(s, 0.02f, 0.22f, 90, 3200, 0.25f, rng);
    return finish("impact_concrete", std::move(s), false, 0.75f);
}

Sound impactWood() {
    Rng rng(132);
    Signal s = silence(0.25f);
    // The 1 after rng is the default pitch, written out to reach the click argument behind it.
    addStrike(s, 0, {{350, 0.03f, 1}, {820, 0.02f, 0.7f}, {1600, 0.01f, 0.4f}}, 1, rng, 1, 0.5f);
    addNoise(s,
             {.start = 0,
              .length = 0.08f,
              .env = {0.0005f, 0.015f},
              .filter = Filter::LowPass,
              .freqStart = 1800,
              .freqEnd = 900,
              .gain = 0.8f},
             rng);
    addCrackle(s, 0.01f, 0.1f, 60, 2500, 0.15f, rng);
    return finish("impact_wood", std::move(s), false, 0.75f);
}

Sound impactMetal() {
    Rng rng(133);
    Signal s = silence(0.6f);
    addStrike(s, 0, {{2200, 0.12f, 1}, {3450, 0.09f, 0.7f}, {5200, 0.05f, 0.4f}}, 0.7f, rng, 1, 0.8f);
    // A quiet falling tone enters 20 ms after the strike, so the hit is heard first and the
    // glancing whine second.
    addTone(s, {.start = 0.02f,
                .length = 0.3f,
                .env = {0.01f, 0.1f},
                .freqStart = 3000,
                .freqEnd = 1700,
                .gain = 0.2f});
    return finish("impact_metal", std::move(s), false, 0.75f);
}

Sound impactDirt() {
    Rng rng(134);
    Signal s = silence(0.25f);
    addNoise(s,
             {.start = 0,
              .length = 0.15f,
              .env = {0.001f, 0.035f},
              .filter = Filter::LowPass,
              .freqStart = 700,
              .freqEnd = 200,
              .gain = 1},
             rng);
    addCrackle(s, 0.01f, 0.14f, 50, 1600, 0.3f, rng);
    return finish("impact_dirt", std::move(s), false, 0.7f);
}

// The band-pass at q 2 takes away both hiss and deep rumble, leaving a dull, wet slap that sinks
// from 500 to 220 Hz over a low thud.
Sound impactFlesh() {
    Rng rng(135);
    Signal s = silence(0.22f);
    addNoise(s,
             {.start = 0,
              .length = 0.18f,
              .env = {0.002f, 0.045f},
              .filter = Filter::BandPass,
              .freqStart = 500,
              .freqEnd = 220,
              .q = 2,
              .gain = 1.5f},
             rng);
    addTone(
        s,
        {.start = 0, .length = 0.15f, .env = {0.002f, 0.03f}, .freqStart = 130, .freqEnd = 70, .gain = 0.7f});
    return finish("impact_flesh", std::move(s), false, 0.75f);
}

Sound impactWater() {
    Rng rng(136);
    Signal s = silence(0.35f);
    // This splash sweeps upward, unlike the other noise bursts among the impacts, and the bubbles
    // start while it is still dying away.
    addNoise(s,
             {.start = 0,
              .length = 0.12f,
              .env = {0.001f, 0.03f},
              .filter = Filter::BandPass,
              .freqStart = 1200,
              .freqEnd = 3000,
              .q = 1,
              .gain = 1},
             rng);
    addBubbles(s, 0.02f, 0.3f, 4, 0.5f, rng, 1.4f);
    return finish("impact_water", std::move(s), false, 0.7f);
}

} // namespace

// Appends to the list without clearing it, so clips from other groups stay in place.
void addWeaponSounds(std::vector<Sound>& out) {
    // Rows are filled by position, so a new ShotStyle field must go at the end or every row
    // shifts. The four louder guns leave out the last value and get drive 6; the silenced one sets
    // 1 to keep its soft dynamics. An action of 0 drops the mechanism strikes.
    const ShotStyle shots[] = {
        {"pistol_shot", 0.45f, 0.8f, 5000, 700, 0.035f, 180, 60, 0.03f, 0.8f, 1800, 0.12f, 0.25f, 0.15f, 101},
        {"rifle_shot", 0.6f, 1.0f, 7000, 900, 0.04f, 140, 50, 0.035f, 0.9f, 2200, 0.18f, 0.3f, 0.1f, 102},
        {"shotgun_shot", 0.9f, 0.7f, 3500, 400, 0.08f, 100, 40, 0.06f, 1.0f, 1200, 0.3f, 0.35f, 0.0f, 103},
        {"sniper_shot", 1.5f, 1.2f, 8000, 600, 0.05f, 90, 35, 0.06f, 1.0f, 1500, 0.45f, 0.35f, 0.0f, 104},
        {"silenced_shot", 0.3f, 0.1f, 1500, 400, 0.025f, 220, 90, 0.02f, 0.5f, 800, 0.05f, 0.1f, 0.45f, 105,
         1},
    };
    for (const ShotStyle& st : shots)
        out.push_back(shot(st));
    out.push_back(launcherShot());

    out.push_back(handling("empty_click", 0.12f, 111, [](Signal& s, Rng& rng) {
        addStrike(s, 0, {{3200, 0.006f, 1}, {5100, 0.004f, 0.6f}}, 1, rng);
        addStrike(s, 0.035f, {{2600, 0.008f, 1}}, 0.8f, rng);
    }));
    out.push_back(handling("reload_mag_out", 0.35f, 112, [](Signal& s, Rng& rng) { addMagOut(s, 0, rng); }));
    out.push_back(handling("reload_mag_in", 0.3f, 113, [](Signal& s, Rng& rng) { addMagIn(s, 0, rng); }));
    // Same steps as the two single clips, but one Rng runs through all three, so the later steps
    // draw different noise than they do alone. The last strike falls at 0.95 + 0.17 = 1.12 s,
    // leaving 0.28 s to ring.
    out.push_back(handling("reload", 1.4f, 114, [](Signal& s, Rng& rng) {
        addMagOut(s, 0, rng);
        addMagIn(s, 0.55f, rng);
        addRack(s, 0.95f, rng);
    }));
    out.push_back(handling("reload_shotgun", 0.3f, 115, [](Signal& s, Rng& rng) {
        addScrape(s, 0, 0.06f, 1400, 2200, 0.4f, rng);
        addStrike(s, 0.05f, {{600, 0.03f, 1}, {1400, 0.02f, 0.6f}}, 1, rng, 1, 0.5f);
    }));
    out.push_back(handling("reload_launcher", 0.9f, 116, [](Signal& s, Rng& rng) {
        addScrape(s, 0, 0.25f, 800, 1400, 0.5f, rng);
        addStrike(s, 0.3f, {{300, 0.06f, 1}, {720, 0.04f, 0.7f}, {1500, 0.02f, 0.4f}}, 1, rng, 1, 0.6f);
        addStrike(s, 0.55f, {{2500, 0.01f, 1}, {3900, 0.006f, 0.5f}}, 0.6f, rng);
    }));
    out.push_back(handling("weapon_draw", 0.45f, 117, [](Signal& s, Rng& rng) {
        addNoise(s,
                 {.start = 0,
                  .length = 0.25f,
                  .env = {0.12f, 0.1f},
                  .filter = Filter::BandPass,
                  .freqStart = 1500,
                  .freqEnd = 3000,
                  .q = 0.8f,
                  .gain = 0.5f},
                 rng);
        // The strike lands at 0.22 s, just before the rustle stops at 0.25 s, so the weapon seems
        // to settle as the movement ends.
        addStrike(s, 0.22f, {{1800, 0.02f, 1}, {2900, 0.015f, 0.6f}, {4400, 0.008f, 0.3f}}, 0.9f, rng);
    }));
    out.push_back(handling("mode_switch", 0.15f, 118, [](Signal& s, Rng& rng) {
        addStrike(s, 0, {{4000, 0.005f, 1}}, 1, rng);
        addStrike(s, 0.06f, {{3000, 0.006f, 1}, {4700, 0.004f, 0.4f}}, 0.8f, rng);
    }));
    out.push_back(weaponDrop("weapon_drop_1", 121));
    out.push_back(weaponDrop("weapon_drop_2", 122));
    out.push_back(impactConcrete());
    out.push_back(impactWood());
    out.push_back(impactMetal());
    out.push_back(impactDirt());
    out.push_back(impactFlesh());
    out.push_back(impactWater());
}

} // namespace nf::gen
