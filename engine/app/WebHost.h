#pragma once
// The web build's frame host: the game in the page's canvas (WebGL 2), one frame per animation
// frame of the browser. Input comes through SDL's browser back end (keyboard, mouse with pointer
// lock, fingers, the Gamepad API) into the same devices as on the desktop; device motion feeds
// the gyro turn; a hidden page pauses the mission as a lost window focus does. Built only by the
// web build (Emscripten).

#include "engine/app/Application.h"

#include <functional>
#include <memory>
#include <string>

namespace nf {

struct WebHostOptions {
    // A short text the page shows to tests (window.nfStatus), asked once a frame.
    std::function<std::string(Application&)> status;
};

// Opens the canvas and hands the frames to the browser; returns at once with 0, or 1 when no
// WebGL 2 context could be made (the reason in the log). The host keeps `app` for the page's life.
int RunWebHost(std::unique_ptr<Application> app, WebHostOptions options);

} // namespace nf
