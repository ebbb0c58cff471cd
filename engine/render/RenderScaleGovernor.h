#pragma once
// Picks the render scale that holds a frame rate: it lowers the scale in steps while frames run
// over budget, and raises it only when the cost expected at the next step (pixels grow with the
// square of the scale) still leaves room, so it settles instead of swinging between two steps.
// It sees only frame times; the world is stepped the same way at any scale.

namespace nf {

struct RenderScaleGovernorSettings {
    double targetFps = 60;
    float minScale = 0.5f, maxScale = 1.0f, step = 0.1f;
    int window = 30;         // frames averaged before each decision
    double overBudget = 1.0; // mean frame time above this share of the budget lowers the scale
    double headroom = 0.9;   // the next step up must be expected below this share
};

class RenderScaleGovernor {
public:
    explicit RenderScaleGovernor(RenderScaleGovernorSettings settings = {}, float start = 1.0f);

    // One frame's time in seconds; returns the scale for the next frame.
    float Update(double frameSeconds);
    float scale() const { return scale_; }
    void SetTargetFps(double fps) { s_.targetFps = fps; }
    int changes() const { return changes_; }

private:
    RenderScaleGovernorSettings s_;
    float scale_;
    double sum_ = 0;
    int frames_ = 0;
    int changes_ = 0;
};

} // namespace nf
