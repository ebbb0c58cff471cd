/*
 * Owns an SDL window with its OpenGL context and renderer, and lets only one be open at a time
 * through gCurrent. Open() brings up video, window, context and renderer in that order and records
 * each in a member, so Close() can undo a half-finished open as well as a complete one. Events and
 * size changes then refresh the drawable size, which Swap() hands to the renderer when it presents
 * the scene.
 */
#include "engine/render/Window.h"

#include "engine/render/GlRenderer.h"
#include "engine/scene/World.h"

#include <SDL.h>
#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif
#include <cstdlib>

namespace nf {

namespace {
// Set only once Open() has fully succeeded, and cleared when that same window closes; null
// otherwise.
Window* gCurrent = nullptr;

// SDL falls back to its off-screen driver where there is no display: a window nobody sees,
// running flat out. Only a driver asked for by name (SDL_VIDEODRIVER) may be one of those.
bool TryInitVideo(std::string& error) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = std::string("no display: ") + SDL_GetError();
        return false;
    }
    const char* driver = SDL_GetCurrentVideoDriver();
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    const std::string d = driver ? driver : "";
    if ((d == "offscreen" || d == "dummy") && !(asked && d == asked)) {
        // SDL counts subsystem inits, so this gives back the one just taken: a false return leaves
        // the caller nothing to release.
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        error = "no display (only SDL's " + d + " driver is available)";
        return false;
    }
    return true;
}

// A busy X server can refuse a connection now and then; where a display is named, a few
// more tries tell a refusal from a display that is not there.
bool InitVideo(std::string& error) {
    const char* display = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    const bool named = (display && *display) || (wayland && *wayland);
    const int tries = named ? 5 : 1;
    for (int i = 0; i < tries; ++i) {
        // Waits 200, 400, 600 and 800 ms before the later tries, so a named display that never
        // answers costs 2 s on top of the attempts. The error kept is that of the last try.
        if (i > 0) SDL_Delay(200 * i);
        if (TryInitVideo(error)) return true;
    }
    return false;
}
} // namespace

Window::Window() = default;
Window::~Window() {
    Close();
}

Window* Window::Current() {
    return gCurrent;
}

bool Window::Open(const std::string& title, int width, int height, bool hidden) {
    WindowOptions o;
    o.hidden = hidden;
    o.vsync = !hidden;
    return Open(title, width, height, o);
}

bool Window::Open(const std::string& title, int width, int height, const WindowOptions& options) {
    // Closing first lets the same Window be reopened: its own Close() clears gCurrent, so the
    // check below refuses only when a different Window is open.
    Close();
    error_.clear();
    if (gCurrent) {
        error_ = "another window is already open";
        return false;
    }
    if (!InitVideo(error_)) return false;
    // From here on Close() owes SDL one quit; the failed returns above leave the flag false and
    // owe nothing.
    sdlVideo_ = true;
#ifdef __EMSCRIPTEN__
    // WebGL 2, which is OpenGL ES 3.0.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
#else
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
#endif
    // SDL reads the attributes while creating the window and context, so they are all set before
    // SDL_CreateWindow.
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.hidden) flags |= SDL_WINDOW_HIDDEN;
    if (options.resizable) flags |= SDL_WINDOW_RESIZABLE;
    if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    SDL_Window* w = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                     width > 0 ? width : 1280, height > 0 ? height : 720, flags);
    if (!w) {
        error_ = std::string("cannot create window: ") + SDL_GetError();
        Close();
        return false;
    }
    // Stored before the context is tried, so that Close() destroys the window if that fails.
    window_ = w;
    SDL_GLContext ctx = SDL_GL_CreateContext(w);
    if (!ctx) {
        error_ = std::string("no OpenGL 3.3 core context: ") + SDL_GetError();
        Close();
        return false;
    }
    context_ = ctx;
    SDL_GL_MakeCurrent(w, ctx);
    SDL_GL_SetSwapInterval(options.vsync ? 1 : 0);
    RefreshSize();
    renderer_ = std::make_unique<detail::GlRenderer>();
    if (!renderer_->Init(error_)) {
        // Shutdown() runs here on a renderer whose Init() failed, so it must cope with a partly
        // built one. Close() leaves error_ alone, and the reason reaches the caller.
        Close();
        return false;
    }
    gCurrent = this;
    return true;
}

// Tears down in the reverse order of Open(). Each member is tested and then cleared, so a second
// call, or one on a window never opened, does nothing.
void Window::Close() {
    if (gCurrent == this) gCurrent = nullptr;
    if (renderer_) {
        // GL calls act on whichever context is current, so this window's own must be current
        // before the renderer frees its objects.
        if (context_) SDL_GL_MakeCurrent(static_cast<SDL_Window*>(window_), context_);
        renderer_->Shutdown();
        renderer_.reset();
    }
    if (context_) SDL_GL_DeleteContext(context_);
    context_ = nullptr;
    if (window_) SDL_DestroyWindow(static_cast<SDL_Window*>(window_));
    window_ = nullptr;
    if (sdlVideo_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    sdlVideo_ = false;
    width_ = height_ = 0;
    closeRequested_ = false;
}

// Reads the size in pixels, which on a high-density display is larger than the window size that
// SetSize() and Size() use.
void Window::RefreshSize() {
    if (!window_) return;
    SDL_GL_GetDrawableSize(static_cast<SDL_Window*>(window_), &width_, &height_);
}

// Returns true when the event was a quit or belonged to this window. A close request only raises a
// flag; the window stays open until Close() is called.
bool Window::HandleEvent(const void* sdlEvent) {
    if (!window_ || !sdlEvent) return false;
    const SDL_Event& e = *static_cast<const SDL_Event*>(sdlEvent);
    if (e.type == SDL_QUIT) {
        closeRequested_ = true;
        return true;
    }
    if (e.type != SDL_WINDOWEVENT || e.window.windowID != SDL_GetWindowID(static_cast<SDL_Window*>(window_)))
        return false;
    if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || e.window.event == SDL_WINDOWEVENT_RESIZED)
        RefreshSize();
    if (e.window.event == SDL_WINDOWEVENT_CLOSE) closeRequested_ = true;
    return true;
}

void Window::SetFullscreen(bool on) {
    if (!window_) return;
    SDL_SetWindowFullscreen(static_cast<SDL_Window*>(window_), on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    RefreshSize();
}

void Window::SetSize(int width, int height) {
    if (!window_ || width <= 0 || height <= 0) return;
    SDL_SetWindowSize(static_cast<SDL_Window*>(window_), width, height);
    RefreshSize();
}

void Window::Size(int& width, int& height) const {
    width = height = 0;
    if (window_) SDL_GetWindowSize(static_cast<SDL_Window*>(window_), &width, &height);
}

// Drawable pixels per millimetre, or 0 when the density is unknown.
float Window::PixelsPerMm() const {
    if (!window_) return 0;
    // NF_DPI tells the density where the platform reports none (a virtual display, a projector).
    if (const char* dpi = std::getenv("NF_DPI")) {
        const float v = std::strtof(dpi, nullptr);
        // Text that is not a number parses as 0 and fails the range, falling through to the
        // platform's answer. A value of 254 gives 10 pixels per mm.
        if (v >= 30 && v <= 2000) return v / 25.4f;
    }
#ifdef __EMSCRIPTEN__
    // Browsers tell no density. A CSS pixel is about 1/96 inch on a desktop and about 1/160 inch
    // on a phone or tablet (a coarse pointer).
    return float(EM_ASM_DOUBLE({
        return window.devicePixelRatio * (window.matchMedia("(pointer: coarse)").matches ? 160 : 96) / 25.4;
    }));
#endif
    const int display = SDL_GetWindowDisplayIndex(static_cast<SDL_Window*>(window_));
    float ddpi = 0;
    if (display < 0 || SDL_GetDisplayDPI(display, &ddpi, nullptr, nullptr) != 0 || !(ddpi > 0)) return 0;
    // The DPI is in window coordinates; a high-density drawable has more pixels than that.
    int ww = 0, wh = 0;
    SDL_GetWindowSize(static_cast<SDL_Window*>(window_), &ww, &wh);
    // With a 2560 pixel drawable in a 1280 wide window the scale is 2, so 96 DPI becomes 96 * 2 /
    // 25.4, about 7.6 pixels per mm.
    const float drawableScale = ww > 0 ? float(width_) / float(ww) : 1.0f;
    return ddpi * drawableScale / 25.4f;
}

int Window::RefreshRate() const {
    if (!window_) return 0;
    SDL_DisplayMode mode;
    if (SDL_GetWindowDisplayMode(static_cast<SDL_Window*>(window_), &mode) != 0) return 0;
    return mode.refresh_rate > 0 ? mode.refresh_rate : 0;
}

bool Window::Fullscreen() const {
    // SDL's desktop fullscreen flag contains the SDL_WINDOW_FULLSCREEN bit, so this test catches
    // both kinds.
    return window_ && (SDL_GetWindowFlags(static_cast<SDL_Window*>(window_)) & SDL_WINDOW_FULLSCREEN) != 0;
}

// Takes and returns its own hold on the video subsystem, so it works with or without an open
// window. On failure width and height keep their old values.
bool Window::DesktopSize(int& width, int& height, std::string& error) {
    if (!InitVideo(error)) return false;
    SDL_Rect r;
    const bool ok = SDL_GetDisplayUsableBounds(0, &r) == 0 && r.w > 0 && r.h > 0;
    if (ok) {
        width = r.w;
        height = r.h;
    } else {
        error = std::string("no display bounds: ") + SDL_GetError();
    }
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return ok;
}

void SetScreenFromWindow(World& world, const Window& window) {
    // The Screen is replaced as a whole below, so the GUI scale factor is saved here and put back.
    const float factor = world.screen().guiScaleFactor;
    Screen s = Screen::ForWindow(window.Width(), window.Height(), factor);
    s.guiScaleFactor = factor;
    s.pixelsPerMm = window.PixelsPerMm();
    world.screen() = s;
}

void Window::SetVSync(bool on) {
    if (context_) SDL_GL_SetSwapInterval(on ? 1 : 0);
}

void Window::SetTitle(const std::string& title) {
    if (window_) SDL_SetWindowTitle(static_cast<SDL_Window*>(window_), title.c_str());
}

// Blocks until the GPU has completed every command issued so far.
void Window::Finish() {
    if (window_) glFinish();
}

void Window::Swap() {
    if (!window_) return;
    renderer_->Present(width_, height_);
    SDL_GL_SwapWindow(static_cast<SDL_Window*>(window_));
    // Presenting may leave another framebuffer bound, so the scene's is bound again for the next
    // frame's drawing.
    renderer_->BindScene();
}

} // namespace nf
