#pragma once
#include "engine/app/Application.h"
#include "engine/render/RenderQuality.h"

#include <cstdint>
#include <optional>
#include <string>

namespace nf {

struct WindowHostOptions {
    int width = 0; // 0: the desktop's size
    int height = 0;
    bool fullscreen = false;          // F11 switches while playing
    std::string screenshot;           // when set: a hidden window, `frames` frames at 1/60 s, then this PNG
    int64_t frames = -1;              // -1 runs until the window closes or the game quits
    std::string* openError = nullptr; // when set, why no window opened goes here, not to the log
    float renderScale = 1;            // share of the frame the cameras draw at
    bool adaptiveScale = false;       // the governor lowers and raises the scale to hold the frame rate
    std::optional<QualityPreset> quality; // the graphics preset to start with; unset keeps the game's
};

class InputDevices;
class OptionsService;
class RenderService;
class Window;

// The player's picture and window options as the window host applies them whenever they
// change: render scale (unless the governor holds it) and quality once the player set them,
// fullscreen, and the window size (an entry of WindowSizes(); back to 0 puts back the size the
// window opened at). A screenshot's hidden window takes the picture's options only.
class WindowOptionsApplier {
public:
    WindowOptionsApplier(Window& window, RenderService& render, bool adaptiveScale, bool pictureOnly);
    void Apply(const OptionsService& options);

private:
    Window& window_;
    RenderService& render_;
    bool adaptiveScale_, pictureOnly_;
    int openedWidth_ = 0, openedHeight_ = 0;
};

// Frames per second the host paces to: the game's target frame rate (0: none), never above the
// display's refresh rate (0: unknown, taken as 60), and never above the player's cap (the
// frameRateCap option: 0 none, 1..3 for 30, 60, 120).
int FrameRateLimit(int refreshRate, int targetFrameRate, int frameRateCap);

// Feeds the devices into the application's input at the start of every frame: keyboard, mouse
// and controllers into the input layer (look axes frozen while time stands still), fingers on
// to the on-screen controls. The devices' frameTime is the caller's to set before each frame.
// Returns the feeder's id (InputService::RemoveFeeder).
int AttachDevices(Application& app, InputDevices& devices);

// Runs the application in a window: polls the window's events, frames at real time, presents
// each frame, and sleeps off what is left of a frame at the cap (the game's target frame rate,
// at most the display's refresh rate or 60 where unknown), so an ignored vsync does not spin.
// Losing focus or going to the background is told to AppServices (the mission pauses). Returns the process
// exit code; 1 when no window could be opened (no display, no OpenGL 3.3), with the reason in the log.
int RunWindowHost(Application& app, const WindowHostOptions& options);

} // namespace nf
