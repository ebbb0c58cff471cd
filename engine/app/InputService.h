#pragma once
#include "engine/input/Input.h"
#include "engine/input/InputTimeline.h"
#include "engine/scene/World.h"

#include <functional>
#include <vector>

namespace nf {

// The world's input state. At the start of every frame, before any component runs, it opens a
// new input frame, applies the scripted timeline's events due in it, then lets the device back
// ends (window events, controllers) feed what arrived since the last frame.
class InputService : public WorldService {
public:
    using Feeder = std::function<void(Input&)>;

    explicit InputService(World& world) : world_(world) {}
    int Order() const override { return -1000; } // before every other service's BeginFrame

    Input& input() { return input_; }
    const Input& input() const { return input_; }

    void SetTimeline(InputTimeline timeline) { timeline_ = std::move(timeline); }
    InputTimeline& timeline() { return timeline_; }

    int AddFeeder(Feeder f);
    void RemoveFeeder(int id);

    void BeginFrame() override;

private:
    World& world_;
    Input input_;
    InputTimeline timeline_;
    std::vector<std::pair<int, Feeder>> feeders_;
    int nextFeeder_ = 1;
};

} // namespace nf
