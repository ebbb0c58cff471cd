#include "engine/app/InputService.h"

#include <algorithm>

namespace nf {

int InputService::AddFeeder(Feeder f) {
    feeders_.emplace_back(nextFeeder_, std::move(f));
    return nextFeeder_++;
}

void InputService::RemoveFeeder(int id) {
    std::erase_if(feeders_, [id](const auto& p) { return p.first == id; });
}

void InputService::BeginFrame() {
    // The world's frame counter still reads the frame being begun, and unscaled time its start.
    const int64_t frame = world_.time().frameCount;
    input_.BeginFrame(frame);
    timeline_.Apply(input_, frame, world_.time().unscaledTime);
    for (auto& [id, feed] : feeders_)
        feed(input_);
}

} // namespace nf
