#include "engine/core/Random.h"

#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <cmath>
#include <vector>

namespace nf {
namespace {

// Takes the generator by reference, so each call carries on where the last one stopped.
std::vector<uint32_t> Draws(Random& rng, int n) {
    std::vector<uint32_t> out;
    for (int i = 0; i < n; ++i)
        out.push_back(rng.NextU32());
    return out;
}

TEST(Random, SameSeedSameStream) {
    Random a(42), b(42);
    EXPECT_EQ(Draws(a, 1000), Draws(b, 1000));
    std::vector<uint32_t> first = Draws(a, 100);
    // The stream is already 1000 draws in when first is taken, so the same number must be thrown
    // away after reseeding before the two can match.
    a.Seed(42);
    Draws(a, 1000);
    EXPECT_EQ(Draws(a, 100), first); // reseeding restarts the stream
}

TEST(Random, NearbySeedsGiveUnrelatedStreams) {
    // The largest seed plus one wraps to 0, which is well defined for unsigned values. Chance
    // matches in 1000 pairs of 32-bit draws are very rare, so fewer than 3 is a generous limit.
    for (uint64_t seed : {0ull, 1ull, 2ull, 0xFFFFFFFFFFFFFFFFull}) {
        Random a(seed), b(seed + 1);
        int same = 0;
        for (int i = 0; i < 1000; ++i)
            same += a.NextU32() == b.NextU32();
        EXPECT_LT(same, 3) << "seed " << seed;
    }
}

// A generator whose state stayed at zero would return nothing but zeros.
TEST(Random, SeedZeroStillRuns) {
    Random rng(0);
    std::vector<uint32_t> d = Draws(rng, 64);
    int zeros = 0;
    for (uint32_t v : d)
        zeros += v == 0;
    EXPECT_LT(zeros, 2);
}

TEST(Random, BitsAreBalanced) {
    Random rng(5);
    std::array<int, 32> ones{};
    const int n = 20000;
    for (int i = 0; i < n; ++i) {
        uint32_t v = rng.NextU32();
        for (int b = 0; b < 32; ++b)
            ones[b] += (v >> b) & 1u;
    }
    // About 10000 ones are expected per bit, with a standard deviation near 71, so the margin of
    // 400 is wide.
    for (int b = 0; b < 32; ++b)
        EXPECT_NEAR(ones[b], n / 2, n / 50) << "bit " << b;
}

TEST(Random, ValueMapsBothEndsIn) {
    EXPECT_EQ(Random::UnitFromBits(0), 0.0f);
    EXPECT_EQ(Random::UnitFromBits(0xFFu), 0.0f); // the low bits are dropped
    EXPECT_EQ(Random::UnitFromBits(0xFFFFFFFFu), 1.0f);
    // Clearing bit 8 must already take the result below 1, so no more than the low eight bits may
    // be dropped.
    EXPECT_LT(Random::UnitFromBits(0xFFFFFEFFu), 1.0f);
    EXPECT_NEAR(Random::UnitFromBits(0x80000000u), 0.5f, 1e-7f);
}

TEST(Random, ValueStaysInUnitRangeAndSpreadsOut) {
    Random rng(9);
    float lo = 1, hi = 0;
    double sum = 0;
    const int n = 100000;
    for (int i = 0; i < n; ++i) {
        float v = rng.Value();
        ASSERT_GE(v, 0.0f);
        ASSERT_LE(v, 1.0f);
        lo = std::min(lo, v), hi = std::max(hi, v);
        sum += v;
    }
    EXPECT_LT(lo, 1e-3f);
    EXPECT_GT(hi, 1 - 1e-3f);
    EXPECT_NEAR(sum / n, 0.5, 0.01);
}

struct FloatRange {
    float a, b;
};

class RandomFloatRangeTest : public ::testing::TestWithParam<FloatRange> {};

TEST_P(RandomFloatRangeTest, StaysWithinBothEnds) {
    auto [a, b] = GetParam();
    float lo = std::min(a, b), hi = std::max(a, b);
    Random rng(13);
    for (int i = 0; i < 20000; ++i) {
        float v = rng.Range(a, b);
        ASSERT_TRUE(std::isfinite(v));
        ASSERT_GE(v, lo);
        ASSERT_LE(v, hi);
    }
}

// The ends may come in either order. In the last row b - a overflows a float to infinity, so the
// width cannot be computed directly. The two ends near 0.1 leave almost no room for rounding past
// them.
INSTANTIATE_TEST_SUITE_P(Random, RandomFloatRangeTest,
                         ::testing::Values(FloatRange{2, 5}, FloatRange{5, 2}, FloatRange{-1, 1},
                                           FloatRange{3, 3}, FloatRange{0.1f, 0.10000001f},
                                           FloatRange{-3.4e38f, 3.4e38f}));

struct IntRange {
    int a, b;
};

class RandomIntRangeTest : public ::testing::TestWithParam<IntRange> {};

// Every value in [a, b) comes up about equally often and b never does.
TEST_P(RandomIntRangeTest, CoversHalfOpenRangeEvenly) {
    auto [a, b] = GetParam();
    const int span = b - a, perValue = 2000;
    std::vector<int> counts(static_cast<size_t>(span));
    Random rng(17);
    for (int i = 0; i < span * perValue; ++i) {
        int v = rng.Range(a, b);
        ASSERT_GE(v, a);
        ASSERT_LT(v, b);
        // Subtracting a shifts the range to start at 0, so -2 counts in slot 0.
        ++counts[static_cast<size_t>(v - a)];
    }
    for (int k = 0; k < span; ++k)
        EXPECT_NEAR(counts[static_cast<size_t>(k)], perValue, perValue / 7) << a + k;
}

INSTANTIATE_TEST_SUITE_P(Random, RandomIntRangeTest,
                         ::testing::Values(IntRange{0, 1}, IntRange{0, 2}, IntRange{0, 3}, IntRange{-2, 2},
                                           IntRange{10, 17}));

// Unlike the float version, reversed int bounds are treated as empty and give the first argument.
TEST(Random, IntRangeEmptyGivesLowEnd) {
    Random rng(1);
    EXPECT_EQ(rng.Range(5, 5), 5);
    EXPECT_EQ(rng.Range(5, 2), 5);
    EXPECT_EQ(rng.Range(INT_MAX, INT_MIN), INT_MAX);
}

// The width is 2^32 - 1, too large for an int, so it has to be worked out in a wider or unsigned
// type.
TEST(Random, IntRangeAcrossWholeIntDoesNotOverflow) {
    Random rng(2);
    bool negative = false, positive = false;
    for (int i = 0; i < 1000; ++i) {
        int v = rng.Range(INT_MIN, INT_MAX);
        ASSERT_LT(v, INT_MAX);
        negative |= v<0, positive |= v> 0;
    }
    EXPECT_TRUE(negative && positive);
}

// Uniform in the ball: the share inside half the radius is (1/2)^3, inside a disc (1/2)^2.
TEST(Random, InsideUnitSphereIsUniformInTheBall) {
    Random rng(21);
    const int n = 100000;
    int inner = 0;
    Vec3 sum(0);
    for (int i = 0; i < n; ++i) {
        Vec3 p = rng.InsideUnitSphere();
        ASSERT_LE(glm::dot(p, p), 1.0f);
        // 0.25 is half the radius squared, which saves a square root. Picking the radius itself
        // evenly would put half the points inside instead of an eighth.
        inner += glm::dot(p, p) < 0.25f;
        sum += p;
    }
    EXPECT_NEAR(static_cast<double>(inner) / n, 0.125, 0.005);
    for (int k = 0; k < 3; ++k)
        EXPECT_NEAR(sum[k] / n, 0.0f, 0.01f);
}

// The draws in a fixed order, last axis first, whichever order the compiler evaluates
// arguments in: the desktop and browser builds come from different compilers.
TEST(Random, PointsDrawTheirAxesLastFirst) {
    for (uint64_t seed = 1; seed < 50; ++seed) {
        Random a(seed), b(seed), c(seed), d(seed);
        const Vec3 p = a.InsideUnitSphere();
        const float z = b.Range(-1.0f, 1.0f), y = b.Range(-1.0f, 1.0f), x = b.Range(-1.0f, 1.0f);
        if (glm::dot(Vec3(x, y, z), Vec3(x, y, z)) <= 1.0f) {
            EXPECT_EQ(p, Vec3(x, y, z)) << seed;
        }
        const Vec2 q = c.InsideUnitCircle();
        const float qy = d.Range(-1.0f, 1.0f), qx = d.Range(-1.0f, 1.0f);
        if (qx * qx + qy * qy <= 1.0f) {
            EXPECT_EQ(q, Vec2(qx, qy)) << seed;
        }
    }
}

TEST(Random, InsideUnitCircleIsUniformInTheDisc) {
    Random rng(22);
    const int n = 100000;
    int inner = 0;
    Vec2 sum(0);
    for (int i = 0; i < n; ++i) {
        Vec2 p = rng.InsideUnitCircle();
        ASSERT_LE(glm::dot(p, p), 1.0f);
        inner += glm::dot(p, p) < 0.25f;
        sum += p;
    }
    EXPECT_NEAR(static_cast<double>(inner) / n, 0.25, 0.006);
    // A mean near zero on each axis shows that the points do not lean to one side.
    for (int k = 0; k < 2; ++k)
        EXPECT_NEAR(sum[k] / n, 0.0f, 0.01f);
}

} // namespace
} // namespace nf
