#pragma once
// Seeded, tileable noise for the asset generators. Every function is pure: the same arguments give
// the same bits on every run, which keeps the generated files byte-identical between builds.

#include <cstdint>

namespace nf::gen {

uint32_t hash3(uint32_t x, uint32_t y, uint32_t seed);
float hashUnit(uint32_t x, uint32_t y, uint32_t seed); // [0, 1)

// Small deterministic generator (splitmix64); std:: distributions differ between library versions.
class Rng {
public:
    explicit Rng(uint64_t seed) : m_State(seed) {}
    uint64_t next();
    float unit(); // [0, 1)
    float range(float lo, float hi) { return lo + (hi - lo) * unit(); }
    float bipolar() { return range(-1.0f, 1.0f); }
    int below(int n) { return static_cast<int>(next() % static_cast<uint64_t>(n)); }

private:
    uint64_t m_State;
};

// Value noise on a lattice that wraps every periodX cells along x and periodY along y, so
// x in [0, periodX) and y in [0, periodY) tile. Unequal periods give stretched grain. Range [0, 1].
float valueNoise(float x, float y, int periodX, int periodY, uint32_t seed);
inline float valueNoise(float x, float y, int period, uint32_t seed) {
    return valueNoise(x, y, period, period, seed);
}

// Sum of octaves, each with twice the frequency and twice the period: stays tileable. Range ~[0, 1].
float fbm(float x, float y, int periodX, int periodY, int octaves, uint32_t seed, float gain = 0.5f);
inline float fbm(float x, float y, int period, int octaves, uint32_t seed, float gain = 0.5f) {
    return fbm(x, y, period, period, octaves, seed, gain);
}

// fbm over a unit square (u, v in [0, 1)) that tiles at the square's edges.
inline float fbmUnit(float u, float v, int period, int octaves, uint32_t seed, float gain = 0.5f) {
    return fbm(u * static_cast<float>(period), v * static_cast<float>(period), period, octaves, seed, gain);
}

struct CellSample {
    float f1;    // distance to the nearest feature point, in cells
    float f2;    // distance to the second nearest
    uint32_t id; // hash of the nearest point's cell, stable per cell
};

// Cellular noise with one feature point per cell on a lattice wrapping every `period` cells.
// `phase` in [0, 1) moves every point around its own small circle; phase 0 and 1 give the same
// pattern, which makes animated frames loop.
CellSample cellular(float x, float y, int period, uint32_t seed, float phase = 0.0f, float jitter = 1.0f);

} // namespace nf::gen
