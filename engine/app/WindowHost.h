#pragma once
#include "engine/app/Application.h"

#include <cstdint>
#include <string>

namespace nf {

struct WindowHostOptions {
    int width = 1280;
    int height = 720;
    std::string screenshot;     // when set: a hidden window, `frames` frames at 1/60 s, then this PNG
    int64_t frames = -1;        // -1 runs until the window closes or the game quits
    float renderScale = 1;      // share of the frame the cameras draw at
    bool adaptiveScale = false; // the governor lowers and raises the scale to hold the frame rate
};

// Runs the application in a window: polls the window's events, frames at real time (or the
// target frame rate), presents each frame. Returns the process exit code; 1 when no window
// could be opened (no display, no OpenGL 3.3), with the reason in the log.
int RunWindowHost(Application& app, const WindowHostOptions& options);

} // namespace nf
