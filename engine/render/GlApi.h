#pragma once
// Engine-private: the OpenGL entry points for this platform. The desktop gets OpenGL 3.3 core
// through epoxy; the web build gets WebGL 2, which is OpenGL ES 3.0, from Emscripten's headers.
// The renderer uses only what both have; shaders get their version line where they are compiled.

#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
#else
#include <epoxy/gl.h>
#endif

namespace nf::detail {

// True when the current context can run the renderer.
inline bool GlContextUsable() {
#ifdef __EMSCRIPTEN__
    return true; // the page only starts the game on a WebGL 2 context
#else
    return epoxy_gl_version() >= 33;
#endif
}

// The version line ImGui's OpenGL back end puts on its shaders.
inline const char* GlslVersionLine() {
#ifdef __EMSCRIPTEN__
    return "#version 300 es";
#else
    return "#version 330";
#endif
}

} // namespace nf::detail
