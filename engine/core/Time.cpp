/*
 * Picks the clock at compile time; only the difference between two readings means anything.
 */
#include "engine/core/Time.h"

#ifdef __EMSCRIPTEN__
#include <emscripten/emscripten.h>
#else
#include <chrono>
#endif

namespace nf {

double MonotonicSeconds() {
#ifdef __EMSCRIPTEN__
    // The call returns milliseconds: 250 becomes 0.25.
    return emscripten_get_now() * 1e-3;
#else
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
#endif
}

} // namespace nf
