/*
 * Runs the game in a desktop or mobile window, or in a hidden one that ends in a screenshot. Each
 * pass of the loop handles events, applies changed options, steps the application, presents the
 * picture and sleeps off the time left under the frame-rate limit. Input takes its own path:
 * events go into InputDevices, and the feeder made by AttachDevices passes them on when the input
 * layer asks. That feeder refers to the devices, so it has to be removed before they are
 * destroyed.
 */
#include "engine/app/WindowHost.h"

#include "engine/app/FrameStats.h"
#include "engine/app/KeyBindingsService.h"
#include "engine/input/devices/InputDevices.h"
#include "engine/render/RenderQuality.h"
#include "engine/render/RenderScaleGovernor.h"
#include "engine/render/RenderService.h"
#include "engine/render/Window.h"
#include "engine/scene/AssetCache.h"
#include "engine/ui/TouchControls.h"

#include <SDL.h>
#include <algorithm>
#include <cstdlib>

namespace nf {

// Returns the feeder's id, which the caller needs for RemoveFeeder. The feeder holds references to
// the application, the devices and the touch service, so all of them must outlive it.
int AttachDevices(Application& app, InputDevices& devices) {
    World& world = app.world();
    TouchService& touch = TouchService::Of(world); // made here, not while services run
    KeyBindingsService::Of(world).Attach(&devices);
    return app.inputService().AddFeeder([&app, &devices, &touch, &world](Input&) {
        devices.lookFrozen = world.time().timeScale <= 0; // a paused game turns nothing
        const Options& o = app.options().options();
        const float invert = o.invertY ? -1.0f : 1.0f;
        // Inverting flips only the vertical part: a sensitivity of 150 with invertY set gives
        // (1.5, -1.5).
        devices.mouseLookScale = Vec2(float(o.mouseSensitivity) / 100) * Vec2(1, invert);
        devices.stickLookScale = Vec2(float(o.stickSensitivity) / 100) * Vec2(1, invert);
        devices.pointerCaptureWanted = app.input().pointerCaptureWanted;
        // The look scales and the freeze are set before this call so that it works with this
        // frame's values.
        devices.BeginFrame();
        touch.Queue(devices.TakeTouchEvents());
    });
}

WindowOptionsApplier::WindowOptionsApplier(Window& window, RenderService& render, bool adaptiveScale,
                                           bool pictureOnly)
    : window_(window), render_(render), adaptiveScale_(adaptiveScale), pictureOnly_(pictureOnly) {
    // Remembers the size the window has now, because windowSize 0 means going back to it. Create
    // the applier after the window is open.
    window_.Size(openedWidth_, openedHeight_);
}

void WindowOptionsApplier::Apply(const OptionsService& options) {
    // What the player never set stays as the command line and the scene made it.
    const Options& op = options.options();
    // With adaptive scaling the governor sets renderScale every frame, so the option stays out of
    // its way.
    if (options.IsSet(*FindOption("renderScale")) && !adaptiveScale_)
        render_.renderScale = float(op.renderScale) / 100;
    if (options.IsSet(*FindOption("quality")))
        render_.quality = RenderQuality::ForPreset(QualityPreset(std::clamp(op.quality, 0, 2)));
    // A screenshot takes the picture options above but keeps the window it was opened with.
    if (pictureOnly_) return;
    if (options.IsSet(*FindOption("fullscreen")) && window_.Fullscreen() != (op.fullscreen != 0))
        window_.SetFullscreen(op.fullscreen != 0);
    // Tested after the fullscreen change, so leaving fullscreen goes on to apply the chosen size
    // in the same call.
    if (window_.Fullscreen() || !options.IsSet(*FindOption("windowSize"))) return;
    int w = openedWidth_, h = openedHeight_;
    // Entries count from 1: windowSize 1 picks WindowSizes()[0]. A number past the end falls back
    // to the opened size.
    if (op.windowSize > 0 && size_t(op.windowSize) <= WindowSizes().size()) {
        w = WindowSizes()[size_t(op.windowSize - 1)].width;
        h = WindowSizes()[size_t(op.windowSize - 1)].height;
    }
    int nowW = 0, nowH = 0;
    window_.Size(nowW, nowH);
    if (nowW != w || nowH != h) window_.SetSize(w, h);
}

// The lowest of the display's rate, the game's target and the player's cap wins. A 144 Hz display
// with no target and cap choice 2 gives 60. An unknown refresh rate counts as 60, so the result is
// always above zero and can be divided by.
int FrameRateLimit(int refreshRate, int targetFrameRate, int frameRateCap) {
    const int refresh = refreshRate > 0 ? refreshRate : 60;
    int fps = targetFrameRate > 0 ? std::min(targetFrameRate, refresh) : refresh;
    // frameRateCap is an index into this table, not a rate: 0 is no cap, 1 is 30. Values outside 0
    // to 3 are clamped.
    static constexpr int kCaps[] = {0, 30, 60, 120};
    const int cap = kCaps[std::clamp(frameRateCap, 0, 3)];
    return cap > 0 ? std::min(fps, cap) : fps;
}

// A non-empty screenshot path switches to picture mode: hidden window, no vsync, fixed time step,
// no frame-rate wait. Returns 1 when the window cannot open or the picture cannot be saved,
// otherwise 0.
int RunWindowHost(Application& app, const WindowHostOptions& o) {
    World& world = app.world();
    const bool shot = !o.screenshot.empty();
    Window window;
    WindowOptions wo;
    wo.hidden = shot;
    wo.vsync = !shot;
    wo.fullscreen = o.fullscreen && !shot;
    int width = o.width, height = o.height;
    std::string sizeError;
    // A caller that passes openError gets the reason there and nothing is logged; otherwise it
    // goes to the log.
    auto failed = [&](const std::string& why) {
        if (o.openError)
            *o.openError = why;
        else
            world.log().Error("window: " + why);
        return 1;
    };
    // The desktop is asked only when a dimension is missing, that is zero or negative.
    if ((width <= 0 || height <= 0) && !Window::DesktopSize(width, height, sizeError))
        return failed(sizeError);
    if (!window.Open("Nightfront", width, height, wo)) return failed(window.Error());
    // A phone or tablet shows the touch controls whatever was touched last.
    // NF_TOUCH_DEVICE=1 plays one on a desktop.
    const std::string platform = SDL_GetPlatform();
    const char* touchDevice = std::getenv("NF_TOUCH_DEVICE");
    app.input().touchDevice =
        platform == "Android" || platform == "iOS" || (touchDevice && std::string(touchDevice) == "1");
    RenderService& render = world.GetOrAddService<RenderService>();
    render.renderScale = o.renderScale;
    if (o.quality) render.quality = RenderQuality::ForPreset(*o.quality);
    RenderScaleGovernor governor({}, o.renderScale);
    FrameTimeOverlay& overlay = FrameTimeOverlay::Of(world); // F3 or four fingers show it

    // Keyboard, mouse and controllers feed the input layer at the start of every frame; fingers
    // go on to the on-screen controls. NF_TOUCH_MOUSE=1 lets the mouse play a finger.
    InputDevices devices(app.input());
    devices.LoadMap((ContentRoot() / "input/input_map.json").string(), world.log());
    devices.OpenDevices();
    const char* touchMouse = std::getenv("NF_TOUCH_MOUSE");
    devices.mouseAsTouch = touchMouse && std::string(touchMouse) == "1";
    const int feeder = AttachDevices(app, devices);
    bool relative = false;

    const double freq = double(SDL_GetPerformanceFrequency());
    uint64_t last = SDL_GetPerformanceCounter();
    int64_t frame = 0;
    bool running = true;
    OptionsService& options = app.options();
    // Revisions start at 0, so -1 makes the first pass apply the stored options before the first
    // frame is drawn.
    int optionsRevision = -1;
    WindowOptionsApplier applier(window, render, o.adaptiveScale, shot);
    // A negative frame count runs until the player quits.
    while (running && !app.QuitRequested() && (o.frames < 0 || frame < o.frames)) {
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
            window.HandleEvent(&e);
            devices.HandleEvent(&e);
            if (e.type == SDL_QUIT) running = false;
            const bool focusLost =
                (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) ||
                e.type == SDL_APP_WILLENTERBACKGROUND || e.type == SDL_APP_DIDENTERBACKGROUND;
            if (focusLost && !shot) app.app().NotifyFocusLost();
            // Key repeats are skipped, or holding F11 would keep flipping the window.
            if (e.type == SDL_KEYDOWN && !e.key.repeat && e.key.keysym.scancode == SDL_SCANCODE_F11 && !shot)
                window.SetFullscreen(!window.Fullscreen());
        }
        if (window.CloseRequested() || !running) break;
        if (options.Revision() != optionsRevision) {
            optionsRevision = options.Revision();
            applier.Apply(options);
        }
        SetScreenFromWindow(world, window);

        const uint64_t now = SDL_GetPerformanceCounter();
        // Screenshots step a fixed frame time, so the same scene gives the same picture.
        const float dt = shot ? 1.0f / 60 : float(double(now - last) / freq);
        last = now;
        // Capped like the world's own step, so a long stall does not hand the devices one huge
        // frame time.
        devices.frameTime = std::min(dt, world.time().maxDeltaTime);
        app.Frame(dt);
        ++frame;
        // The pointer is captured for a component's cursor lock, and for looking while the game
        // wants it (see InputDevices), which leaves the input layer's lock state alone.
        devices.pointerCaptureWanted = app.input().pointerCaptureWanted;
        const bool wantRelative = devices.PointerCaptured();
        // SDL is called only when the wish changes; relative holds the last mode asked for.
        if (wantRelative != relative && !shot) {
            SDL_SetRelativeMouseMode(wantRelative ? SDL_TRUE : SDL_FALSE);
            relative = wantRelative;
        }
        SDL_ShowCursor(app.input().cursorVisible ? SDL_ENABLE : SDL_DISABLE);
        // The frame is already counted here, so with frames set to 3 the loop ends on the third
        // picture, still unswapped.
        if (shot && frame == o.frames) break; // read the picture before presenting it
        const uint64_t beforeSwap = SDL_GetPerformanceCounter();
        window.Swap();
        overlay.AddPresent(double(SDL_GetPerformanceCounter() - beforeSwap) / freq);
        if (o.adaptiveScale && !shot) {
            // The frame's own work and presentation; the wait for the frame-rate cap comes after.
            const int fps = app.app().TargetFrameRate();
            // The governor needs a real target, so an unset one counts as 60.
            governor.SetTargetFps(fps > 0 ? fps : 60);
            render.renderScale = governor.Update(double(SDL_GetPerformanceCounter() - now) / freq);
        }

        // Worked out anew each frame, so a changed cap or target takes effect at once.
        const int fps =
            FrameRateLimit(window.RefreshRate(), app.app().TargetFrameRate(), options.options().frameRateCap);
        if (!shot) {
            const double spent = double(SDL_GetPerformanceCounter() - now) / freq;
            // At 60 fps a frame that took 10 ms leaves 6.67 ms; the cast cuts that to a 6 ms
            // sleep, so rounding never makes the frame late. Less than a millisecond is not worth
            // a sleep.
            const double left = 1.0 / fps - spent;
            if (left > 0.001) SDL_Delay(Uint32(left * 1000));
        }
    }
    app.inputService().RemoveFeeder(feeder); // the devices end with this function
    // The key bindings hold a pointer to the local devices, so it is cleared before they go.
    KeyBindingsService::Of(world).Attach(nullptr);
    if (!shot && overlay.stats().Count() > 0) world.log().Info(overlay.stats().Summarize().Text());
    if (shot) {
        std::string why;
        if (!world.service<RenderService>()->SaveScreenshot(o.screenshot, &why)) {
            world.log().Error("screenshot: " + o.screenshot + ": " + why);
            return 1;
        }
        world.log().Info("screenshot: wrote " + o.screenshot);
    }
    return 0;
}

} // namespace nf
