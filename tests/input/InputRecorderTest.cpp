/*
 * Checks that input recorded from one Input can be written to disk, loaded and played into another
 * with the same readable state frame by frame. A seeded random feed drives the live Input while
 * the recorder listens, and Describe turns the state after each frame into text for comparison.
 * Both sides keep the same order: BeginFrame, then the feed or the replay, then the reading. The
 * last test pins the exact text the recorder's timeline is written as.
 */
#include "engine/input/InputRecorder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace nf {
namespace {

// The feed draws its names from the same arrays that Describe reads, so whatever is fed is also
// compared. A name used in just one of the two places would weaken the test without failing it.
const char* const kButtons[] = {"Fire", "Fire2", "Reload", "Jump", "Run", "Crouch", "Prone", "Use"};
const char* const kAxes[] = {"Horizontal", "Vertical", "Mouse X", "Mouse Y", "Mouse ScrollWheel"};
const char* const kKeys[] = {"W", "E", "F", "1", "2", "Escape", "LeftShift"};
const InputSource kSources[] = {InputSource::Keyboard, InputSource::Mouse, InputSource::Controller,
                                InputSource::Touch};

// Everything the game can read from an Input, for frame-by-frame comparison.
std::string Describe(const Input& in) {
    std::ostringstream s;
    // Nine significant digits tell any two different floats apart, so rounding in the text cannot
    // hide a small replay error.
    s.precision(9);
    for (const char* b : kButtons)
        s << b << ':' << in.GetButton(b) << in.GetButtonDown(b) << in.GetButtonUp(b) << ' ';
    for (const char* a : kAxes)
        s << a << ':' << in.GetAxis(a) << ' ';
    for (const char* k : kKeys)
        s << k << ':' << in.GetKey(k) << in.GetKeyDown(k) << in.GetKeyUp(k) << ' ';
    for (int p = 0; p < kPointerButtonCount; ++p)
        s << 'p' << p << ':' << in.GetPointerButton(p) << in.GetPointerButtonDown(p)
          << in.GetPointerButtonUp(p) << ' ';
    s << "pos:" << in.PointerPosition().x << ',' << in.PointerPosition().y
      << " cursor:" << int(in.cursorLock);
    return s.str();
}

// Several back ends feeding overlapping names: presses and releases from two sources, taps within
// one frame, axis values from keys and sticks, pointer motion and cursor changes.
void FeedRandomFrame(Input& in, std::mt19937& rng) {
    auto pick = [&](auto& array) -> decltype(auto) {
        // The distribution includes its upper bound, hence the size minus one.
        return array[std::uniform_int_distribution<size_t>(0, std::size(array) - 1)(rng)];
    };
    std::uniform_real_distribution<float> unit(-1, 1);
    // Zero is a possible draw, so the replay must also get quiet frames right, where held switches
    // and axes stay but the pressed and released flags clear.
    int feeds = std::uniform_int_distribution<int>(0, 6)(rng);
    for (int i = 0; i < feeds; ++i) {
        InputSource src = pick(kSources);
        bool down = rng() % 2;
        switch (rng() % 8) {
        case 0:
        case 1:
            in.SetButton(pick(kButtons), down, src);
            break;
        case 2:
            in.SetKey(pick(kKeys), down, src);
            break;
        case 3:
            // About one axis feed in three is exactly 0, which lets go of that source and uncovers
            // a value another source still holds.
            in.SetAxis(pick(kAxes), rng() % 3 ? unit(rng) : 0.0f, src);
            break;
        case 4:
            in.SetPointerButton(int(rng() % kPointerButtonCount), down, src);
            break;
        case 5:
            // Thirds have no exact binary form, so these positions match after the round trip only
            // if the file keeps full float precision.
            in.SetPointerPosition({float(rng() % 1920) + 0.25f, float(rng() % 1080) / 3.0f});
            break;
        case 6:
            in.SetCursorLock(CursorLock(rng() % 3));
            break;
        case 7: { // a tap inside one frame
            const char* b = pick(kButtons);
            in.SetButton(b, true, src);
            in.SetButton(b, false, src);
            break;
        }
        }
    }
}

TEST(InputRecorder, ReplayReproducesEveryFrame) {
    constexpr int kFrames = 600;
    std::mt19937 rng(20240611);
    Input live;
    InputRecorder recorder(live);
    std::vector<std::string> liveStates;
    for (int f = 0; f < kFrames; ++f) {
        live.BeginFrame();
        FeedRandomFrame(live, rng);
        // Taken before the next BeginFrame, which would clear this frame's pressed and released
        // flags.
        liveStates.push_back(Describe(live));
    }
    recorder.Stop();
    // 600 frames with 3 feeds on average give about 1800 calls. Many change nothing and leave no
    // event, but more than 500 should.
    ASSERT_GT(recorder.Timeline().Size(), 500u) << "the feed should exercise the recorder";

    std::string path = ::testing::TempDir() + "/input_recorder_roundtrip.json";
    Log log;
    ASSERT_TRUE(recorder.Write(path, log));
    InputTimeline replay = InputTimeline::Load(path, log);
    EXPECT_EQ(log.ErrorCount(), 0) << (log.Lines().empty() ? "" : log.Lines()[0].text);
    EXPECT_EQ(replay.Size(), recorder.Timeline().Size());

    Input fresh;
    double start = 0;
    for (int f = 0; f < kFrames; ++f) {
        fresh.BeginFrame();
        replay.Apply(fresh, f, start);
        start += 1.0 / 60;
        // Stops at the first frame that differs, since held state would carry the difference into
        // the frames after it.
        ASSERT_EQ(Describe(fresh), liveStates[size_t(f)]) << "frame " << f;
    }
    EXPECT_TRUE(replay.Finished());
}

TEST(InputRecorder, WritesTheTimelineFormat) {
    Input live;
    InputRecorder recorder(live);
    live.BeginFrame();
    // 0.3f must come out as 0.3 and not as 0.300000012, the float's longer decimal form.
    live.SetAxis("Vertical", 0.3f, InputSource::Controller);
    live.BeginFrame();
    live.SetButton("Jump", true, InputSource::Keyboard);
    live.SetButton("Jump", true, InputSource::Controller); // already held: nothing to record
    live.SetPointerButton(0, true, InputSource::Mouse);
    live.SetPointerPosition({10, 20});
    live.SetCursorLock(CursorLock::Locked);
    recorder.Stop();
    live.SetKey("E", true); // after Stop: not recorded
    // Frames count from 0 at the first BeginFrame, and events of one frame keep the order of the
    // calls.
    EXPECT_EQ(recorder.Timeline().ToJson(), "{\"events\":[\n"
                                            "  {\"frame\":0,\"axis\":\"Vertical\",\"value\":0.3},\n"
                                            "  {\"frame\":1,\"button\":\"Jump\",\"down\":true},\n"
                                            "  {\"frame\":1,\"pointer\":0,\"down\":true},\n"
                                            "  {\"frame\":1,\"pointerPos\":[10.0,20.0]},\n"
                                            "  {\"frame\":1,\"cursor\":\"locked\"}\n"
                                            "]}\n");
}

} // namespace
} // namespace nf
