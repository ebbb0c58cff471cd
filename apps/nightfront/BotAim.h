#pragma once
// Shared by the bots: how their look axes map to degrees.

namespace nf {

inline constexpr float kDegPerAxisUnit = 15; // what one unit of "Mouse X" turns per frame at the defaults

// -180..180
inline float WrapDegrees(float a) {
    while (a > 180)
        a -= 360;
    while (a < -180)
        a += 360;
    return a;
}

} // namespace nf
