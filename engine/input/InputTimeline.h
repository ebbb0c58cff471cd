#pragma once
#include "engine/core/Log.h"
#include "engine/input/Input.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace nf {

// Scripted input for tests, replays and bots. File format:
//   {"events":[{"frame":30,"button":"Jump","down":true},
//              {"t":1.5,"axis":"Vertical","value":1},
//              {"frame":90,"key":"E","down":false},
//              {"frame":5,"pointer":0,"down":true,"x":120,"y":40},
//              {"frame":6,"pointerPos":[130,42]},
//              {"frame":2,"cursor":"locked"},
//              {"frame":8,"touch":1,"phase":"down","x":0.1,"y":0.8}]}
// A touch is one finger going down, moving or coming up, at a fraction 0..1 of the screen.
// Each event has "frame" (0-based frame index) or "t" (unscaled seconds: the event applies in
// the first frame that starts at or after t). Events due in one frame apply in file order.
// Axis values hold until changed. A bad event gets one error line naming the file, the event
// index and the field, and is left out; malformed JSON gives one error and an empty timeline.
class InputTimeline {
public:
    struct Entry {
        int64_t frame = -1; // >= 0 for frame events; -1 for time events
        double t = 0;       // unscaled seconds, for time events
        InputEvent event;
        bool hasPosition = false; // a pointer event that also moves the pointer to event.position
    };

    static InputTimeline Load(const std::string& path, Log& log);
    static InputTimeline Parse(std::string_view json, std::string_view fileName, Log& log);

    // Applies every event that is due and not yet applied: frame events with frame <=
    // frameIndex (a skipped frame's events come late rather than never) and time events with
    // t <= frameStartTime. Call once per frame, after Input::BeginFrame.
    void Apply(Input& input, int64_t frameIndex, double unscaledFrameStartTime);
    void Rewind(); // play again from the start

    void Add(const Entry& entry);
    void AddAtFrame(int64_t frame, const InputEvent& event);
    void AddAtTime(double t, const InputEvent& event);

    const std::vector<Entry>& Entries() const { return entries_; }
    size_t Size() const { return entries_.size(); }
    bool Empty() const { return entries_.empty(); }
    bool Finished() const; // every event has been applied

    std::string ToJson() const; // one event per line
    bool Save(const std::string& path, Log& log) const;

private:
    void BuildQueues();

    std::vector<Entry> entries_; // file order
    std::vector<uint8_t> applied_;
    std::vector<size_t> byFrame_; // indices of frame events, stable by frame
    std::vector<size_t> byTime_;  // indices of time events, stable by t
    size_t frameCursor_ = 0;
    size_t timeCursor_ = 0;
    size_t appliedCount_ = 0;
    bool queuesDirty_ = false;
};

} // namespace nf
