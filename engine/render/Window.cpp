#include "engine/render/Window.h"

#include "engine/render/GlRenderer.h"

#include <SDL.h>

namespace nf {

namespace {
Window* gCurrent = nullptr;
}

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
    Close();
    error_.clear();
    if (gCurrent) {
        error_ = "another window is already open";
        return false;
    }
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error_ = std::string("no display: ") + SDL_GetError();
        return false;
    }
    sdlVideo_ = true;
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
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
        Close();
        return false;
    }
    gCurrent = this;
    return true;
}

void Window::Close() {
    if (gCurrent == this) gCurrent = nullptr;
    if (renderer_) {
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

void Window::RefreshSize() {
    if (!window_) return;
    SDL_GL_GetDrawableSize(static_cast<SDL_Window*>(window_), &width_, &height_);
}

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

void Window::SetVSync(bool on) {
    if (context_) SDL_GL_SetSwapInterval(on ? 1 : 0);
}

void Window::SetTitle(const std::string& title) {
    if (window_) SDL_SetWindowTitle(static_cast<SDL_Window*>(window_), title.c_str());
}

void Window::Swap() {
    if (!window_) return;
    renderer_->Present(width_, height_);
    SDL_GL_SwapWindow(static_cast<SDL_Window*>(window_));
    renderer_->BindScene();
}

} // namespace nf
