/*
 * Turns integer lattice coordinates and a seed into repeatable pseudo-random values, and builds
 * smooth and cellular noise on them. The noise functions wrap lattice coordinates before hashing,
 * so opposite edges of a tile read the same values. fbm stacks valueNoise at doubling frequencies,
 * while cellular measures distances to hashed points. Rng is separate: it yields a sequence from
 * its own state, so the order of calls matters there.
 */
#include "tools/common/Noise.h"

#include <cmath>
#include <numbers>

namespace nf::gen {

// The rotation between mixing in x and y makes the two play different parts, so swapping them
// gives another hash. The later shifts and multiplies spread each input bit over the word.
uint32_t hash3(uint32_t x, uint32_t y, uint32_t seed) {
    uint32_t h = seed * 0x9E3779B1u;
    h ^= x * 0x85EBCA77u;
    h = (h << 13) | (h >> 19);
    h ^= y * 0xC2B2AE3Du;
    h ^= h >> 16;
    h *= 0x7FEB352Du;
    h ^= h >> 15;
    h *= 0x846CA68Bu;
    h ^= h >> 16;
    return h;
}

float hashUnit(uint32_t x, uint32_t y, uint32_t seed) {
    // Keeps the top 24 bits, which a float holds exactly. The largest result is 16777215/16777216;
    // converting all 32 bits could round up to 1.
    return static_cast<float>(hash3(x, y, seed) >> 8) * (1.0f / 16777216.0f);
}

uint64_t Rng::next() {
    uint64_t z = (m_State += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

float Rng::unit() {
    return static_cast<float>(next() >> 40) * (1.0f / 16777216.0f);
}

namespace {

uint32_t wrap(int i, int period) {
    // The remainder takes the sign of i, so it is shifted up when negative: wrap(-1, 4) gives -1,
    // then 3. The period must be positive.
    const int m = i % period;
    return static_cast<uint32_t>(m < 0 ? m + period : m);
}

float smooth(float t) {
    // Slope and curvature are zero at t = 0 and t = 1, so neighbouring cells join without a
    // visible crease.
    return t * t * t * (t * (t * 6.0f - 15.0f) + 10.0f);
}

} // namespace

float valueNoise(float x, float y, int periodX, int periodY, uint32_t seed) {
    const float fx = std::floor(x);
    const float fy = std::floor(y);
    const int ix = static_cast<int>(fx);
    const int iy = static_cast<int>(fy);
    const float tx = smooth(x - fx);
    const float ty = smooth(y - fy);
    // The right neighbour wraps too: with period 4, x = 3.25 blends column 3 with column 0, which
    // is where the next tile begins.
    const uint32_t x0 = wrap(ix, periodX), x1 = wrap(ix + 1, periodX);
    const uint32_t y0 = wrap(iy, periodY), y1 = wrap(iy + 1, periodY);
    const float a = hashUnit(x0, y0, seed), b = hashUnit(x1, y0, seed);
    const float c = hashUnit(x0, y1, seed), d = hashUnit(x1, y1, seed);
    const float top = a + (b - a) * tx;
    const float bottom = c + (d - c) * tx;
    return top + (bottom - top) * ty;
}

float fbm(float x, float y, int periodX, int periodY, int octaves, uint32_t seed, float gain) {
    float sum = 0.0f;
    float amp = 1.0f;
    float norm = 0.0f;
    for (int o = 0; o < octaves; ++o) {
        // Each octave gets its own seed, otherwise all of them would read the same lattice values
        // and features would line up.
        sum += amp * valueNoise(x, y, periodX, periodY, seed + static_cast<uint32_t>(o) * 101u);
        norm += amp;
        amp *= gain;
        x *= 2.0f;
        y *= 2.0f;
        // The periods must grow with the coordinates, or the finer octaves would repeat inside the
        // tile.
        periodX *= 2;
        periodY *= 2;
    }
    // Dividing by the summed weights keeps the range: three octaves at gain 0.5 give 1 + 0.5 +
    // 0.25 = 1.75. At least one octave is needed, since none leaves norm at 0.
    return sum / norm;
}

CellSample cellular(float x, float y, int period, uint32_t seed, float phase, float jitter) {
    const int ix = static_cast<int>(std::floor(x));
    const int iy = static_cast<int>(std::floor(y));
    CellSample best{1e9f, 1e9f, 0};
    const float twoPi = 2.0f * std::numbers::pi_v<float>;
    for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
            const int cx = ix + dx;
            const int cy = iy + dy;
            // Only the hash uses wrapped coordinates. The distance below uses cx and cy as they
            // are, so a point across the tile edge is measured where it appears.
            const uint32_t wx = wrap(cx, period), wy = wrap(cy, period);
            const uint32_t h = hash3(wx, wy, seed);
            // At jitter 1 the point lies within 0.35 of the cell centre on each axis, and the
            // circle below adds at most 0.12, so it stays between 0.03 and 0.97 of its cell.
            float px = 0.5f + jitter * 0.35f * (hashUnit(wx, wy, seed + 1u) * 2.0f - 1.0f);
            float py = 0.5f + jitter * 0.35f * (hashUnit(wx, wy, seed + 2u) * 2.0f - 1.0f);
            if (phase != 0.0f) {
                const float start = hashUnit(wx, wy, seed + 3u) * twoPi;
                const float turns = (h & 1u) ? 1.0f : -1.0f; // whole turns keep phase 1 == phase 0
                const float a = start + turns * phase * twoPi;
                px += 0.12f * std::cos(a);
                py += 0.12f * std::sin(a);
            }
            const float ddx = static_cast<float>(cx) + px - x;
            const float ddy = static_cast<float>(cy) + py - y;
            const float d = std::sqrt(ddx * ddx + ddy * ddy);
            if (d < best.f1) {
                // The old nearest becomes the second nearest, so this must come before f1 is
                // overwritten.
                best.f2 = best.f1;
                best.f1 = d;
                best.id = h;
            } else if (d < best.f2) {
                best.f2 = d;
            }
        }
    }
    return best;
}

} // namespace nf::gen
