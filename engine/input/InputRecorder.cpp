#include "engine/input/InputRecorder.h"

#include <algorithm>

namespace nf {

InputRecorder::InputRecorder(Input& input) : input_(&input) {
    listener_ = input.AddListener([this](const InputEvent& e) {
        // Changes fed before the first BeginFrame go into frame 0: the held state matches from
        // frame 0 on, though their this-frame flags then show in frame 0.
        timeline_.AddAtFrame(std::max<int64_t>(input_->Frame(), 0), e);
    });
}

InputRecorder::~InputRecorder() {
    Stop();
}

void InputRecorder::Stop() {
    if (!input_) return;
    input_->RemoveListener(listener_);
    input_ = nullptr;
}

} // namespace nf
