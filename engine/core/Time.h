#pragma once
#include <cstdint>

namespace nf {

// Game time of one world. A time scale of 0 freezes game time, physics steps and timed
// waits; per-frame steps and GUI passes still run, and unscaled time goes on.
struct Time {
    double time = 0;     // game seconds since the scene started
    float deltaTime = 0; // game seconds of this frame (0 at time scale 0)
    double unscaledTime = 0;
    float unscaledDeltaTime = 0;
    float timeScale = 1;
    float fixedDeltaTime = 0.02f;     // one physics step
    float maxDeltaTime = 1.0f / 3.0f; // a stall never moves the game on by more than this
    int64_t frameCount = 0;
    bool inFixedStep = false; // deltaTime reads fixedDeltaTime during physics steps
};

// Seconds on a clock that only goes forward, for measuring how long work takes. In the web
// build it asks the page's clock directly: the C++ clock reaches the same one through several
// calls out to JavaScript, a cost that timing each part of every frame paid several times.
double MonotonicSeconds();

} // namespace nf
