#include "engine/app/WebHost.h"

#include "engine/app/FrameStats.h"
#include "engine/app/WindowHost.h"
#include "engine/core/math.h"
#include "engine/input/devices/InputDevices.h"
#include "engine/render/RenderService.h"
#include "engine/render/Window.h"
#include "engine/scene/AssetCache.h"

#include <SDL.h>
#include <algorithm>
#include <cstdlib>
#include <emscripten.h>
#include <emscripten/html5.h>

namespace nf {

namespace {

struct WebGame {
    std::unique_ptr<Application> app;
    WebHostOptions options;
    Window window;
    std::unique_ptr<InputDevices> devices;
    int feeder = -1, gyroFeeder = -1;
    bool relative = false;
    double last = 0;       // ms, the previous frame's start
    double lastMotion = 0; // ms, the previous device motion reading
    Vec2 gyroPending{};    // degrees turned since the last frame
    std::string status;    // the last text handed to the page
    bool fixedDt = false;
};

WebGame* gGame = nullptr;

// The rotation rate in device axes (beta about x, gamma about y, degrees per second) turned
// into the screen's axes by the screen's orientation, then into a yaw to the right and a pitch
// up: the view looks into the screen, so a turn to the left is a positive turn about screen up.
Vec2 GyroFromRates(double beta, double gamma, int screenAngle, double seconds) {
    double rx = beta, ry = gamma;
    switch (((screenAngle % 360) + 360) % 360) {
    case 90:
        rx = -gamma, ry = beta;
        break;
    case 180:
        rx = -beta, ry = -gamma;
        break;
    case 270:
        rx = gamma, ry = -beta;
        break;
    default:
        break;
    }
    return Vec2(float(-ry * seconds), float(rx * seconds));
}

EM_BOOL OnMotion(int, const EmscriptenDeviceMotionEvent* e, void* user) {
    auto* g = static_cast<WebGame*>(user);
    if (!(e->supportedFields & EMSCRIPTEN_DEVICE_MOTION_EVENT_SUPPORTS_ROTATION_RATE)) return EM_FALSE;
    const double now = emscripten_get_now();
    const double seconds = g->lastMotion > 0 ? std::min((now - g->lastMotion) / 1000.0, 0.1) : 0.0;
    g->lastMotion = now;
    const int angle =
        EM_ASM_INT({ return (screen.orientation && screen.orientation.angle) || window.orientation || 0; });
    g->gyroPending += GyroFromRates(e->rotationRateBeta, e->rotationRateGamma, angle, seconds);
    g->app->input().gyroAvailable = true;
    return EM_FALSE;
}

// A test may hold the game between frames (Module.nfGate) and hand it frames one at a time
// (Module.nfFrames): the browser's events wait in the queue meanwhile, so a script's fingers land
// in the frame it chose however slowly the software renderer draws.
bool FrameHeld() {
    return EM_ASM_INT({
               if (!Module.nfGate) return 0;
               if (!(Module.nfFrames > 0)) return 1;
               --Module.nfFrames;
               return 0;
           }) != 0;
}

void Frame(void* user) {
    auto* g = static_cast<WebGame*>(user);
    if (FrameHeld()) {
        g->last = emscripten_get_now();
        return;
    }
    Application& app = *g->app;
    World& world = app.world();
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        g->window.HandleEvent(&e);
        g->devices->HandleEvent(&e);
        // The page going out of sight (another tab, the phone's home screen) pauses the mission.
        const bool hidden = e.type == SDL_WINDOWEVENT && (e.window.event == SDL_WINDOWEVENT_HIDDEN ||
                                                          e.window.event == SDL_WINDOWEVENT_FOCUS_LOST);
        if (hidden) app.app().NotifyFocusLost();
    }
    SetScreenFromWindow(world, g->window);

    const double now = emscripten_get_now();
    // NF_FIXED_DT=1 (tests) steps 1/60 s a frame whatever the browser's pace, as the headless
    // runner does, so a timeline of frames plays the same on a slow software renderer.
    const float dt = g->fixedDt ? 1.0f / 60 : float((now - g->last) / 1000.0);
    g->last = now;
    g->devices->frameTime = std::min(dt, world.time().maxDeltaTime);
    app.Frame(dt);

    g->devices->pointerCaptureWanted = app.input().pointerCaptureWanted;
    // Fingers never need the pointer locked, and a browser refuses the lock (with an error on
    // the console) when it is asked for inside a touch handler.
    const bool wantRelative = g->devices->PointerCaptured() && app.input().LastDevice() != InputSource::Touch;
    if (wantRelative != g->relative) {
        // The browser grants the pointer lock inside the next click or key handler.
        SDL_SetRelativeMouseMode(wantRelative ? SDL_TRUE : SDL_FALSE);
        g->relative = wantRelative;
    }
    g->window.Swap();

    if (g->options.status) {
        std::string s = g->options.status(app);
        if (s != g->status) {
            g->status = std::move(s);
            EM_ASM({ window.nfStatus = UTF8ToString($0); }, g->status.c_str());
        }
    }
    if (app.QuitRequested()) {
        emscripten_cancel_main_loop();
        EM_ASM({
            if (window.nfQuit) window.nfQuit();
        });
    }
}

} // namespace

int RunWebHost(std::unique_ptr<Application> app, WebHostOptions options) {
    auto* g = new WebGame; // lives as long as the page
    g->app = std::move(app);
    g->options = std::move(options);
    Application& a = *g->app;
    World& world = a.world();

    double cssW = 0, cssH = 0;
    emscripten_get_element_css_size("#canvas", &cssW, &cssH);
    WindowOptions wo;
    wo.resizable = true; // follows the canvas's CSS size, in device pixels
    if (!g->window.Open("Nightfront", std::max(1, int(cssW)), std::max(1, int(cssH)), wo)) {
        world.log().Error("window: " + g->window.Error());
        delete g;
        return 1;
    }
    a.input().touchDevice =
        EM_ASM_INT({ return window.matchMedia('(pointer: coarse)').matches ? 1 : 0; }) != 0;
    FrameTimeOverlay::Of(world); // F3 or four fingers show it

    g->devices = std::make_unique<InputDevices>(a.input());
    g->devices->LoadMap((ContentRoot() / "input/input_map.json").string(), world.log());
    g->feeder = AttachDevices(a, *g->devices);
    g->gyroFeeder = a.inputService().AddFeeder([g](Input& input) {
        if (!g->devices->lookFrozen) input.AddGyroTurn(g->gyroPending);
        g->gyroPending = {};
    });
    emscripten_set_devicemotion_callback(g, EM_TRUE, OnMotion);

    // Progress is written to the in-memory file system first; the page copies the folder into
    // IndexedDB after each save (Module.nfPersist), so a reload finds it.
    a.settings().SetSavedHook([] {
        EM_ASM({
            if (Module.nfPersist) Module.nfPersist();
        });
    });

    const char* fixed = std::getenv("NF_FIXED_DT");
    g->fixedDt = fixed && std::string(fixed) == "1";
    gGame = g;
    g->last = emscripten_get_now();
    // 0: the browser's animation frame paces the loop; false: this call returns and the game
    // goes on from the browser's event loop.
    emscripten_set_main_loop_arg(Frame, g, 0, EM_FALSE);
    return 0;
}

} // namespace nf
