#include "engine/core/Random.h"

namespace nf {

namespace {

uint64_t SplitMix64(uint64_t& x) {
    uint64_t z = (x += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

constexpr uint64_t Rotl(uint64_t x, int k) {
    return (x << k) | (x >> (64 - k));
}

} // namespace

// xoroshiro128++: small state, fast, and all output bits are good. The seed goes through
// splitmix64 so that nearby seeds (1, 2, 3...) give unrelated streams.
void Random::Seed(uint64_t seed) {
    uint64_t x = seed;
    state_[0] = SplitMix64(x);
    state_[1] = SplitMix64(x);
    if ((state_[0] | state_[1]) == 0) state_[1] = 1; // the all-zero state never leaves zero
}

uint32_t Random::NextU32() {
    uint64_t s0 = state_[0], s1 = state_[1];
    uint64_t out = Rotl(s0 + s1, 17) + s0;
    s1 ^= s0;
    state_[0] = Rotl(s0, 49) ^ s1 ^ (s1 << 21);
    state_[1] = Rotl(s1, 28);
    return static_cast<uint32_t>(out >> 32);
}

// 2^24 - 1 steps so that both 0 and 1 come up; every value is exact in a float.
float Random::UnitFromBits(uint32_t bits) {
    return static_cast<float>(bits >> 8) / 16777215.0f;
}

float Random::Value() {
    return UnitFromBits(NextU32());
}

float Random::Range(float a, float b) {
    float t = Value();
    float v = a * (1.0f - t) + b * t; // exact at both ends, no overflow for huge spans
    float lo = a < b ? a : b, hi = a < b ? b : a;
    return v < lo ? lo : (v > hi ? hi : v);
}

// Lemire's multiply-and-reject: unbiased, and usually one draw.
int Random::Range(int a, int b) {
    if (b <= a) return a;
    uint32_t span = static_cast<uint32_t>(static_cast<int64_t>(b) - a);
    uint64_t m = static_cast<uint64_t>(NextU32()) * span;
    if (static_cast<uint32_t>(m) < span) {
        uint32_t threshold = (0u - span) % span;
        while (static_cast<uint32_t>(m) < threshold)
            m = static_cast<uint64_t>(NextU32()) * span;
    }
    return static_cast<int>(static_cast<int64_t>(a) + static_cast<int64_t>(m >> 32));
}

// Rejection from the cube: uniform in the ball, about two tries on average. The draws are
// sequenced by hand, last axis first: a compiler may evaluate constructor arguments in either
// order (GCC went right to left, clang left to right), and recorded runs keep GCC's.
Vec3 Random::InsideUnitSphere() {
    for (;;) {
        const float z = Range(-1.0f, 1.0f);
        const float y = Range(-1.0f, 1.0f);
        const float x = Range(-1.0f, 1.0f);
        const Vec3 p(x, y, z);
        if (glm::dot(p, p) <= 1.0f) return p;
    }
}

Vec2 Random::InsideUnitCircle() {
    for (;;) {
        const float y = Range(-1.0f, 1.0f);
        const float x = Range(-1.0f, 1.0f);
        const Vec2 p(x, y);
        if (glm::dot(p, p) <= 1.0f) return p;
    }
}

} // namespace nf
