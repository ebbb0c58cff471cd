/*
 * Drives audio sources through a real World, mostly on the null backend, so that playback is
 * judged by recorded plays, the voice count and the source's clock. The fixture sets process-wide
 * defaults and then asks the world for its service, which takes them up; Source builds an object
 * around a generated tone and Frames moves time on. Two tests ask for an output device instead.
 * The WAV tests build files byte by byte for ParseWav, then write one to disk and load it back
 * through the asset cache.
 */
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioService.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/Register.h"
#include "engine/scene/AssetCache.h"
#include "engine/scene/World.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>

namespace nf {
namespace {

// The sample count is seconds times rate, so 0.25 s gives 2000 samples. The wave depends on
// nothing but the arguments, which lets a test compare a loaded clip with a second call.
std::shared_ptr<AudioClip> Tone(std::string name, double seconds, int rate = 8000) {
    auto c = std::make_shared<AudioClip>();
    c->name = std::move(name);
    c->sampleRate = rate;
    c->samples.resize(size_t(seconds * rate));
    for (size_t i = 0; i < c->samples.size(); ++i)
        c->samples[i] = int16_t(8000 * std::sin(double(i) * 0.3));
    return c;
}

class AudioFixture : public ::testing::Test {
protected:
    static void SetUpTestSuite() { RegisterAudioTypes(); }
    AudioFixture() {
        AudioService::SetDefaults({AudioBackend::Null, "", true});
        audio = &AudioService::Of(world);
    }
    ~AudioFixture() override { AudioService::SetDefaults({}); }

    AudioSource& Source(const std::string& path, std::shared_ptr<AudioClip> clip, bool playOnAwake = false) {
        SceneObject* parent = nullptr;
        std::string name = path;
        if (auto slash = path.find('/'); slash != std::string::npos) {
            parent = &world.CreateObject(path.substr(0, slash));
            name = path.substr(slash + 1);
        }
        SceneObject& o = world.CreateObject(name, parent);
        // Kept inactive while it is filled in: activation is what triggers playOnAwake, so clip
        // and flag must be set before it.
        o.SetActive(false);
        auto& s = o.AddComponent<AudioSource>();
        s.clip.ptr = std::move(clip);
        s.playOnAwake = playOnAwake;
        o.SetActive(true);
        return s;
    }
    void Frames(int n, float dt = 0.1f) {
        for (int i = 0; i < n; ++i)
            world.Frame(dt);
    }

    World world;
    AudioService* audio = nullptr;
};

TEST_F(AudioFixture, PlaysAreRecordedWithClipSourceVolumeAndPitch) {
    auto shot = Tone("shot_rifle", 0.3);
    auto& gun = Source("Player/Gun", Tone("reload", 1.0));
    gun.volume = 0.7f;
    gun.pitch = 1.2f;
    gun.Play();
    gun.PlayOneShot(shot, 0.5f);
    ASSERT_EQ(audio->Plays().size(), 2u);
    const AudioPlay& clip = audio->Plays()[0];
    EXPECT_EQ(clip.clip, "reload");
    EXPECT_EQ(clip.source, "Player/Gun");
    EXPECT_FLOAT_EQ(clip.volume, 0.7f);
    EXPECT_FLOAT_EQ(clip.pitch, 1.2f);
    EXPECT_FALSE(clip.oneShot);
    const AudioPlay& one = audio->Plays()[1];
    EXPECT_EQ(one.clip, "shot_rifle");
    EXPECT_TRUE(one.oneShot);
    // The one-shot's own scale multiplies the source's volume: 0.5 * 0.7 = 0.35.
    EXPECT_FLOAT_EQ(one.volume, 0.35f);
    EXPECT_EQ(audio->backend(), AudioBackend::Null);
}

TEST_F(AudioFixture, IsPlayingFollowsTheClipLengthInRealTimeEvenAtTimeScaleZero) {
    world.time().timeScale = 0; // the menus play at scale 0
    auto& s = Source("Menu", Tone("click", 0.5));
    s.Play();
    EXPECT_TRUE(s.IsPlaying());
    Frames(5); // the frame it started in does not count: 0.4 s heard
    EXPECT_TRUE(s.IsPlaying());
    EXPECT_NEAR(s.time(), 0.4, 1e-6);
    // The sixth frame brings the clock to 0.5 s, the clip's full length, and the finished voice is
    // dropped in that same frame.
    Frames(1);
    EXPECT_FALSE(s.IsPlaying());
    EXPECT_EQ(audio->VoiceCount(), 0u);
}

TEST_F(AudioFixture, PitchSpeedsTheClockAndLoopsWrap) {
    auto& fast = Source("Fast", Tone("a", 1.0));
    fast.pitch = 2;
    auto& looped = Source("Loop", Tone("engine_loop", 0.25));
    looped.loop = true;
    fast.Play();
    looped.Play();
    // The starting frame adds no time; the five after it add 0.5 s. At pitch 2 that is 1.0 s of
    // clip, the whole of it, while the loop has gone round twice and is back at 0.
    Frames(1);
    Frames(5);
    EXPECT_FALSE(fast.IsPlaying()); // 0.5 s at double speed
    EXPECT_TRUE(looped.IsPlaying());
    EXPECT_NEAR(looped.time(), 0.0, 1e-6); // 0.5 s into a 0.25 s loop
    looped.Stop();
    EXPECT_FALSE(looped.IsPlaying());
}

TEST_F(AudioFixture, PauseHoldsTheClockAndListenerPauseHoldsEverything) {
    auto& s = Source("S", Tone("a", 1.0));
    s.Play();
    Frames(3);
    s.Pause();
    EXPECT_FALSE(s.IsPlaying());
    // Two seconds, twice the clip's length: if the pause let the clock run, the source would be
    // finished by now.
    Frames(20);
    s.UnPause();
    EXPECT_TRUE(s.IsPlaying());
    EXPECT_NEAR(s.time(), 0.2, 1e-6);

    // A pause of the whole service differs from a source's own: the clock holds, but IsPlaying
    // stays true.
    audio->SetPaused(true);
    Frames(20);
    EXPECT_TRUE(s.IsPlaying());
    EXPECT_NEAR(s.time(), 0.2, 1e-6);
    audio->SetPaused(false);
    Frames(9);
    EXPECT_FALSE(s.IsPlaying());
}

TEST_F(AudioFixture, PlayOnAwakePlaysWhenLiveAndDeactivationStops) {
    auto& s = Source("Ambient", Tone("wind", 5.0), true);
    EXPECT_TRUE(s.IsPlaying());
    ASSERT_EQ(audio->Plays().size(), 1u);
    s.object().SetActive(false);
    EXPECT_FALSE(s.IsPlaying());
    s.object().SetActive(true); // plays again, as a fresh start
    EXPECT_TRUE(s.IsPlaying());
    EXPECT_EQ(audio->Plays().size(), 2u);

    // With no clip there is nothing to start: neither activation nor a one-shot adds a record, so
    // the count stays at two.
    auto& silent = Source("NoClip", nullptr, true);
    EXPECT_FALSE(silent.IsPlaying());
    silent.PlayOneShot(std::shared_ptr<AudioClip>{});
    EXPECT_EQ(audio->Plays().size(), 2u);
}

TEST_F(AudioFixture, SoundAtAPointIsATemporaryObjectThatEndsWithTheClip) {
    const size_t before = world.ObjectCount();
    AudioSource* s = AudioSource::PlayClipAtPoint(world, Tone("explosion_1", 0.35), {4, 0, 9}, 0.8f);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(world.ObjectCount(), before + 1);
    ASSERT_EQ(audio->Plays().size(), 1u);
    EXPECT_TRUE(audio->Plays()[0].spatial);
    EXPECT_EQ(audio->Plays()[0].position, Vec3(4, 0, 9));
    EXPECT_FLOAT_EQ(audio->Plays()[0].volume, 0.8f);
    // The first frame does not count, so four frames give 0.3 s of a 0.35 s clip and the object is
    // still there. The fifth passes the end, and the object is gone within that frame.
    Frames(4);
    EXPECT_EQ(world.ObjectCount(), before + 1);
    Frames(1);
    EXPECT_EQ(world.ObjectCount(), before);
}

// Clip and one-shot hold a voice each. Both sounds last 2 s, so after one frame of 0.1 s the
// voices can have ended through the destruction alone.
TEST_F(AudioFixture, ADestroyedSourceEndsItsVoices) {
    auto& s = Source("Zombie", Tone("attack", 2.0));
    s.Play();
    s.PlayOneShot(Tone("pain", 2.0));
    EXPECT_EQ(audio->VoiceCount(), 2u);
    world.Destroy(s.object());
    Frames(1);
    EXPECT_EQ(audio->VoiceCount(), 0u);
}

TEST(AudioDevice, NoDeviceFallsBackToSilenceWithOneLogLine) {
    AudioService::SetDefaults({AudioBackend::Device, "no such output device", false});
    RegisterAudioTypes();
    World world;
    AudioService& audio = AudioService::Of(world);
    // The service took its settings when it was created, so the defaults can be reset at once and
    // later tests do not inherit this device name.
    AudioService::SetDefaults({});
    EXPECT_EQ(audio.backend(), AudioBackend::Null);
    int lines = 0;
    for (const auto& l : world.log().Lines())
        if (l.text.starts_with("audio:")) ++lines;
    EXPECT_EQ(lines, 1);
    EXPECT_EQ(world.log().ErrorCount(), 0); // the game runs on

    auto& s = world.CreateObject("S").AddComponent<AudioSource>();
    s.clip.ptr = Tone("a", 0.2);
    s.Play();
    EXPECT_TRUE(s.IsPlaying());
    for (int i = 0; i < 4; ++i)
        world.Frame(0.1f);
    EXPECT_FALSE(s.IsPlaying());
}

TEST(AudioDevice, DefaultDevicePlaysWhenOneIsPresent) {
    AudioService::SetDefaults({AudioBackend::Device, "", true});
    RegisterAudioTypes();
    World world;
    AudioService& audio = AudioService::Of(world);
    AudioService::SetDefaults({});
    if (audio.backend() != AudioBackend::Device) GTEST_SKIP() << "no audio output device here";
    world.CreateObject("Listener").AddComponent<AudioListener>();
    auto& s = world.CreateObject("S").AddComponent<AudioSource>();
    s.clip.ptr = Tone("a", 0.2);
    s.spatialBlend = 1;
    s.Play();
    for (int i = 0; i < 3; ++i)
        world.Frame(0.05f);
    EXPECT_TRUE(s.IsPlaying());
    EXPECT_EQ(audio.Plays().size(), 1u);
}

// WAV files: a table of good encodings and broken files.
std::string Wav(int format, int channels, int rate, int bits, const std::string& data, bool withData = true) {
    // The RIFF size field is left as four underscores, so the accepted cases also show that the
    // parser does not rely on it.
    std::string b = "RIFF____WAVEfmt ";
    auto u32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i)
            b += char(v >> (8 * i));
    };
    auto u16 = [&](uint16_t v) {
        b += char(v);
        b += char(v >> 8);
    };
    u32(16);
    u16(uint16_t(format));
    u16(uint16_t(channels));
    u32(uint32_t(rate));
    u32(uint32_t(rate * channels * bits / 8));
    u16(uint16_t(channels * bits / 8));
    u16(uint16_t(bits));
    // An unrelated chunk before the data makes the parser skip what it does not need. Its length
    // of 3 is odd, so a pad byte follows that the length does not count; without stepping over it
    // the parser would miss the data chunk.
    b += "LIST";
    u32(3);
    b += "abc";
    b += '\0'; // odd chunk padded
    if (withData) {
        b += "data";
        u32(uint32_t(data.size()));
        b += data;
    }
    return b;
}

struct WavCase {
    const char* name;
    std::string bytes;
    bool ok;
    // Samples per channel: the same four bytes are two frames in 16-bit mono and one in stereo.
    size_t frames;
    int channels;
    int16_t first;
    const char* error; // part of the error
};
void PrintTo(const WavCase& c, std::ostream* os) {
    *os << c.name;
}

class WavFiles : public ::testing::TestWithParam<WavCase> {};

TEST_P(WavFiles, ReadOrReject) {
    const WavCase& c = GetParam();
    AudioClip clip;
    std::string error;
    const bool ok = ParseWav(c.bytes, "sounds/test.wav", clip, error);
    ASSERT_EQ(ok, c.ok) << error;
    if (ok) {
        EXPECT_EQ(clip.Frames(), c.frames);
        EXPECT_EQ(clip.channels, c.channels);
        EXPECT_EQ(clip.samples.at(0), c.first);
        EXPECT_EQ(clip.name, "test");
    } else {
        EXPECT_NE(error.find("sounds/test.wav"), std::string::npos) << error;
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
}

// The explicit length is needed because the bytes include zeros, at which a plain C string would
// end.
const std::string k16{"\x00\x40\x00\xc0", 4};    // 16384, -16384
const std::string kFloat{"\x00\x00\x00\x3f", 4}; // 0.5f
// The good cases all come out near half scale as 16-bit samples. 8-bit data is unsigned around
// 128, so 0xc0 is 64, then 64 << 8 = 16384; 0.5f gives 16383, as 0.5 * 32767 = 16383.5 loses its
// fraction. The samples start at byte 56, so cutting at 59 leaves three data bytes: one whole
// sample, the odd byte dropped.
INSTANTIATE_TEST_SUITE_P(
    Encodings, WavFiles,
    ::testing::Values(
        WavCase{"pcm16mono", Wav(1, 1, 22050, 16, k16), true, 2, 1, 16384, ""},
        WavCase{"pcm16stereo", Wav(1, 2, 44100, 16, k16), true, 1, 2, 16384, ""},
        WavCase{"pcm8", Wav(1, 1, 8000, 8, std::string("\xc0\x40", 2)), true, 2, 1, 64 << 8, ""},
        WavCase{"pcm24", Wav(1, 1, 8000, 24, std::string("\x00\x00\x40", 3)), true, 1, 1, 16384, ""},
        WavCase{"float32", Wav(3, 1, 8000, 32, kFloat), true, 1, 1, 16383, ""},
        WavCase{"truncatedDataKeepsWhole", Wav(1, 1, 8000, 16, k16).substr(0, 59), true, 1, 1, 16384, ""},
        WavCase{"notRiff", "hello, this is not a sound file", false, 0, 0, 0, "not a RIFF/WAVE"},
        WavCase{"empty", "", false, 0, 0, 0, "not a RIFF/WAVE"},
        WavCase{"noData", Wav(1, 1, 8000, 16, k16, false), false, 0, 0, 0, "no data chunk"},
        WavCase{"adpcm", Wav(2, 1, 8000, 4, k16), false, 0, 0, 0, "sample format 2"},
        WavCase{"threeChannels", Wav(1, 3, 8000, 16, k16 + k16 + k16), false, 0, 0, 0, "channel count 3"},
        WavCase{"oddBits", Wav(1, 1, 8000, 12, k16), false, 0, 0, 0, "12 bits"},
        WavCase{"zeroRate", Wav(1, 1, 0, 16, k16), false, 0, 0, 0, "sample rate"}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(WavAsset, LoadsThroughTheAssetCacheByContentPath) {
    RegisterAudioTypes();
    const auto dir = std::filesystem::temp_directory_path() / ("nf_audio_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir / "sounds");
    std::string error;
    ASSERT_TRUE(WriteWav(dir / "sounds" / "beep.wav", *Tone("beep", 0.25), error)) << error;
    { std::ofstream(dir / "sounds" / "broken.wav") << "RIFF"; }
    const auto oldRoot = ContentRoot();
    SetContentRoot(dir);
    ClearAssetCache();
    auto clip = LoadAsset<AudioClip>("sounds/beep.wav", error);
    ASSERT_NE(clip, nullptr) << error;
    EXPECT_EQ(clip->name, "beep");
    EXPECT_NEAR(clip->Length(), 0.25, 1e-9);
    EXPECT_EQ(clip->samples, Tone("beep", 0.25)->samples);
    error.clear();
    EXPECT_EQ(LoadAsset<AudioClip>("sounds/broken.wav", error), nullptr);
    EXPECT_NE(error.find("broken.wav"), std::string::npos) << error;
    // Cleared before the old root returns, so no clip from the temporary folder stays cached for
    // later tests.
    ClearAssetCache();
    SetContentRoot(oldRoot);
    std::filesystem::remove_all(dir);
}

} // namespace
} // namespace nf
