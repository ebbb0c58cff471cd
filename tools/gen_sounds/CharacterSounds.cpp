// Footsteps and landings per surface, the player's body and breath, water, zombies.

#include "tools/gen_sounds/SoundGroups.h"
#include "tools/gen_sounds/Synth.h"

#include <string>

namespace nf::gen {

using namespace synth;

namespace {

// The numeric values go into the random seeds of footstep() and landing(), so reordering or
// inserting entries changes the sound of existing clips. The order of kSurfaces merely sets the
// order of output.
enum class Surface { Concrete, Wood, Metal, Dirt, Grass, Water };

struct SurfaceInfo {
    Surface surface;
    const char* name;
    // A minimum: the add functions lengthen the buffer when a layer runs past it. The metal step
    // asks for 0.4 s but becomes 0.54 s, because its slowest mode decays in 0.09 s and a strike
    // lasts six decays.
    float length; // s, one step
};

const SurfaceInfo kSurfaces[] = {{Surface::Concrete, "concrete", 0.22f}, {Surface::Wood, "wood", 0.25f},
                                 {Surface::Metal, "metal", 0.4f},        {Surface::Dirt, "dirt", 0.25f},
                                 {Surface::Grass, "grass", 0.28f},       {Surface::Water, "water", 0.4f}};

// One foot touching down at `t`. `p` varies pitch and timing per variant.
void addStep(Signal& s, Surface surface, float t, float p, float gain, Rng& rng) {
    // The dull contact noise that starts a step on each surface. The burst lasts six times the
    // nominal decay; p scales the decay and both cutoffs but not that length.
    const auto heel = [&](float freqFrom, float freqTo, float decay, float g) {
        addNoise(s,
                 {.start = t,
                  .length = decay * 6,
                  .env = {0.002f, decay * p},
                  .filter = Filter::LowPass,
                  .freqStart = freqFrom * p,
                  .freqEnd = freqTo * p,
                  .gain = g * gain},
                 rng);
    };
    // The layers of a step draw from the same rng in turn, so adding or moving one changes the
    // noise of those after it.
    switch (surface) {
    case Surface::Concrete:
        heel(900, 400, 0.018f, 1);
        // The grit starts 10 ms after the heel and sweeps upward, which separates it from the
        // falling low-pass thump.
        addNoise(s,
                 {.start = t + 0.01f,
                  .length = 0.15f,
                  .env = {0.005f, 0.03f},
                  .filter = Filter::BandPass,
                  .freqStart = 2500 * p,
                  .freqEnd = 3500 * p,
                  .q = 1,
                  .gain = 0.5f * gain},
                 rng);
        break;
    case Surface::Wood:
        heel(700, 500, 0.015f, 0.8f);
        addStrike(s, t, {{180, 0.04f, 1}, {420, 0.025f, 0.6f}, {980, 0.012f, 0.3f}}, 0.5f * gain, rng, p,
                  0.2f);
        break;
    case Surface::Metal:
        heel(800, 500, 0.012f, 0.6f);
        // Longer decays than wood (0.09 s against 0.04 s for the lowest mode) make the plate ring
        // on after the contact.
        addStrike(s, t, {{620, 0.09f, 1}, {1460, 0.06f, 0.6f}, {2310, 0.04f, 0.4f}, {3180, 0.03f, 0.3f}},
                  0.35f * gain, rng, p, 0.3f);
        break;
    case Surface::Dirt:
        heel(500, 250, 0.025f, 0.8f);
        // 260 grains a second over 0.09 s gives 23.4, cut to 23 grains.
        addCrackle(s, t + 0.005f, 0.09f, 260, 2200 * p, 0.25f * gain, rng);
        break;
    case Surface::Grass:
        heel(400, 250, 0.02f, 0.5f);
        addNoise(s,
                 {.start = t,
                  .length = 0.25f,
                  .env = {0.02f, 0.05f},
                  .filter = Filter::BandPass,
                  .freqStart = 3500 * p,
                  .freqEnd = 3000 * p,
                  .q = 0.8f,
                  .gain = 0.6f * gain},
                 rng);
        addCrackle(s, t, 0.15f, 150, 4000, 0.1f * gain, rng);
        break;
    case Surface::Water:
        heel(300, 200, 0.02f, 0.4f);
        addNoise(s,
                 {.start = t,
                  .length = 0.35f,
                  .env = {0.01f, 0.07f},
                  .filter = Filter::BandPass,
                  .freqStart = 700 * p,
                  .freqEnd = 1400 * p,
                  .q = 1,
                  .gain = 1.0f * gain},
                 rng);
        addBubbles(s, t + 0.02f, 0.3f, 6, 0.3f * gain, rng, p);
        break;
    }
}

// The seed is 400 + 16 * surface + variant, so wood variant 3 uses 419. The stride of 16 keeps the
// surfaces' seeds apart while variants stay below 16. The first draw picks the pitch factor, and
// later draws shape the noise.
Sound footstep(const SurfaceInfo& info, int variant) {
    Rng rng(400u + static_cast<uint32_t>(info.surface) * 16u + static_cast<uint32_t>(variant));
    Signal s = silence(info.length);
    addStep(s, info.surface, 0, rng.range(0.88f, 1.12f), 1, rng);
    const std::string name = std::string("footstep_") + info.name + "_" + std::to_string(variant);
    return finish(name.c_str(), std::move(s), false, 0.7f);
}

// Both feet in quick succession over a body thump.
Sound landing(const SurfaceInfo& info) {
    // Landing seeds run from 500 to 505, clear of the footsteps, whose highest is 400 + 5 * 16 + 4
    // = 484.
    Rng rng(500u + static_cast<uint32_t>(info.surface));
    Signal s = silence(info.length + 0.2f);
    addTone(
        s,
        {.start = 0, .length = 0.3f, .env = {0.002f, 0.05f}, .freqStart = 90, .freqEnd = 50, .gain = 0.7f});
    // The feet use fixed pitch factors, slightly apart, and the second comes 50 ms later and
    // quieter, so the ear gets two contacts and not one louder one.
    addStep(s, info.surface, 0, 0.9f, 1, rng);
    addStep(s, info.surface, 0.05f, 0.95f, 0.8f, rng);
    const std::string name = std::string("land_") + info.name;
    return finish(name.c_str(), std::move(s), false, 0.8f);
}

// Fills in length, pitch and formants and leaves the rest of Voice at its defaults. Callers set
// breath, roughness, envelope, start or gain on the result before passing it to addVoice.
Voice vowel(float length, float pitchFrom, float pitchTo, float f1, float f2, float f3) {
    Voice v;
    v.length = length;
    v.pitchStart = pitchFrom;
    v.pitchEnd = pitchTo;
    v.formants[0] = f1, v.formants[1] = f2, v.formants[2] = f3;
    return v;
}

// The voice is a private copy whose breath, roughness and envelope are overwritten here, so values
// a caller put in those fields have no effect. The clip keeps 0.05 s of silence after the cry.
Sound pain(const char* name, uint32_t seed, Voice v) {
    Rng rng(seed);
    Signal s = silence(v.length + 0.05f);
    v.breath = 0.15f;
    v.roughness = 0.15f;
    v.env = {0.015f, 0.12f, 0.08f};
    addVoice(s, v, rng);
    return finish(name, std::move(s), false, 0.8f);
}

// A falling low tone gives the weight and low-passed noise the contact. It needs 0.4 s from t and
// lengthens a shorter buffer: body_hit asks for 0.35 s and ends up with 0.4 s.
void addThud(Signal& s, float t, float gain, Rng& rng) {
    addTone(
        s,
        {.start = t, .length = 0.4f, .env = {0.002f, 0.07f}, .freqStart = 75, .freqEnd = 40, .gain = gain});
    addNoise(s,
             {.start = t,
              .length = 0.25f,
              .env = {0.002f, 0.05f},
              .filter = Filter::LowPass,
              .freqStart = 500,
              .freqEnd = 150,
              .gain = gain},
             rng);
}

// Breath, roughness and envelope come from the attack flag and replace what the caller set.
// Attacks start faster and rougher; growls swell in slowly.
Sound zombie(const char* name, uint32_t seed, Voice v, bool attack) {
    Rng rng(seed);
    Signal s = silence(v.length + 0.1f);
    v.breath = attack ? 0.5f : 0.45f;
    v.roughness = attack ? 0.9f : 0.8f;
    v.env = attack ? Envelope{0.03f, 0.2f, 0.15f} : Envelope{0.15f, 0.4f, 0.3f};
    addVoice(s, v, rng);
    // Copied after the settings above, so both layers share formants and envelope while the copy
    // runs an octave lower. They draw different random numbers, so their jitter and roughness
    // drift apart.
    Voice sub = v; // a subharmonic gives the throat its rattle
    sub.pitchStart *= 0.5f, sub.pitchEnd *= 0.5f, sub.gain = 0.5f;
    addVoice(s, sub, rng);
    // A hiss rising from 800 to 2500 Hz pushes the attack forward. It ends at 0.4 s, inside the
    // shortest attack voice of 0.6 s.
    if (attack) {
        addNoise(s,
                 {.start = 0.15f,
                  .length = 0.25f,
                  .env = {0.1f, 0.05f},
                  .filter = Filter::BandPass,
                  .freqStart = 800,
                  .freqEnd = 2500,
                  .q = 1,
                  .gain = 0.3f},
                 rng);
    }
    return finish(name, std::move(s), false, 0.85f);
}

// With exhale set, the clip is a whole breath and not the out-breath alone: in from 0 to 0.7 s, a
// 0.1 s gap, then out from 0.8 to 1.35 s, within the 1.4 s buffer.
Sound breathSound(const char* name, uint32_t seed, bool exhale) {
    Rng rng(seed);
    Signal s = silence(exhale ? 1.4f : 0.75f);
    Voice in = vowel(0.7f, 200, 200, 900, 1500, 2800);
    // At 0.97 the source is nearly pure noise with 3% of the pulse left, so the formants shape the
    // sound and the 200 Hz pitch hardly matters.
    in.breath = 0.97f;
    in.env = {0.45f, 0.06f};
    addVoice(s, in, rng);
    if (exhale) {
        Voice out = vowel(0.55f, 200, 200, 600, 1100, 2400);
        out.start = 0.8f;
        out.breath = 0.97f;
        out.env = {0.05f, 0.2f};
        out.gain = 0.8f;
        addVoice(s, out, rng);
    }
    return finish(name, std::move(s), false, 0.6f);
}

} // namespace

// Each clip makes its own Rng from its own seed, so adding, removing or reordering clips leaves
// the others unchanged. A new clip needs an unused seed to avoid sharing its noise with another.
void addCharacterSounds(std::vector<Sound>& out) {
    for (const SurfaceInfo& info : kSurfaces) {
        for (int v = 1; v <= 4; ++v)
            out.push_back(footstep(info, v));
        out.push_back(landing(info));
    }
    {
        // A short grunt that rises in pitch, a brush of noise and a push-off step at half gain.
        // The step is always the concrete one, since this clip has no variant per surface.
        Rng rng(601);
        Signal s = silence(0.3f);
        Voice v = vowel(0.18f, 190, 230, 600, 1100, 2500);
        v.breath = 0.5f, v.env = {0.02f, 0.08f}, v.gain = 0.6f;
        addVoice(s, v, rng);
        addNoise(s,
                 {.start = 0,
                  .length = 0.2f,
                  .env = {0.03f, 0.06f},
                  .filter = Filter::BandPass,
                  .freqStart = 2000,
                  .freqEnd = 2500,
                  .q = 0.8f,
                  .gain = 0.25f},
                 rng);
        addStep(s, Surface::Concrete, 0, 1.1f, 0.5f, rng);
        out.push_back(finish("jump", std::move(s), false, 0.7f));
    }
    out.push_back(pain("pain_1", 611, vowel(0.35f, 220, 150, 750, 1200, 2600)));
    out.push_back(pain("pain_2", 612, vowel(0.45f, 180, 120, 600, 1000, 2400)));
    out.push_back(pain("pain_3", 613, vowel(0.3f, 250, 170, 550, 1700, 2500)));
    {
        // The impact comes first: thud at 0, ten crackle grains from 5 ms, and the groan from 60
        // ms, so that it sounds like a reaction to the hit.
        Rng rng(621);
        Signal s = silence(0.65f);
        addThud(s, 0, 1, rng);
        addCrackle(s, 0.005f, 0.05f, 200, 2500, 0.3f, rng);
        Voice v = vowel(0.4f, 160, 110, 600, 1000, 2400);
        v.start = 0.06f, v.breath = 0.25f, v.roughness = 0.3f, v.env = {0.02f, 0.12f, 0.05f}, v.gain = 0.7f;
        addVoice(s, v, rng);
        out.push_back(finish("fall_damage", std::move(s), false, 0.85f));
    }
    {
        // The cry falls from 200 to 90 Hz over 1.2 s. The body lands at 1.0 s, under its fading
        // end, and the thud finishes at 1.4 s, inside the buffer.
        Rng rng(622);
        Signal s = silence(1.5f);
        Voice v = vowel(1.2f, 200, 90, 750, 1200, 2600);
        v.breath = 0.3f, v.roughness = 0.2f, v.env = {0.03f, 0.4f, 0.3f};
        addVoice(s, v, rng);
        addThud(s, 1.0f, 0.6f, rng);
        out.push_back(finish("player_death", std::move(s), false, 0.85f));
    }
    {
        Rng rng(623);
        Signal s = silence(0.35f);
        addThud(s, 0, 1, rng);
        addNoise(s,
                 {.start = 0,
                  .length = 0.2f,
                  .env = {0.01f, 0.05f},
                  .filter = Filter::BandPass,
                  .freqStart = 1800,
                  .freqEnd = 1200,
                  .q = 0.7f,
                  .gain = 0.3f},
                 rng);
        out.push_back(finish("body_hit", std::move(s), false, 0.75f));
    }
    out.push_back(zombie("zombie_growl_1", 631, vowel(1.1f, 80, 65, 500, 900, 2300), false));
    out.push_back(zombie("zombie_growl_2", 632, vowel(1.4f, 95, 70, 650, 1050, 2400), false));
    // This growl rises in pitch where the other two fall, which sets it apart when they are played
    // in turn.
    out.push_back(zombie("zombie_growl_3", 633, vowel(1.0f, 70, 85, 450, 800, 2200), false));
    out.push_back(zombie("zombie_attack_1", 641, vowel(0.7f, 120, 85, 800, 1300, 2700), true));
    out.push_back(zombie("zombie_attack_2", 642, vowel(0.6f, 150, 90, 750, 1250, 2600), true));
    out.push_back(zombie("zombie_attack_3", 643, vowel(0.8f, 110, 95, 850, 1400, 2800), true));
    {
        // Calls addVoice directly and not through zombie(), so there is no half-pitch layer. The
        // thud at 1.3 s overlaps the end of the 1.5 s groan.
        Rng rng(651);
        Signal s = silence(1.8f);
        Voice v = vowel(1.5f, 90, 50, 550, 950, 2300);
        v.breath = 0.5f, v.roughness = 0.8f, v.env = {0.1f, 0.5f, 0.3f};
        addVoice(s, v, rng);
        addThud(s, 1.3f, 0.7f, rng);
        out.push_back(finish("zombie_death", std::move(s), false, 0.85f));
    }
    out.push_back(breathSound("inhale", 661, false));
    out.push_back(breathSound("breath", 662, true));
    {
        // A bright slap whose cutoff falls, then a longer wash 20 ms later, then 25 bubbles. The
        // last bubble can end at 0.05 + 0.765 + 0.06 = 0.875 s, before the clip does.
        Rng rng(671);
        Signal s = silence(1.0f);
        addNoise(s,
                 {.start = 0,
                  .length = 0.6f,
                  .env = {0.005f, 0.15f},
                  .filter = Filter::LowPass,
                  .freqStart = 3000,
                  .freqEnd = 900,
                  .gain = 1},
                 rng);
        addNoise(s,
                 {.start = 0.02f,
                  .length = 0.9f,
                  .env = {0.01f, 0.3f},
                  .filter = Filter::BandPass,
                  .freqStart = 1500,
                  .freqEnd = 900,
                  .q = 0.8f,
                  .gain = 0.6f},
                 rng);
        addBubbles(s, 0.05f, 0.9f, 25, 0.35f, rng);
        out.push_back(finish("splash", std::move(s), false, 0.85f));
    }
    {
        // The slow 0.12 s attack makes this a push through water and not a hit like the splash.
        // The second layer stays at 1800 Hz as a light hiss on top.
        Rng rng(672);
        Signal s = silence(0.8f);
        addNoise(s,
                 {.start = 0,
                  .length = 0.8f,
                  .env = {0.12f, 0.2f, 0.1f},
                  .filter = Filter::BandPass,
                  .freqStart = 500,
                  .freqEnd = 900,
                  .q = 0.9f,
                  .gain = 1},
                 rng);
        addNoise(s,
                 {.start = 0.05f,
                  .length = 0.5f,
                  .env = {0.08f, 0.15f},
                  .filter = Filter::BandPass,
                  .freqStart = 1800,
                  .freqEnd = 1800,
                  .q = 1,
                  .gain = 0.3f},
                 rng);
        addBubbles(s, 0.1f, 0.6f, 8, 0.3f, rng);
        out.push_back(finish("wading", std::move(s), false, 0.75f));
    }
    {
        // 2 s loop: the 55 Hz hum has whole cycles in the loop, the rest is noise folded at the seam.
        Rng rng(673);
        // 0.1 s more than the loop needs: finish() folds that surplus onto the head, leaving 2.0
        // s, in which 55 Hz completes 110 cycles. Change the length, the tail or the pitch
        // together, or the hum will jump at the seam.
        Signal s = silence(2.1f);
        addNoise(s,
                 {.start = 0,
                  .length = 2.1f,
                  .env = {0.0001f, 1.0f, 10.0f},
                  .filter = Filter::LowPass,
                  .freqStart = 350,
                  .freqEnd = 350,
                  .gain = 1,
                  .brown = true},
                 rng);
        addTone(s, {.start = 0,
                    .length = 2.1f,
                    .env = {0.0001f, 1.0f, 10.0f},
                    .freqStart = 55,
                    .freqEnd = 55,
                    .gain = 0.05f});
        // Bubbles start at 0.1 s or later and end by 0.1 + 1.615 + 0.06 = 1.775 s, so none falls
        // in the head or tail that the fold mixes.
        addBubbles(s, 0.1f, 1.9f, 10, 0.08f, rng, 0.6f);
        out.push_back(finish("underwater_loop", std::move(s), true, 0.6f, 0.1f));
    }
}

} // namespace nf::gen
