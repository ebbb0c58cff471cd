#pragma once
// Transform clips: tracks of key frames on objects below the animated one, and events that
// call a handler by message name on the animated object's components. Loaded from JSON:
//
//   { "name": "OpenGate", "length": 2.0, "wrapMode": "once",
//     "tracks": [ { "path": "Door", "property": "localRotation", "interpolation": "smooth",
//                   "keys": [ { "time": 0, "value": [0, 0, 0] },
//                             { "time": 2, "value": [0, 90, 0], "interpolation": "linear" } ] } ],
//     "events": [ { "time": 1.0, "function": "EnableColliders" } ] }
//
// path: names below the animated object joined by '/', "" for the object itself.
// property: localPosition, localRotation (Euler degrees), localScale, active, rendererEnabled
// (flags take true/false). interpolation: linear or smooth, per track, overridable per key
// (a key's mode governs the segment that ends at it). wrapMode: once, loop, pingpong,
// clampForever. An event may carry a number "arg".

#include "engine/core/Limits.h"
#include "engine/core/math.h"
#include "engine/scene/Message.h"

#include <algorithm>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace nf {

class SceneObject;

enum class WrapMode : int32_t { Default = 0, Once = 1, Loop = 2, PingPong = 4, ClampForever = 8 };
enum class AnimProperty : int32_t { LocalPosition, LocalRotation, LocalScale, Active, RendererEnabled };
enum class Interpolation : int32_t { Linear, Smooth };

struct AnimKey {
    float time = 0;
    Vec3 value{0};
    Interpolation interpolation = Interpolation::Linear;
};

struct AnimTrack {
    std::string path;
    AnimProperty property = AnimProperty::LocalPosition;
    std::vector<AnimKey> keys; // sorted by time
    Vec3 Evaluate(float t) const;
};

struct AnimEvent {
    float time = 0;
    MessageName function;
    MessageArg arg;
};

struct AnimationClip {
    std::string name;
    float length = 0;
    WrapMode wrapMode = WrapMode::Once;
    std::vector<AnimTrack> tracks;
    std::vector<AnimEvent> events; // sorted by time

    // Clip time for a play time under a wrap mode (Default reads the clip's own mode).
    float WrapTime(float playTime, WrapMode mode = WrapMode::Default) const;
    // Calls f(event) for every event passed when play time goes from t0 to t1 (t0 <= t1):
    // once per pass through the event's time, each loop or ping-pong sweep counting as one
    // pass. A pass starts inclusive at t0 only when includeStart is set.
    template <class F>
    void ForEventsBetween(float t0, float t1, bool includeStart, WrapMode mode, F&& f) const;
};

bool ParseWrapMode(const std::string& s, WrapMode& out); // once, loop, pingpong, clampForever

// Parses clip JSON; false with a reason naming the field.
bool ParseAnimationClip(std::string_view json, AnimationClip& out, std::string& error);
std::shared_ptr<AnimationClip> LoadAnimationClipFile(const std::string& file, std::string& error);

// Shown or hidden renderers are the render module's: it installs the hook.
using RendererFlagHook = void (*)(SceneObject&, bool shown);
void SetRendererFlagHook(RendererFlagHook hook);
RendererFlagHook GetRendererFlagHook();

namespace animdetail {
// Positions on the play-time axis where an event at clip time e happens, inside (t0, t1].
void EventPasses(float e, float length, WrapMode mode, float t0, float t1, bool includeStart,
                 std::vector<float>& out);
} // namespace animdetail

template <class F>
void AnimationClip::ForEventsBetween(float t0, float t1, bool includeStart, WrapMode mode, F&& f) const {
    if (events.empty()) return;
    if (mode == WrapMode::Default) mode = wrapMode;
    struct Hit {
        float at;
        size_t index;
    };
    std::vector<Hit> hits;
    std::vector<float> passes;
    for (size_t i = 0; i < events.size(); ++i) {
        passes.clear();
        animdetail::EventPasses(events[i].time, length, mode, t0, t1, includeStart, passes);
        for (float at : passes)
            hits.push_back({at, i});
    }
    std::sort(hits.begin(), hits.end(),
              [](const Hit& a, const Hit& b) { return a.at < b.at || (a.at == b.at && a.index < b.index); });
    // The latest passes win when a frame holds more than one frame may fire.
    const size_t skip =
        hits.size() > size_t(kMaxClipEventsPerFrame) ? hits.size() - kMaxClipEventsPerFrame : 0;
    for (size_t i = skip; i < hits.size(); ++i)
        f(events[hits[i].index]);
}

} // namespace nf
