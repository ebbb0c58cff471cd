// Animation clips: parsed, then sampled and their events walked over a long and a short step.
#include "engine/anim/AnimationClip.h"

#include <string_view>

// Parses the input as a clip and, if that succeeds, evaluates each track and walks the events in
// the Once, Loop and PingPong modes; text that fails to parse ends the run early.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    nf::AnimationClip clip;
    std::string error;
    if (!nf::ParseAnimationClip(std::string_view(reinterpret_cast<const char*>(data), size), clip, error))
        return 0;
    for (const auto& track : clip.tracks)
        for (float t : {-1.0f, 0.0f, clip.length * 0.5f, clip.length, 1e6f})
            (void)track.Evaluate(clip.WrapTime(t));
    int fired = 0;
    for (nf::WrapMode mode : {nf::WrapMode::Once, nf::WrapMode::Loop, nf::WrapMode::PingPong})
        for (auto [t0, t1] :
             {std::pair{0.0f, 1.0f / 60}, std::pair{0.0f, 1.0f / 3}, std::pair{1e5f, 1e5f + 0.3f}})
            clip.ForEventsBetween(t0, t1, true, mode, [&](const nf::AnimEvent&) { ++fired; });
    // The count starts at 0 and only goes up, so this returns 0 while still using the result.
    return fired < 0;
}
