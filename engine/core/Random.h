#pragma once
#include "engine/core/math.h"

#include <cstdint>

namespace nf {

// A seedable stream of random numbers; each world owns one so runs repeat to the bit.
class Random {
public:
    explicit Random(uint64_t seed = 1) { Seed(seed); }
    void Seed(uint64_t seed);

    uint32_t NextU32();
    float Value();                 // [0, 1] inclusive of both ends
    float Range(float a, float b); // [a, b] inclusive of both ends
    int Range(int a, int b);       // [a, b) exclusive of b; a when b <= a
    Vec3 InsideUnitSphere();       // uniform in the ball of radius 1
    Vec2 InsideUnitCircle();

    // How Value() maps one draw: the top 24 bits spread evenly over [0, 1], both ends included.
    static float UnitFromBits(uint32_t bits);

private:
    uint64_t state_[2]{};
};

} // namespace nf
