#pragma once
#include "engine/input/InputTimeline.h"

#include <string>

namespace nf {

// Captures every combined change of an Input, tagged with Input::Frame(), as a frame-based
// timeline. Replaying the file into a fresh Input, BeginFrame then Apply each frame, gives the
// same state every frame. A recorder started mid-run records changes only, not what is already
// held. The Input must outlive the recorder (or Stop it first).
class InputRecorder {
public:
    explicit InputRecorder(Input& input);
    ~InputRecorder();
    InputRecorder(const InputRecorder&) = delete;
    InputRecorder& operator=(const InputRecorder&) = delete;

    void Stop(); // detaches; what was recorded stays
    bool Recording() const { return input_ != nullptr; }

    const InputTimeline& Timeline() const { return timeline_; }
    bool Write(const std::string& path, Log& log) const { return timeline_.Save(path, log); }

private:
    Input* input_;
    int listener_ = 0;
    InputTimeline timeline_;
};

} // namespace nf
