#pragma once
// The game window: an SDL window with an OpenGL 3.3 core context. The app polls SDL events
// and hands each to HandleEvent (resizes, close requests); the render service of any world
// draws into the open window, and Swap() shows the frame. One window at a time.
//
//   Window w;
//   if (!w.Open("Nightfront", 1280, 720)) { log w.Error(); run headless; }
//   while (running) { poll events -> w.HandleEvent(&e); world.Frame(dt); w.Swap(); }

#include <memory>
#include <string>

namespace nf {

class World;

namespace detail {
class GlRenderer;
}

struct WindowOptions {
    bool hidden = false;     // no visible window (screenshots under a virtual display)
    bool fullscreen = false; // desktop-sized borderless fullscreen
    bool vsync = true;
    bool resizable = true;
};

class Window {
public:
    Window();
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // False with Error() set when there is no display or no GL 3.3 context.
    bool Open(const std::string& title, int width, int height, bool hidden = false);
    bool Open(const std::string& title, int width, int height, const WindowOptions& options);
    void Close();
    bool IsOpen() const { return window_ != nullptr; }
    const std::string& Error() const { return error_; }

    int Width() const { return width_; } // drawable size in pixels
    int Height() const { return height_; }
    // The display's pixels per millimetre (0 where it reports none) and refresh rate (0 unknown).
    float PixelsPerMm() const;
    int RefreshRate() const;
    bool Fullscreen() const;
    // The usable desktop size of the first display, in pixels; false without a display.
    static bool DesktopSize(int& width, int& height, std::string& error);

    // Takes an SDL_Event*; true when it was for this window (resize, close, focus).
    bool HandleEvent(const void* sdlEvent);
    bool CloseRequested() const { return closeRequested_; }
    void SetFullscreen(bool on);
    // The window's size in window units (a desktop's points), as asked of the window system.
    void SetSize(int width, int height);
    void Size(int& width, int& height) const;
    void SetVSync(bool on);
    void SetTitle(const std::string& title);

    // Shows the frame the cameras and the GUI pass drew.
    void Swap();
    // Waits until everything asked of the GPU so far is drawn (benchmarks time whole frames).
    void Finish();

    // SDL_Window* and SDL_GLContext for the GUI back end.
    void* NativeWindow() const { return window_; }
    void* GlContext() const { return context_; }

    static Window* Current(); // the open window, or null
    detail::GlRenderer* Renderer() const { return renderer_.get(); }

private:
    void RefreshSize();
    void* window_ = nullptr;
    void* context_ = nullptr;
    std::unique_ptr<detail::GlRenderer> renderer_;
    std::string error_;
    int width_ = 0, height_ = 0;
    bool closeRequested_ = false;
    bool sdlVideo_ = false;
};

// The world's screen for this window: GUI units, GUI scale and density.
void SetScreenFromWindow(World& world, const Window& window);

} // namespace nf
