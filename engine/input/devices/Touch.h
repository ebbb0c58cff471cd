#pragma once
// Touch events as the device back end hands them on: one per finger change, in the order they
// happened. The on-screen touch controls (engine/ui/TouchControls.h) turn them into the input
// layer's names.

#include "engine/core/math.h"

#include <cstdint>

namespace nf {

struct TouchEvent {
    enum class Phase { Down, Move, Up };
    static constexpr int64_t kMouseFinger = -1; // the left mouse button acting as a finger

    int64_t finger = 0;
    Phase phase = Phase::Down;
    Vec2 position{}; // pixels from the top-left, or 0..1 of the screen when `normalized`
    bool normalized = false;
};

} // namespace nf
