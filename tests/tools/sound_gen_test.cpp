/*
 * Checks the sounds that generateSounds() builds in memory, and the WAV bytes encodeWav() makes of
 * them, without reading or writing a sound file itself. The fixture generates the set once for the
 * suite and the tests only read it, so they can run in any order; the repeatability test alone
 * generates a second set. The helpers above and between the tests turn 16-bit samples into seconds
 * and into levels where full scale is 1.
 */
#include "tools/gen_sounds/Sound.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <set>

namespace nf::gen {
namespace {

class GeneratedSounds : public ::testing::Test {
protected:
    // Held by pointer so that the set is built when the suite starts, not during static
    // initialisation. sounds() dereferences it unchecked, so it is valid only between this call
    // and TearDownTestSuite.
    static void SetUpTestSuite() { s_Sounds = new std::vector<Sound>(generateSounds()); }
    static void TearDownTestSuite() {
        delete s_Sounds;
        s_Sounds = nullptr;
    }
    static const std::vector<Sound>& sounds() { return *s_Sounds; }
    static std::vector<Sound>* s_Sounds;
};
std::vector<Sound>* GeneratedSounds::s_Sounds = nullptr;

double seconds(const Sound& s) {
    return static_cast<double>(s.samples.size()) / s.sampleRate;
}

bool IsAmbience(const Sound& s) {
    return s.name.starts_with("ambience_");
}

bool IsMusic(const Sound& s) {
    return s.name.starts_with("music_");
}

// The longest a clip may be: music and ambience are beds that loop; everything else is short.
double LongestFor(const Sound& s, double effect) {
    // Music and ambience ignore the caller's limit: LongestFor(s, 2.5) gives 8.1 for
    // "ambience_yard" and 2.5 for "lift_loop".
    return IsMusic(s) ? 12.1 : IsAmbience(s) ? 8.1 : effect;
}

// Root mean square as a share of full scale: a constant 16384 gives 0.5. The vector must not be
// empty, as 0 / 0 would give NaN.
double rms(const std::vector<int16_t>& v) {
    double sum = 0;
    for (int16_t x : v)
        sum += static_cast<double>(x) * x;
    return std::sqrt(sum / static_cast<double>(v.size())) / 32768.0;
}

// Starts at the highest byte and shifts down to the lowest: 44 AC 00 00 in hex becomes 0xAC44,
// which is 44100.
uint32_t readLittleEndian(const std::vector<uint8_t>& b, size_t at, int bytes) {
    uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i)
        v = (v << 8) | b[at + static_cast<size_t>(i)];
    return v;
}

TEST_F(GeneratedSounds, SecondRunGivesTheSameWavBytes) {
    const std::vector<Sound> again = generateSounds();
    ASSERT_EQ(again.size(), sounds().size());
    for (size_t i = 0; i < again.size(); ++i) {
        SCOPED_TRACE(again[i].name);
        EXPECT_EQ(encodeWav(again[i]), encodeWav(sounds()[i]));
    }
}

// Loudness as the ear takes a short sound: the loudest 50 ms.
double shortTermLoudness(const Sound& s) {
    // At 44100 Hz the window is 2205 samples and moves on by 1102, so a burst cut by one window's
    // edge falls well inside the next. A clip shorter than one window never enters the loop and
    // returns 0.
    const size_t window = static_cast<size_t>(s.sampleRate) / 20;
    double best = 0;
    for (size_t at = 0; at + window <= s.samples.size(); at += window / 2)
        best = std::max(best, rms({s.samples.begin() + static_cast<long>(at),
                                   s.samples.begin() + static_cast<long>(at + window)}));
    return best;
}

// Gunshots lead the mix: each one is louder than anything that is not a blast. The silenced
// shot is meant to be quiet.
TEST_F(GeneratedSounds, GunshotsAreTheLoudestSoundsBesideBlasts) {
    auto isShot = [](const Sound& s) {
        return s.name.size() > 5 && s.name.ends_with("_shot") && s.name != "silenced_shot" &&
               s.name != "launcher_shot";
    };
    auto isBlast = [](const Sound& s) {
        return s.name.starts_with("explosion") || s.name == "launcher_shot" || s.name == "crash";
    };
    double quietestShot = 1;
    int shots = 0;
    for (const Sound& s : sounds())
        if (isShot(s)) {
            quietestShot = std::min(quietestShot, shortTermLoudness(s));
            ++shots;
        }
    // With no shots found, quietestShot would still be 1 and the comparison below would prove
    // almost nothing.
    ASSERT_GE(shots, 4);
    for (const Sound& s : sounds()) {
        if (isShot(s) || isBlast(s)) continue;
        EXPECT_LT(shortTermLoudness(s), quietestShot) << s.name;
    }
}

TEST_F(GeneratedSounds, WavHeaderDescribesMonoPcm) {
    for (const Sound& s : sounds()) {
        SCOPED_TRACE(s.name);
        const std::vector<uint8_t> wav = encodeWav(s);
        // A 44-byte header, then two bytes per sample. It has to be an ASSERT, since the reads
        // below index into these bytes.
        ASSERT_EQ(wav.size(), 44 + s.samples.size() * 2);
        EXPECT_EQ(std::string(wav.begin(), wav.begin() + 4), "RIFF");
        // The RIFF size leaves out the tag and the size field itself, 8 bytes together.
        EXPECT_EQ(readLittleEndian(wav, 4, 4), wav.size() - 8);
        EXPECT_EQ(std::string(wav.begin() + 8, wav.begin() + 16), "WAVEfmt ");
        EXPECT_EQ(readLittleEndian(wav, 20, 2), 1u); // PCM
        EXPECT_EQ(readLittleEndian(wav, 22, 2), 1u); // mono
        EXPECT_EQ(readLittleEndian(wav, 24, 4), static_cast<uint32_t>(s.sampleRate));
        EXPECT_EQ(readLittleEndian(wav, 34, 2), 16u); // bits
        EXPECT_EQ(std::string(wav.begin() + 36, wav.begin() + 40), "data");
        EXPECT_EQ(readLittleEndian(wav, 40, 4), s.samples.size() * 2);
        // The cast brings the sign back: bytes FF FF read as 65535 and become -1.
        EXPECT_EQ(static_cast<int16_t>(readLittleEndian(wav, 44, 2)), s.samples[0]);
    }
}

TEST_F(GeneratedSounds, LevelsAndLengthsAreUsable) {
    std::set<std::string> names;
    for (const Sound& s : sounds()) {
        SCOPED_TRACE(s.name);
        EXPECT_TRUE(names.insert(s.name).second) << "duplicate name";
        EXPECT_EQ(s.sampleRate, 44100);
        EXPECT_GE(seconds(s), 0.03);
        EXPECT_LE(seconds(s), LongestFor(s, 2.5));
        int peak = 0;
        for (int16_t x : s.samples)
            peak = std::max(peak, std::abs(static_cast<int>(x)));
        // The peak is taken on ints, so a sample of -32768 counts as 32768 and fails here too.
        EXPECT_LT(peak, 32767) << "clipped";
        EXPECT_GT(peak, 32768 / 4) << "not normalised";
        EXPECT_GT(rms(s.samples), 0.02) << "nearly silent";
    }
}

TEST_F(GeneratedSounds, OneShotsStartAndEndAtRest) {
    for (const Sound& s : sounds()) {
        if (s.loops) continue;
        SCOPED_TRACE(s.name);
        // 330 is about 1% of full scale; a larger jump from or to silence could be heard as a
        // click.
        EXPECT_LT(std::abs(s.samples.front()), 330);
        EXPECT_LT(std::abs(s.samples.back()), 330);
    }
}

TEST_F(GeneratedSounds, LoopsJoinWithoutClick) {
    std::set<std::string> loops;
    for (const Sound& s : sounds()) {
        if (!s.loops) continue;
        SCOPED_TRACE(s.name);
        loops.insert(s.name);
        EXPECT_GE(seconds(s), 0.9);
        EXPECT_LE(seconds(s), LongestFor(s, 2.1));
        // The jump from the last sample back to the first should look like any other step.
        double stepSq = 0;
        for (size_t i = 1; i < s.samples.size(); ++i) {
            const double d = s.samples[i] - s.samples[i - 1];
            stepSq += d * d;
        }
        const double stepRms = std::sqrt(stepSq / static_cast<double>(s.samples.size() - 1));
        const double seam = std::abs(static_cast<double>(s.samples.front()) - s.samples.back());
        // The limit scales with the loop's own movement: a typical step of 200 allows a seam of
        // 650. The fixed 50 keeps very smooth loops from failing over a few units.
        EXPECT_LE(seam, 3.0 * stepRms + 50.0);
        // Level holds across the seam: the folded head is not a dip or a bump.
        const size_t tenth = s.samples.size() / 10;
        const std::vector<int16_t> head(s.samples.begin(), s.samples.begin() + static_cast<long>(tenth));
        const std::vector<int16_t> middle(s.samples.begin() + static_cast<long>(4 * tenth),
                                          s.samples.begin() + static_cast<long>(5 * tenth));
        // Compares the first tenth with the stretch from 40% to 50%; the ratio may run from 0.65
        // to 1.35.
        EXPECT_NEAR(rms(head) / rms(middle), 1.0, 0.35);
    }
    // An exact match, so a loop added, renamed or no longer flagged as looping fails until this
    // list is updated.
    EXPECT_EQ(loops, (std::set<std::string>{"underwater_loop", "lift_loop", "engine_loop", "skid_loop",
                                            "ambience_yard", "ambience_depot", "ambience_compound",
                                            "music_menu", "music_mission"}));
}

TEST_F(GeneratedSounds, VariantsDiffer) {
    // Starting j at i + 1 compares each pair once and no sound with itself. Only identical samples
    // fail; one differing sample is enough to pass.
    for (size_t i = 0; i < sounds().size(); ++i)
        for (size_t j = i + 1; j < sounds().size(); ++j)
            EXPECT_FALSE(sounds()[i].samples == sounds()[j].samples)
                << sounds()[i].name << " == " << sounds()[j].name;
}

} // namespace
} // namespace nf::gen
