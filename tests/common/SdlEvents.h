#pragma once
// SDL events made by hand, for tests that drive the device back end as a player's keyboard,
// mouse and controller would.

#include <SDL.h>

#include <cstdint>

namespace nf::testing {

inline SDL_Event Key(SDL_Scancode sc, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.keysym.scancode = sc;
    return e;
}

inline SDL_Event PadButton(SDL_GameControllerButton b, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
    e.cbutton.button = uint8_t(b);
    return e;
}

inline SDL_Event PadAxis(SDL_GameControllerAxis a, int16_t v) {
    SDL_Event e{};
    e.type = SDL_CONTROLLERAXISMOTION;
    e.caxis.axis = uint8_t(a);
    e.caxis.value = v;
    return e;
}

// Relative motion with the pointer in the middle of a 1200 x 600 window.
inline SDL_Event MouseMotion(int dx, int dy) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.xrel = dx;
    e.motion.yrel = dy;
    e.motion.x = 600;
    e.motion.y = 300;
    return e;
}

} // namespace nf::testing
