/*
 * Averages frame times over a window and moves the render scale at most one step per full window,
 * between the minimum and maximum.
 */
#include "engine/render/RenderScaleGovernor.h"

#include <algorithm>

namespace nf {

RenderScaleGovernor::RenderScaleGovernor(RenderScaleGovernorSettings settings, float start)
    : s_(settings), scale_(std::clamp(start, settings.minScale, settings.maxScale)) {}

float RenderScaleGovernor::Update(double frameSeconds) {
    if (!(frameSeconds >= 0) || s_.targetFps <= 0) return scale_; // a NaN or a stalled clock says nothing
    sum_ += frameSeconds;
    if (++frames_ < std::max(1, s_.window)) return scale_;
    const double mean = sum_ / frames_;
    sum_ = 0;
    frames_ = 0;
    const double budget = 1.0 / s_.targetFps;
    if (mean > budget * s_.overBudget && scale_ > s_.minScale) {
        scale_ = std::max(s_.minScale, scale_ - s_.step);
        ++changes_;
    } else if (scale_ < s_.maxScale) {
        const float up = std::min(s_.maxScale, scale_ + s_.step);
        // Going from 0.8 to 0.9 multiplies the pixels by 0.81 / 0.64, about 1.27, so at 60 fps
        // with headroom 0.9 the mean must be below about 11.9 ms.
        const double grow = double(up) * up / (double(scale_) * scale_);
        if (mean * grow < budget * s_.headroom) {
            scale_ = up;
            ++changes_;
        }
    }
    return scale_;
}

} // namespace nf
