/*
 * Loads clips from JSON and answers the timing questions of playback: the value of a track at a
 * time, the clip time for a play time, and the moments at which an event is passed. Loading checks
 * the data as it reads, so a loaded clip has non-empty tracks with keys in time order, events
 * sorted and within the clip, and a length that is zero or not below the minimum. The evaluation
 * code relies on that order and does not check it again. The renderer hook is one pointer shared
 * by the whole process.
 */
#include "engine/anim/AnimationClip.h"

#include "engine/core/JsonText.h"
#include "engine/core/Limits.h"

#include <cmath>

namespace nf {

namespace {
// Null until a hook is installed; PoseBlend::Apply then leaves renderer flags alone.
RendererFlagHook gRendererHook = nullptr;

// The tangents are slopes per second, so they are multiplied by the segment's length dt to match
// u, which runs from 0 to 1. At u = 0 the result is p0 and at u = 1 it is p1; with flat tangents,
// u = 0.5 between 0 and 10 gives 5.
float Hermite(float p0, float m0, float p1, float m1, float dt, float u) {
    const float u2 = u * u, u3 = u2 * u;
    return (2 * u3 - 3 * u2 + 1) * p0 + (u3 - 2 * u2 + u) * dt * m0 + (-2 * u3 + 3 * u2) * p1 +
           (u3 - u2) * dt * m1;
}
} // namespace

void SetRendererFlagHook(RendererFlagHook hook) {
    gRendererHook = hook;
}
RendererFlagHook GetRendererFlagHook() {
    return gRendererHook;
}

Vec3 AnimTrack::Evaluate(float t) const {
    if (keys.empty()) return Vec3(0);
    if (t <= keys.front().time) return keys.front().value;
    if (t >= keys.back().time) return keys.back().value;
    // Finds the first key at or after t; the checks above guarantee there is one and that it is
    // not the first. With keys at 0, 1 and 2, t = 1.5 gives i = 2 and u = 0.5. Where two inner
    // keys share a time, that exact time reads the earlier one and anything later starts from the
    // second, which makes a jump.
    size_t i = 1;
    while (keys[i].time < t)
        ++i;
    const AnimKey& a = keys[i - 1];
    const AnimKey& b = keys[i];
    const float dt = b.time - a.time;
    const float u = dt > 0 ? (t - a.time) / dt : 1.0f;
    // A flag holds the value of the key before it until the next key's time is reached, as
    // half-shown has no meaning.
    if (property == AnimProperty::Active || property == AnimProperty::RendererEnabled)
        return u >= 1 ? b.value : a.value; // flags step at keys
    if (b.interpolation == Interpolation::Linear) return a.value + (b.value - a.value) * u;
    // Smooth: auto tangents from the neighbours, flat at the first and last key.
    auto tangent = [&](size_t k) {
        if (k == 0 || k + 1 >= keys.size()) return Vec3(0);
        // The slope runs from the key before to the key after: 0 at 0 s and 10 at 2 s give 5 per
        // second at the key between. Neighbours sharing one time would divide by zero, so they
        // give a flat tangent.
        const float span = keys[k + 1].time - keys[k - 1].time;
        return span > 0 ? (keys[k + 1].value - keys[k - 1].value) / span : Vec3(0);
    };
    const Vec3 m0 = tangent(i - 1), m1 = tangent(i);
    Vec3 out;
    for (int c = 0; c < 3; ++c)
        out[c] = Hermite(a.value[c], m0[c], b.value[c], m1[c], dt, u);
    return out;
}

float AnimationClip::WrapTime(float t, WrapMode mode) const {
    if (mode == WrapMode::Default) mode = wrapMode;
    // A still pose has only time 0, and leaving here means the wrapping below gets a positive
    // length. Once, ClampForever and a clip whose own mode is Default all end in the clamp.
    if (length <= 0) return 0;
    switch (mode) {
    case WrapMode::Loop:
        return Repeat(t, length);
    case WrapMode::PingPong:
        return PingPong(t, length);
    default:
        return Clamp(t, 0.0f, length);
    }
}

namespace animdetail {
// Lists the play times at which the event falls within the window. For a loop of length 2 with the
// event at 0.5, the window from 1.9 to 4.6 covers periods 0 to 2, whose passes are 0.5, 2.5 and
// 4.5; the last two are kept.
void EventPasses(float e, float L, WrapMode mode, float t0, float t1, bool includeStart,
                 std::vector<float>& out) {
    auto take = [&](float at) {
        // The start is left out and the end included, so an event exactly on the border of two
        // frames fires in the first and not again in the second. includeStart admits it when
        // playback begins there.
        if ((at > t0 || (includeStart && at >= t0)) && at <= t1) out.push_back(at);
    };
    if (e < 0 || (L > 0 && e > L)) return;
    if (L <= 0 || (mode != WrapMode::Loop && mode != WrapMode::PingPong)) {
        take(e);
        return;
    }
    // A ping-pong period is one sweep forward and one back. With length 2, an event at 0.5 is
    // passed at 0.5 and again at 3.5 in each period of 4.
    const float period = mode == WrapMode::Loop ? L : 2 * L;
    // The search begins one period early because an event at the very end of a loop falls on the
    // start of the next: with length 2, the event at 2 in period 0 matters to a window starting at
    // 2. Passes outside the window are filtered out by take.
    double first = std::floor(double(t0) / period) - 1;
    const double last = std::floor(double(t1) / period);
    // A long frame over a short loop: only the last passes fire, never more than one frame's worth.
    first = std::max(first, last - kMaxClipEventsPerFrame);
    // Play time starts at zero, so periods before it hold no passes.
    for (double k = std::max(0.0, first); k <= last; ++k) {
        const float base = float(k * period);
        if (mode == WrapMode::Loop) {
            take(base + e);
        } else {
            take(base + e);
            // At a turning point both sweeps meet, so the event counts once there. With length 2,
            // an event at 2 would mirror to 4 - 2 = 2, the same moment twice.
            if (e > 0 && e < L) take(base + 2 * L - e);
        }
    }
}
} // namespace animdetail

namespace {
using nlohmann::json;

bool ReadVec3(const json& v, Vec3& out) {
    // Reading into a local leaves the output untouched when one of the numbers is bad.
    Vec3 r;
    if (v.is_array() && v.size() == 3 && JsonFloat(v[0], r.x) && JsonFloat(v[1], r.y) &&
        JsonFloat(v[2], r.z)) {
        out = r;
        return true;
    }
    return false;
}

bool ReadInterpolation(const json& j, const char* key, Interpolation& out, std::string& error,
                       const std::string& at) {
    // An absent field is no error and leaves the output as the caller set it, which is how a key
    // inherits the mode of its track.
    if (!j.contains(key)) return true;
    const json& v = j[key];
    if (v == "linear")
        out = Interpolation::Linear;
    else if (v == "smooth")
        out = Interpolation::Smooth;
    else {
        error = at + ": field \"" + key + "\" must be \"linear\" or \"smooth\"";
        return false;
    }
    return true;
}
} // namespace

bool ParseWrapMode(const std::string& s, WrapMode& out) {
    if (s == "once")
        out = WrapMode::Once;
    else if (s == "loop")
        out = WrapMode::Loop;
    else if (s == "pingpong")
        out = WrapMode::PingPong;
    else if (s == "clampForever")
        out = WrapMode::ClampForever;
    else if (s == "default")
        out = WrapMode::Default;
    else
        return false;
    return true;
}

namespace {
// Stops at the first problem with a reason. The clip may then hold the tracks read so far, so a
// caller must not use it after a false result.
bool ParseClip(std::string_view text, AnimationClip& clip, std::string& error) {
    json j;
    if (!ParseJsonObject(text, j, error)) return false;
    clip = {};
    if (!ReadTextField(j, "name", clip.name, error)) return false;
    float length = -1;
    if (!ReadFloatField(j, "length", length, error)) return false;
    if (j.contains("wrapMode") &&
        (!j["wrapMode"].is_string() || !ParseWrapMode(j["wrapMode"].get<std::string>(), clip.wrapMode))) {
        error = "field \"wrapMode\" must be once, loop, pingpong or clampForever";
        return false;
    }
    float lastKey = 0;
    if (j.contains("tracks")) {
        if (!j["tracks"].is_array()) {
            error = "field \"tracks\" must be a list";
            return false;
        }
        int ti = 0;
        for (const json& t : j["tracks"]) {
            const std::string at = "track " + std::to_string(ti++);
            if (!t.is_object()) {
                error = at + ": not an object";
                return false;
            }
            AnimTrack track;
            std::string prop;
            if (!ReadTextField(t, "path", track.path, error) || !ReadTextField(t, "property", prop, error)) {
                error = at + ": " + error;
                return false;
            }
            static const std::pair<const char*, AnimProperty> props[] = {
                {"localPosition", AnimProperty::LocalPosition},
                {"localRotation", AnimProperty::LocalRotation},
                {"localScale", AnimProperty::LocalScale},
                {"active", AnimProperty::Active},
                {"rendererEnabled", AnimProperty::RendererEnabled}};
            bool known = false;
            for (auto& [n, p] : props)
                if (prop == n) {
                    track.property = p;
                    known = true;
                }
            if (!known) {
                error = at +
                        ": field \"property\" must be localPosition, localRotation, localScale, active or "
                        "rendererEnabled";
                return false;
            }
            Interpolation trackMode = Interpolation::Linear;
            if (!ReadInterpolation(t, "interpolation", trackMode, error, at)) return false;
            if (!t.contains("keys") || !t["keys"].is_array() || t["keys"].empty()) {
                error = at + ": field \"keys\" must be a non-empty list";
                return false;
            }
            const bool flag =
                track.property == AnimProperty::Active || track.property == AnimProperty::RendererEnabled;
            int ki = 0;
            for (const json& k : t["keys"]) {
                const std::string kat = at + " key " + std::to_string(ki++);
                AnimKey key;
                // The track's mode is the default, and the key's own field may replace it below.
                key.interpolation = trackMode;
                if (!k.is_object() || !k.contains("time") || !JsonFloat(k["time"], key.time) ||
                    !k.contains("value")) {
                    error = kat + ": needs a finite number \"time\" and a \"value\"";
                    return false;
                }
                if (flag) {
                    if (!k["value"].is_boolean()) {
                        error = kat + ": field \"value\" must be true or false";
                        return false;
                    }
                    // The flag is stored as 1 or 0 in all three components; the blend reads x and
                    // compares the weighted mean with 0.5.
                    key.value = Vec3(k["value"].get<bool>() ? 1.0f : 0.0f);
                } else if (!ReadVec3(k["value"], key.value)) {
                    error = kat + ": field \"value\" must be three numbers";
                    return false;
                }
                if (!ReadInterpolation(k, "interpolation", key.interpolation, error, kat)) return false;
                // Equal times are allowed, so two keys at one time can make a value jump. Evaluate
                // needs the order, as it stops at the first key not before its time.
                if (!track.keys.empty() && key.time < track.keys.back().time) {
                    error = kat + ": keys must be in time order";
                    return false;
                }
                lastKey = std::max(lastKey, key.time);
                track.keys.push_back(key);
            }
            clip.tracks.push_back(std::move(track));
        }
    }
    // Without a length the clip ends at its latest key: keys at 0 and 2 give 2. A longer explicit
    // length holds the last values to the end. This must be settled before the events are read,
    // since their times are checked against it.
    clip.length = j.contains("length") ? length : lastKey;
    if (clip.length < 0) {
        error = "field \"length\" must not be negative";
        return false;
    }
    // Zero is a still pose; anything shorter than the bound would loop events without end.
    if (clip.length > 0 && clip.length < kMinClipLength) {
        error = "field \"length\" is below the shortest clip length of " + std::to_string(kMinClipLength) +
                " s (kMinClipLength)";
        return false;
    }
    if (j.contains("events")) {
        if (!j["events"].is_array()) {
            error = "field \"events\" must be a list";
            return false;
        }
        int ei = 0;
        for (const json& e : j["events"]) {
            const std::string at = "event " + std::to_string(ei++);
            AnimEvent ev;
            // The order of the tests matters: the type is confirmed before the name is read as a
            // string, which would throw on another type.
            if (!e.is_object() || !e.contains("time") || !JsonFloat(e["time"], ev.time) ||
                !e.contains("function") || !e["function"].is_string() ||
                e["function"].get<std::string>().empty()) {
                error = at + ": needs a finite number \"time\" and a \"function\" name";
                return false;
            }
            if (ev.time < 0 || ev.time > clip.length) {
                error = at + ": field \"time\" lies outside the clip";
                return false;
            }
            ev.function = MessageName(e["function"].get<std::string>());
            if (e.contains("arg")) {
                float arg = 0;
                if (!JsonFloat(e["arg"], arg)) {
                    error = at + ": field \"arg\" must be a finite number";
                    return false;
                }
                ev.arg = MessageArg(arg);
            }
            clip.events.push_back(ev);
        }
        // A stable sort keeps events with equal times in file order, and ForEventsBetween breaks
        // ties by index, so they also fire in that order.
        std::stable_sort(clip.events.begin(), clip.events.end(),
                         [](const AnimEvent& a, const AnimEvent& b) { return a.time < b.time; });
    }
    return true;
}
} // namespace

bool ParseAnimationClip(std::string_view text, AnimationClip& clip, std::string& error) {
    // The reads above check every type; this only keeps a missed one from escaping the loader.
    try {
        return ParseClip(text, clip, error);
    } catch (const std::exception& ex) {
        error = std::string("unreadable clip (") + ex.what() + ")";
        clip = {};
        return false;
    }
}

// Returns null when the file cannot be read or parsed, with the file name put before the reason. A
// partly filled clip is dropped here and never reaches the caller.
std::shared_ptr<AnimationClip> LoadAnimationClipFile(const std::string& file, std::string& error) {
    std::string text, why;
    if (!ReadTextFile(file, text, why)) {
        error = file + ": " + why;
        return nullptr;
    }
    auto clip = std::make_shared<AnimationClip>();
    if (!ParseAnimationClip(text, *clip, why)) {
        error = file + ": " + why;
        return nullptr;
    }
    return clip;
}

} // namespace nf
