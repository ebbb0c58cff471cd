/*
 * Reads input events from JSON, plays them into an Input when they fall due, and writes them back
 * as JSON. Parse gives each array element to an EventReader; an event that fails is logged and
 * left out while the rest are kept. Entries stay in the order they were added, with a parallel
 * list of applied marks, and Apply walks two sorted lists of indexes into them, one by frame and
 * one by time. Adding an entry only marks those lists stale, and the next Apply rebuilds them.
 * Apply belongs after Input::BeginFrame for the same frame, which would otherwise clear the flags
 * it sets.
 */
#include "engine/input/InputTimeline.h"

#include "engine/core/CharConv.h"
#include "engine/core/JsonText.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <limits>

namespace nf {

namespace {

using Json = nlohmann::json;

constexpr int kMaxDepth = 32; // the format needs 4
// Frame start times are sums of frame times and drift below n / 60; t = 0.5 still means frame 30.
constexpr double kTimeSlack = 1e-9;

// These names must agree with the table in Kinds(), because Parse has to accept what ToJson
// writes.
const char* KindField(InputEvent::Kind kind) {
    switch (kind) {
    case InputEvent::Kind::Axis:
        return "axis";
    case InputEvent::Kind::Button:
        return "button";
    case InputEvent::Kind::Key:
        return "key";
    case InputEvent::Kind::Pointer:
        return "pointer";
    case InputEvent::Kind::PointerPos:
        return "pointerPos";
    case InputEvent::Kind::Cursor:
        return "cursor";
    case InputEvent::Kind::Touch:
        return "touch";
    }
    return "button";
}

// The field name does two jobs: its presence selects the kind, and its value holds the name,
// index, position or state.
struct KindInfo {
    const char* field;
    InputEvent::Kind kind;
    std::vector<std::string_view> extras; // fields that belong to this kind besides frame/t
};

// Table order decides which two names are given when an event has more than one kind:
// {"key":"A","button":"Fire"} is reported as having both 'button' and 'key'.
const std::vector<KindInfo>& Kinds() {
    static const std::vector<KindInfo> kinds = {
        {"button", InputEvent::Kind::Button, {"down"}},
        {"axis", InputEvent::Kind::Axis, {"value"}},
        {"key", InputEvent::Kind::Key, {"down"}},
        {"pointer", InputEvent::Kind::Pointer, {"down", "x", "y"}},
        {"cursor", InputEvent::Kind::Cursor, {}},
        {"pointerPos", InputEvent::Kind::PointerPos, {}},
        {"touch", InputEvent::Kind::Touch, {"phase", "x", "y"}},
    };
    return kinds;
}

// Reads one event; the first problem found is the one reported.
class EventReader {
public:
    explicit EventReader(const Json& j) : j_(j) {}

    // Checks run from the general to the particular: shape, one kind, no stray fields, timing,
    // then the values of that kind. On false, e may be partly filled and should be dropped.
    bool Read(InputTimeline::Entry& e) {
        if (!j_.is_object()) return Fail("", "expected an object");

        const KindInfo* kind = nullptr;
        for (const auto& k : Kinds())
            if (j_.contains(k.field)) {
                if (kind)
                    return Fail("", std::string("has both '") + kind->field + "' and '" + k.field +
                                        "'; one input kind per event");
                kind = &k;
            }
        // Stray fields are refused rather than ignored, so a slip does not quietly change a run.
        // An axis event with "down" fails here, since the extras of axis hold only "value".
        for (const auto& item : j_.items()) {
            const std::string& field = item.key();
            if (field == "frame" || field == "t") continue;
            bool known = std::any_of(Kinds().begin(), Kinds().end(),
                                     [&](const KindInfo& k) { return field == k.field; });
            // Only the chosen kind's own field can match here, as the loop above has already
            // refused a second one.
            if (known) continue;
            if (kind && std::find(kind->extras.begin(), kind->extras.end(), field) != kind->extras.end())
                continue;
            if (kind) return Fail(field, std::string("does not belong to a ") + kind->field + " event");
            // Reached when no kind was found. Because this comes before the missing-kind check, a
            // misspelt "buton" is named in the error.
            return Fail(field, "unknown field");
        }
        if (!kind)
            return Fail("",
                        "missing the input kind (button, axis, key, pointer, cursor, pointerPos or touch)");

        if (!ReadTiming(e)) return false;
        e.event.kind = kind->kind;
        return ReadKind(e);
    }

    const std::string& Error() const { return error_; }

private:
    // Always returns false, so a caller can record the message and leave in one statement. An
    // empty field name means the event as a whole.
    bool Fail(std::string_view field, std::string_view message) {
        error_ = field.empty() ? std::string(message)
                               : "field '" + std::string(field) + "': " + std::string(message);
        return false;
    }

    bool ReadTiming(InputTimeline::Entry& e) {
        bool hasFrame = j_.contains("frame"), hasT = j_.contains("t");
        if (hasFrame && hasT) return Fail("frame", "give either 'frame' or 't', not both");
        if (!hasFrame && !hasT) return Fail("frame", "missing; every event needs 'frame' or 't'");
        if (hasFrame) {
            const Json& f = j_["frame"];
            // The JSON library stores whole numbers without a minus sign as unsigned and negative
            // ones as signed. 30 takes this branch, -1 the next, and 30.0 is a floating-point
            // number and is refused.
            if (f.is_number_unsigned()) {
                auto u = f.get<uint64_t>();
                // Without this limit the cast could turn negative, and a negative frame means
                // "timed by t" to BuildQueues and ToJson.
                if (u > uint64_t(std::numeric_limits<int64_t>::max())) return Fail("frame", "too large");
                e.frame = int64_t(u);
            } else if (f.is_number_integer()) {
                e.frame = f.get<int64_t>();
                if (e.frame < 0) return Fail("frame", "must not be negative");
            } else {
                return Fail("frame", "expected a whole number >= 0");
            }
            return true;
        }
        const Json& t = j_["t"];
        if (!t.is_number()) return Fail("t", "expected a number of seconds");
        e.t = t.get<double>();
        if (!std::isfinite(e.t)) return Fail("t", "must be finite");
        if (e.t < 0) return Fail("t", "must not be negative");
        return true;
    }

    bool ReadDown(InputEvent& ev) {
        if (!j_.contains("down")) return Fail("down", "missing (true or false)");
        if (!j_["down"].is_boolean()) return Fail("down", "expected true or false");
        ev.down = j_["down"].get<bool>();
        return true;
    }

    bool ReadFloat(const Json& v, std::string_view field, float& out) {
        if (!v.is_number()) return Fail(field, "expected a number");
        double d = v.get<double>();
        if (!std::isfinite(d)) return Fail(field, "must be finite");
        // Tested before narrowing, because converting a double beyond float's range is undefined.
        // 1e39 is a finite double but is refused here.
        if (std::fabs(d) > double(std::numeric_limits<float>::max())) return Fail(field, "out of range");
        out = float(d);
        return true;
    }

    bool ReadName(std::string_view field, std::string& out) {
        const Json& v = j_[std::string(field)];
        if (!v.is_string() || v.get_ref<const std::string&>().empty())
            return Fail(field, "expected a non-empty name");
        out = v.get<std::string>();
        return true;
    }

    bool ReadKind(InputTimeline::Entry& e) {
        InputEvent& ev = e.event;
        switch (ev.kind) {
        case InputEvent::Kind::Button:
            return ReadName("button", ev.name) && ReadDown(ev);
        case InputEvent::Kind::Key:
            if (!ReadName("key", ev.name)) return false;
            if (!Input::IsKeyName(ev.name)) {
                // The hint only tries capitals: "f5" suggests "F5", while "space" becomes "SPACE",
                // which is no key name, so no suggestion is added.
                std::string upper = ev.name;
                for (char& c : upper)
                    c = char(std::toupper(static_cast<unsigned char>(c)));
                return Fail("key", "unknown key name '" + ev.name + "'" +
                                       (Input::IsKeyName(upper) ? "; did you mean '" + upper + "'?" : ""));
            }
            return ReadDown(ev);
        case InputEvent::Kind::Axis:
            if (!ReadName("axis", ev.name)) return false;
            if (!j_.contains("value")) return Fail("value", "missing");
            return ReadFloat(j_["value"], "value", ev.value);
        case InputEvent::Kind::Pointer: {
            const Json& p = j_["pointer"];
            // The type test has to come first, since get throws on a value that is not a number,
            // such as a string.
            if (!p.is_number_integer() || p.get<int64_t>() < 0 || p.get<int64_t>() >= kPointerButtonCount)
                return Fail("pointer", "expected a pointer button 0, 1 or 2");
            ev.pointer = int(p.get<int64_t>());
            if (!ReadDown(ev)) return false;
            bool hasX = j_.contains("x"), hasY = j_.contains("y");
            // The error names the absent half: with only 'x' given it points at 'y'.
            if (hasX != hasY) return Fail(hasX ? "y" : "x", "missing; give both 'x' and 'y' or neither");
            if (hasX) {
                if (!ReadFloat(j_["x"], "x", ev.position.x) || !ReadFloat(j_["y"], "y", ev.position.y))
                    return false;
                // Tells Apply to move the pointer before the button changes, and ToJson to write x
                // and y again.
                e.hasPosition = true;
            }
            return true;
        }
        case InputEvent::Kind::PointerPos: {
            const Json& p = j_["pointerPos"];
            if (!p.is_array() || p.size() != 2) return Fail("pointerPos", "expected [x, y] in pixels");
            return ReadFloat(p[0], "pointerPos", ev.position.x) &&
                   ReadFloat(p[1], "pointerPos", ev.position.y);
        }
        case InputEvent::Kind::Touch: {
            const Json& f = j_["touch"];
            // The upper bound keeps the finger number well inside int for the cast below.
            if (!f.is_number_integer() || f.get<int64_t>() < 0 || f.get<int64_t>() > 1000000)
                return Fail("touch", "expected a finger number >= 0");
            ev.pointer = int(f.get<int64_t>());
            // A missing or non-string phase becomes an empty string, so it ends in the same error
            // as an unknown word.
            const std::string phase =
                j_.contains("phase") && j_["phase"].is_string() ? j_["phase"].get<std::string>() : "";
            if (phase == "down")
                ev.phase = TouchEvent::Phase::Down;
            else if (phase == "move")
                ev.phase = TouchEvent::Phase::Move;
            else if (phase == "up")
                ev.phase = TouchEvent::Phase::Up;
            else
                return Fail("phase", "expected \"down\", \"move\" or \"up\"");
            if (!j_.contains("x") || !j_.contains("y"))
                return Fail(j_.contains("x") ? "y" : "x",
                            "missing; a touch needs 'x' and 'y' (0..1 of the screen)");
            return ReadFloat(j_["x"], "x", ev.position.x) && ReadFloat(j_["y"], "y", ev.position.y);
        }
        case InputEvent::Kind::Cursor: {
            const Json& c = j_["cursor"];
            std::string s = c.is_string() ? c.get<std::string>() : std::string();
            if (s == "none")
                ev.cursor = CursorLock::None;
            else if (s == "locked")
                ev.cursor = CursorLock::Locked;
            else if (s == "confined")
                ev.cursor = CursorLock::Confined;
            else
                return Fail("cursor", "expected \"none\", \"locked\" or \"confined\"");
            return true;
        }
        }
        return false;
    }

    // Held by reference, so the parsed document must outlive the reader. A const json object must
    // not be indexed with an absent key, hence the contains checks before fields are read.
    const Json& j_;
    std::string error_;
};

// The shortest decimal that reads back as the same float, so a recorded 0.3f is written "0.3".
double WritableFloat(float f) {
    char buf[32];
    auto res = ToChars(buf, buf + sizeof buf, f);
    double d = 0;
    // Widening 0.3f directly gives 0.30000001192092896; parsing its short text gives the double
    // 0.3. The comparison confirms that narrowing it again returns the same float.
    if (res.ec == std::errc() && ParseDouble(buf, res.ptr, d) && float(d) == f) return d;
    return double(f); // exact, always reads back
}

} // namespace

// A failure is logged and yields an empty timeline, so the log is what tells an unreadable file
// from one without events.
InputTimeline InputTimeline::Load(const std::string& path, Log& log) {
    // Regular files up to the file size limit only: a FIFO or a device never blocks the run.
    std::string text, why;
    if (!ReadTextFile(path, text, why)) {
        log.Error(path + ": cannot read input timeline: " + why);
        return {};
    }
    return Parse(text, path, log);
}

InputTimeline InputTimeline::Parse(std::string_view text, std::string_view fileName, Log& log) {
    std::string file(fileName);
    InputTimeline timeline;
    // Measured on the raw text before any tree is built. 32 levels pass and 33 are refused.
    if (JsonNestingDepth(text) > kMaxDepth) {
        log.Error(file + ": nested deeper than " + std::to_string(kMaxDepth) +
                  " levels; not an input timeline");
        return timeline;
    }
    Json root;
    try {
        root = Json::parse(text);
    } catch (const std::exception& e) {
        log.Error(file + ": malformed JSON: " + e.what());
        return timeline;
    }
    if (!root.is_object() || !root.contains("events")) {
        log.Error(file + ": expected an object with an \"events\" array");
        return timeline;
    }
    const Json& events = root["events"];
    if (!events.is_array()) {
        log.Error(file + ": field 'events': expected an array");
        return timeline;
    }
    // The logged index counts from 0 over the whole array, refused events included. Stored entries
    // close up over the gaps, so the two numberings part after the first bad event.
    for (size_t i = 0; i < events.size(); ++i) {
        EventReader reader(events[i]);
        Entry entry;
        if (reader.Read(entry))
            timeline.Add(entry);
        else
            log.Error(file + ": event " + std::to_string(i) + ": " + reader.Error());
    }
    return timeline;
}

void InputTimeline::Add(const Entry& entry) {
    entries_.push_back(entry);
    // Must grow together with entries_, since both are read with the same index.
    applied_.push_back(0);
    // Sorting waits until Apply, so adding many entries costs one rebuild instead of one each.
    queuesDirty_ = true;
}

void InputTimeline::AddAtFrame(int64_t frame, const InputEvent& event) {
    Entry e;
    // A negative frame would land the entry in the time queue, so it is raised to 0.
    e.frame = std::max<int64_t>(frame, 0);
    e.event = event;
    Add(e);
}

void InputTimeline::AddAtTime(double t, const InputEvent& event) {
    Entry e;
    // NaN has no place in an ordering and would break the sort in BuildQueues; NaN and infinities
    // become 0, due at the start.
    e.t = std::isfinite(t) ? std::max(t, 0.0) : 0.0;
    e.event = event;
    Add(e);
}

// Sorts indexes rather than entries, so file order survives for ToJson and for breaking ties.
// Frames 5, 2, 5 at indexes 0, 1, 2 give byFrame_ as 1, 0, 2.
void InputTimeline::BuildQueues() {
    byFrame_.clear();
    byTime_.clear();
    for (size_t i = 0; i < entries_.size(); ++i)
        (entries_[i].frame >= 0 ? byFrame_ : byTime_).push_back(i);
    std::stable_sort(byFrame_.begin(), byFrame_.end(),
                     [&](size_t a, size_t b) { return entries_[a].frame < entries_[b].frame; });
    std::stable_sort(byTime_.begin(), byTime_.end(),
                     [&](size_t a, size_t b) { return entries_[a].t < entries_[b].t; });
    // Applied events stay marked, so an event added during play still comes when due.
    frameCursor_ = timeCursor_ = 0;
    queuesDirty_ = false;
}

// The queues stay valid because their order does not depend on what has played. The Input is not
// touched: whatever the timeline left held remains held.
void InputTimeline::Rewind() {
    std::fill(applied_.begin(), applied_.end(), 0);
    appliedCount_ = 0;
    frameCursor_ = timeCursor_ = 0;
}

bool InputTimeline::Finished() const {
    return appliedCount_ == entries_.size();
}

// Meant for rising frame numbers and times, as the cursors only move forward until a Rewind or a
// rebuild.
void InputTimeline::Apply(Input& input, int64_t frameIndex, double unscaledFrameStartTime) {
    if (queuesDirty_) BuildQueues();
    // (frame it was due, file index): late frame events first, then this frame's in file order.
    std::vector<std::pair<int64_t, size_t>> due;
    // Using <= catches up after skipped frames: going from frame 9 straight to 12 brings in the
    // events of 10, 11 and 12. The applied check matters after a rebuild, when the cursor starts
    // again at 0.
    for (; frameCursor_ < byFrame_.size() && entries_[byFrame_[frameCursor_]].frame <= frameIndex;
         ++frameCursor_)
        if (!applied_[byFrame_[frameCursor_]])
            due.emplace_back(entries_[byFrame_[frameCursor_]].frame, byFrame_[frameCursor_]);
    for (; timeCursor_ < byTime_.size() &&
           entries_[byTime_[timeCursor_]].t <= unscaledFrameStartTime + kTimeSlack;
         ++timeCursor_)
        if (!applied_[byTime_[timeCursor_]]) due.emplace_back(frameIndex, byTime_[timeCursor_]);
    // Pairs sort by frame, then index. At frame 12, (12, 3), (11, 4) and (12, 1) run as (11, 4),
    // (12, 1), (12, 3).
    std::sort(due.begin(), due.end());
    for (const auto& [frame, index] : due) {
        const Entry& e = entries_[index];
        // Moved first, so whoever hears the press already reads the pointer at the place it
        // belongs to.
        if (e.hasPosition) input.SetPointerPosition(e.event.position);
        // Fed as Script, so a release in the timeline lets go only of Script's own hold; a button
        // that another source keeps down stays held.
        input.Apply(e.event, InputSource::Script);
        applied_[index] = 1;
        ++appliedCount_;
    }
}

std::string InputTimeline::ToJson() const {
    std::string out = "{\"events\":[";
    for (size_t i = 0; i < entries_.size(); ++i) {
        const Entry& e = entries_[i];
        const InputEvent& ev = e.event;
        // The ordered variant keeps insertion order, which puts frame or t first on each line;
        // plain json would sort the keys by name.
        nlohmann::ordered_json j;
        if (e.frame >= 0)
            j["frame"] = e.frame;
        else
            j["t"] = e.t;
        switch (ev.kind) {
        case InputEvent::Kind::Button:
        case InputEvent::Kind::Key:
            j[KindField(ev.kind)] = ev.name;
            j["down"] = ev.down;
            break;
        case InputEvent::Kind::Axis:
            j["axis"] = ev.name;
            j["value"] = WritableFloat(ev.value);
            break;
        case InputEvent::Kind::Pointer:
            j["pointer"] = ev.pointer;
            j["down"] = ev.down;
            // Both or neither are written, matching the rule ReadKind applies to a pointer event.
            if (e.hasPosition) {
                j["x"] = WritableFloat(ev.position.x);
                j["y"] = WritableFloat(ev.position.y);
            }
            break;
        case InputEvent::Kind::PointerPos:
            j["pointerPos"] = {WritableFloat(ev.position.x), WritableFloat(ev.position.y)};
            break;
        case InputEvent::Kind::Cursor:
            j["cursor"] = CursorLockName(ev.cursor);
            break;
        case InputEvent::Kind::Touch:
            j["touch"] = ev.pointer;
            j["phase"] = ev.phase == TouchEvent::Phase::Down ? "down"
                         : ev.phase == TouchEvent::Phase::Up ? "up"
                                                             : "move";
            j["x"] = WritableFloat(ev.position.x);
            j["y"] = WritableFloat(ev.position.y);
            break;
        }
        // Puts one event on each line, so a single Space press at frame 30 gives a middle line of
        // {"frame":30,"key":"Space","down":true}. With no events the text is just {"events":[]}.
        out += i ? ",\n  " : "\n  ";
        out += j.dump();
    }
    out += entries_.empty() ? "]}\n" : "\n]}\n";
    return out;
}

bool InputTimeline::Save(const std::string& path, Log& log) const {
    // Written beside the target and renamed, so a crash never leaves half a recording.
    std::string tmp = path + ".tmp";
    {
        // Binary mode keeps line ends as written on every platform. The enclosing block closes the
        // stream before the rename, which Windows may refuse while the file is open.
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        if (!out) {
            log.Error(path + ": cannot write input timeline");
            return false;
        }
        std::string text = ToJson();
        out.write(text.data(), std::streamsize(text.size()));
        // Pushes buffered text out now, so a full disk shows in the check below; an error during
        // the destructor's close would go unseen.
        out.flush();
        if (!out) {
            log.Error(path + ": cannot write input timeline");
            return false;
        }
    }
    if (std::rename(tmp.c_str(), path.c_str()) != 0) {
        // The failed rename leaves the temporary file behind, so it is deleted before the error is
        // reported.
        std::remove(tmp.c_str());
        log.Error(path + ": cannot write input timeline");
        return false;
    }
    return true;
}

} // namespace nf
