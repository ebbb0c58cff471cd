#include "engine/core/Random.h"
#include "engine/core/math.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <limits>
#include <ostream>

namespace nf {
namespace {

constexpr float kEps = 1e-5f;

void ExpectNear(Vec3 actual, Vec3 expected, float eps = kEps) {
    EXPECT_NEAR(actual.x, expected.x, eps) << "x";
    EXPECT_NEAR(actual.y, expected.y, eps) << "y";
    EXPECT_NEAR(actual.z, expected.z, eps) << "z";
}

// Same rotation, whichever sign the quaternion carries.
void ExpectSameRotation(Quat actual, Quat expected, float degrees = 1e-3f) {
    EXPECT_LT(Angle(actual, expected), degrees)
        << "actual (" << actual.w << ", " << actual.x << ", " << actual.y << ", " << actual.z << ")";
}

// Angles compared round the circle, so 359.99999 matches 0.
void ExpectAngleNear(float actual, float expected, float eps = 1e-3f) {
    EXPECT_NEAR(DeltaAngle(actual, expected), 0.0f, eps) << actual << " vs " << expected;
}

// ---- The handedness, pinned by three quarter turns -------------------------------------------

struct AxisTurn {
    const char* name;
    // In degrees, as pitch about x, yaw about y and roll about z.
    Vec3 euler; // the same turn as Euler angles
    Vec3 axis;
    Vec3 in, out;
};

class AxisTurnTest : public ::testing::TestWithParam<AxisTurn> {};

// The last check turns the result back with the inverse, so a wrong sign in Inverse shows up even
// when the forward turn is right.
TEST_P(AxisTurnTest, AngleAxisAndEulerAgree) {
    const AxisTurn& c = GetParam();
    ExpectNear(Rotate(AngleAxis(90, c.axis), c.in), c.out);
    ExpectNear(Rotate(Euler(c.euler), c.in), c.out);
    ExpectNear(Rotate(Inverse(Euler(c.euler)), c.out), c.in);
}

// Yaw takes forward to right, pitch takes forward to down, and roll takes right to up. The axis of
// length 7 must give the same turn as a unit one, so AngleAxis has to normalise it. The lambda
// names each test after its row; the names must be unique and hold no spaces.
INSTANTIATE_TEST_SUITE_P(
    Math, AxisTurnTest,
    ::testing::Values(AxisTurn{"YawRight", {0, 90, 0}, axis::up, axis::forward, axis::right},
                      AxisTurn{"PitchDown", {90, 0, 0}, axis::right, axis::forward, {0, -1, 0}},
                      AxisTurn{"Roll", {0, 0, 90}, axis::forward, axis::right, axis::up},
                      AxisTurn{"AxisNotUnit", {0, 90, 0}, {0, 7, 0}, axis::forward, axis::right}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(Math, EulerAppliesZThenXThenY) {
    // The arguments are pitch, yaw and roll. In the product the rightmost factor acts first, so
    // roll 60 is applied, then pitch 30, then yaw 45.
    Quat q = Euler(30, 45, 60);
    Quat composed = AngleAxis(45, axis::up) * AngleAxis(30, axis::right) * AngleAxis(60, axis::forward);
    ExpectSameRotation(q, composed);
    // Any other order is a different rotation, so the test above cannot pass by accident.
    ExpectNear(Rotate(q, {1, 2, 3}),
               Rotate(AngleAxis(45, axis::up),
                      Rotate(AngleAxis(30, axis::right), Rotate(AngleAxis(60, axis::forward), {1, 2, 3}))));
    EXPECT_GT(Angle(q, AngleAxis(60, axis::forward) * AngleAxis(30, axis::right) * AngleAxis(45, axis::up)),
              1.0f);
    EXPECT_GT(Angle(q, AngleAxis(30, axis::right) * AngleAxis(45, axis::up) * AngleAxis(60, axis::forward)),
              1.0f);
}

// A zero axis has no direction to normalise, so the result must be the identity and not NaN.
TEST(Math, AngleAxisWithZeroAxisIsIdentity) {
    ExpectSameRotation(AngleAxis(45, Vec3(0)), kIdentity);
}

// ---- Euler read-back ---------------------------------------------------------------------------

struct EulerCase {
    Vec3 in;
    Vec3 expected; // in [0, 360)
};

class EulerReadBackTest : public ::testing::TestWithParam<EulerCase> {};

// The range is checked apart from the value, because ExpectAngleNear would accept 360 or -10 as
// happily as 0 or 350.
TEST_P(EulerReadBackTest, ReadsBackInRange) {
    const EulerCase& c = GetParam();
    Vec3 e = EulerAngles(Euler(c.in));
    for (int i = 0; i < 3; ++i) {
        EXPECT_GE(e[i], 0.0f);
        EXPECT_LT(e[i], 360.0f);
        ExpectAngleNear(e[i], c.expected[i], 2e-3f);
    }
}

// Whole turns drop out: 370 reads as 10, 725 as 5 and -365 as 355. With pitch at 90 just yaw minus
// roll is left, so {90, 30, 20} gives yaw 10, and -100 - 77 = -177 gives 183. With pitch at -90 it
// is the sum, so 30 + 20 gives yaw 50. Roll reads back as 0 in each of these cases.
INSTANTIATE_TEST_SUITE_P(
    Math, EulerReadBackTest,
    ::testing::Values(EulerCase{{0, 0, 0}, {0, 0, 0}}, EulerCase{{30, 45, 60}, {30, 45, 60}},
                      EulerCase{{-30, -45, -60}, {330, 315, 300}}, EulerCase{{370, 725, -365}, {10, 5, 355}},
                      EulerCase{{0, 180, 0}, {0, 180, 0}}, EulerCase{{0, 270, 0}, {0, 270, 0}},
                      // Pitch past the vertical reads back as the equivalent
                      // pitch within +-90 with yaw and roll turned round.
                      EulerCase{{120, 0, 0}, {60, 180, 180}},
                      // Gimbal lock: roll is folded into yaw.
                      EulerCase{{90, 30, 0}, {90, 30, 0}}, EulerCase{{90, 30, 20}, {90, 10, 0}},
                      EulerCase{{90, -100, 77}, {90, 183, 0}}, EulerCase{{-90, 30, 20}, {270, 50, 0}}));

// Floats near 360 are about 3e-5 apart, so adding 360 to -1e-6 rounds to exactly 360. A wrap done
// by that addition alone would break the half-open range.
TEST(Math, EulerReadBackIsNeverQuiteThreeSixty) {
    for (float tiny : {-1e-4f, -1e-6f, -1e-9f}) {
        Vec3 e = EulerAngles(Euler(tiny, tiny, tiny));
        for (int i = 0; i < 3; ++i) {
            EXPECT_GE(e[i], 0.0f);
            EXPECT_LT(e[i], 360.0f);
        }
    }
}

// The rotations are compared, not the angles, since the read-back may be a different triple for
// the same turn. The fixed seed makes a reported draw number repeatable.
TEST(Math, EulerRoundTripsRandomRotations) {
    Random rng(7);
    for (int i = 0; i < 2000; ++i) {
        Quat q;
        Vec3 v;
        // Draws too close to the centre are taken again, because their direction would be badly
        // defined as an axis.
        do
            v = rng.InsideUnitSphere();
        while (Length(v) < 1e-3f);
        q = AngleAxis(rng.Range(-720.0f, 720.0f), v);
        Vec3 e = EulerAngles(q);
        for (int k = 0; k < 3; ++k) {
            ASSERT_GE(e[k], 0.0f);
            ASSERT_LT(e[k], 360.0f);
        }
        ASSERT_LT(Angle(Euler(e), q), 0.01f) << "at draw " << i;
    }
}

// Close to the vertical, yaw and roll are nearly interchangeable, so small rounding errors can
// move them far. What must survive is the rotation they make together, and the pitch.
TEST(Math, EulerRoundTripsNearGimbalLock) {
    Random rng(11);
    for (float pitch : {90.0f, -90.0f, 89.999f, 90.001f, -89.99f, 89.9f, 270.0001f}) {
        for (int i = 0; i < 200; ++i) {
            Quat q = Euler(pitch, rng.Range(0.0f, 360.0f), rng.Range(0.0f, 360.0f));
            Vec3 e = EulerAngles(q);
            ASSERT_LT(Angle(Euler(e), q), 0.01f) << "pitch " << pitch << " draw " << i;
            // Past the vertical the pitch reads back mirrored (with yaw and roll turned round).
            float off = std::min(std::abs(DeltaAngle(e.x, pitch)), std::abs(DeltaAngle(e.x, 180 - pitch)));
            // A pitch of 90.001 may come back as 180 - 90.001 = 89.999, so the nearer of the two
            // candidates is the one that counts.
            ASSERT_LT(off, 0.01f);
        }
    }
}

// A zero quaternion describes no rotation and cannot be normalised, so the read-back must settle
// on zero angles.
TEST(Math, EulerAnglesOfZeroQuatIsZero) {
    ExpectNear(EulerAngles(Quat(0, 0, 0, 0)), Vec3(0));
}

// ---- Look and from-to -------------------------------------------------------------------------

struct LookCase {
    Vec3 forward;
    // Need not be a unit vector or square to forward; it may even lie along it.
    Vec3 up;
    Vec3 euler; // expected read-back
};

class LookRotationTest : public ::testing::TestWithParam<LookCase> {};

// The forward axis must land on the requested direction exactly, while up gives way where the two
// disagree. The Euler read-back also fixes the roll, which the forward check alone would leave
// open.
TEST_P(LookRotationTest, PointsForwardAndKeepsUpClose) {
    const LookCase& c = GetParam();
    Quat q = LookRotation(c.forward, c.up);
    ExpectNear(Rotate(q, axis::forward), Normalized(c.forward));
    Vec3 e = EulerAngles(q);
    for (int i = 0; i < 3; ++i)
        ExpectAngleNear(e[i], c.euler[i]);
    // The result's up leans towards the asked-for up as far as it can while square to forward.
    Vec3 wanted = Normalized(ProjectOnPlane(c.up, c.forward));
    // The projection is zero when up lies along forward, and Normalized keeps it zero, so the
    // length is either about 1 or 0. In the zero case there is no wanted up to compare with, and
    // the Euler angles alone pin the result.
    if (Length(wanted) > 0.5f) ExpectNear(Rotate(q, axis::up), wanted);
}

// With forward along x, the up {5, 1, 0} loses its x part and leaves {0, 1, 0}, so the answer is a
// plain yaw of 90. Asking for right as up while looking along z is a roll of -90, read back as
// 270. The last two rows pin the choice made when up gives no help: yaw and roll stay 0.
INSTANTIATE_TEST_SUITE_P(Math, LookRotationTest,
                         ::testing::Values(LookCase{{1, 0, 0}, axis::up, {0, 90, 0}},
                                           LookCase{{0, 0, 1}, axis::up, {0, 0, 0}},
                                           LookCase{{0, 0, -1}, axis::up, {0, 180, 0}},
                                           LookCase{{-3, 0, 0}, axis::up, {0, 270, 0}},
                                           LookCase{{0, -1, 1}, axis::up, {45, 0, 0}}, // looking down
                                           LookCase{{1, 0, 0}, {5, 1, 0}, {0, 90, 0}}, // up not square
                                           LookCase{{0, 0, 1}, axis::right, {0, 0, 270}},
                                           LookCase{{0, -1, 0}, axis::up, {90, 0, 0}}, // up along forward
                                           LookCase{{0, 1, 0}, axis::up, {270, 0, 0}}));

// No forward means nothing to look at, so the up hint must not turn the result either.
TEST(Math, LookRotationOfZeroIsIdentity) {
    ExpectSameRotation(LookRotation(Vec3(0)), kIdentity);
    ExpectSameRotation(LookRotation(Vec3(0), axis::right), kIdentity);
}

struct FromTo {
    Vec3 from, to;
};

class FromToRotationTest : public ::testing::TestWithParam<FromTo> {};

// Lengths play no part: {2, 0, 0} onto {0, 0, 5} turns the unit x axis onto the unit z axis.
// Comparing the rotation's angle with the angle between the vectors rules out a detour that ends
// in the right place.
TEST_P(FromToRotationTest, TurnsFromOntoTo) {
    const FromTo& c = GetParam();
    Quat q = FromToRotation(c.from, c.to);
    ExpectNear(Rotate(q, Normalized(c.from)), Normalized(c.to));
    EXPECT_NEAR(Angle(q, kIdentity), Angle(c.from, c.to), 1e-3f); // the shortest turn
}

// Opposite vectors have a zero cross product, so the axis cannot come from it. Any axis square to
// them gives a valid half turn, which is why the test checks where the vector ends and not which
// axis was used. The last row is the other delicate end, two directions that almost coincide.
INSTANTIATE_TEST_SUITE_P(Math, FromToRotationTest,
                         ::testing::Values(FromTo{axis::right, axis::up}, FromTo{{2, 0, 0}, {0, 0, 5}},
                                           FromTo{axis::forward, axis::forward},
                                           FromTo{axis::right, {-1, 0, 0}}, FromTo{axis::up, {0, -1, 0}},
                                           FromTo{{1, 2, 3}, {-1, -2, -3}},
                                           FromTo{{1, 1, 0}, {1, 1.0001f, 0}}));

TEST(Math, FromToRotationWithZeroIsIdentity) {
    ExpectSameRotation(FromToRotation(Vec3(0), axis::up), kIdentity);
    ExpectSameRotation(FromToRotation(axis::up, Vec3(0)), kIdentity);
}

// ---- Slerp and angles between rotations -------------------------------------------------------

TEST(Math, SlerpClampsAndTakesTheShortWay) {
    // The negated b is the same rotation with a negative dot product against a. Without a sign
    // flip, halfway would lie at yaw -135 instead of 45.
    Quat a = kIdentity, b = AngleAxis(90, axis::up);
    struct {
        float t;
        float yaw;
    } cases[] = {{-1, 0}, {0, 0}, {0.5f, 45}, {1, 90}, {2, 90}};
    // Values of t outside 0 to 1 are held at the ends: -1 gives yaw 0 and 2 gives yaw 90.
    for (auto c : cases) {
        ExpectSameRotation(Slerp(a, b, c.t), AngleAxis(c.yaw, axis::up));
        ExpectSameRotation(Slerp(a, -b, c.t), AngleAxis(c.yaw, axis::up)); // same rotation, other sign
    }
}

TEST(Math, AngleBetweenRotations) {
    EXPECT_NEAR(Angle(kIdentity, AngleAxis(90, axis::up)), 90, 1e-4f);
    EXPECT_NEAR(Angle(AngleAxis(10, axis::right), AngleAxis(-10, axis::right)), 20, 1e-4f);
    EXPECT_NEAR(Angle(kIdentity, AngleAxis(270, axis::up)), 90, 1e-3f); // never over 180
    // The cosine of half this angle differs from 1 by about 4e-9, less than a float can show
    // there, so an arc cosine of the dot product would return 0.
    EXPECT_NEAR(Angle(kIdentity, AngleAxis(0.01f, axis::up)), 0.01f, 1e-5f);
}

// ---- The engine's own trigonometry ------------------------------------------------------------

float Ulps(long double got, long double want, int mantissaBits) {
    if (want == 0) return got == 0 ? 0.0f : std::numeric_limits<float>::infinity();
    return float(std::fabs(got - want) / std::ldexp(1.0L, std::ilogb(double(want)) - mantissaBits));
}

// Floats over every angle the game turns by come out as the correctly rounded value, and doubles
// within two units in the last place (arc tangent: six), against the long double library.
TEST(Trig, MatchesTheLongDoubleLibrary) {
    long floatMisses = 0;
    float worstSin = 0, worstCos = 0;
    for (float x = -12.0f; x < 12.0f; x = std::nextafter(x + std::max(std::abs(x) * 2e-5f, 1e-5f), 13.0f)) {
        const long double s = std::sin(static_cast<long double>(x)),
                          c = std::cos(static_cast<long double>(x));
        floatMisses += (float(s) != Sin(x)) + (float(c) != Cos(x));
        worstSin = std::max(worstSin, Ulps(Sin(double(x)), s, 52));
        worstCos = std::max(worstCos, Ulps(Cos(double(x)), c, 52));
    }
    EXPECT_EQ(floatMisses, 0);
    EXPECT_LE(worstSin, 2.0f);
    EXPECT_LE(worstCos, 2.0f);
    float worstAtan = 0;
    for (int i = 0; i < 200000; ++i) {
        const double y = std::sin(i * 0.37) * std::pow(10.0, i % 9 - 4);
        const double x = std::cos(i * 0.91) * std::pow(10.0, i % 7 - 3);
        worstAtan = std::max(
            worstAtan,
            Ulps(Atan2(y, x), std::atan2(static_cast<long double>(y), static_cast<long double>(x)), 52));
    }
    EXPECT_LE(worstAtan, 6.0f);
}

TEST(Trig, EdgesAndQuadrants) {
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    const float pi = kPi;
    struct Case {
        const char* what;
        float got, want;
    } cases[] = {
        {"sin 0", Sin(0.0f), 0},
        {"cos 0", Cos(0.0f), 1},
        {"sin pi/2", Sin(pi / 2), 1},
        {"cos pi", Cos(pi), -1},
        {"atan2 +0, +0", Atan2(0.0f, 0.0f), 0},
        {"atan2 +0, -0", Atan2(0.0f, -0.0f), pi},
        {"atan2 -0, -0", Atan2(-0.0f, -0.0f), -pi},
        {"atan2 1, 0", Atan2(1.0f, 0.0f), pi / 2},
        {"atan2 -1, 0", Atan2(-1.0f, 0.0f), -pi / 2},
        {"atan2 1, -1", Atan2(1.0f, -1.0f), 3 * pi / 4},
        {"atan2 -1, -1", Atan2(-1.0f, -1.0f), -3 * pi / 4},
        {"atan2 inf, inf", Atan2(inf, inf), pi / 4},
        {"atan2 1, -inf", Atan2(1.0f, -inf), pi},
        {"acos 1", Acos(1.0f), 0},
        {"acos -1", Acos(-1.0f), pi},
        {"acos beyond 1 is clamped", Acos(1.5f), 0},
        {"asin below -1 is clamped", Asin(-2.0f), -pi / 2},
        {"asin 0.5", Asin(0.5f), pi / 6},
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(c.got, c.want) << c.what;
    EXPECT_TRUE(std::signbit(Sin(-0.0f)));
    EXPECT_TRUE(std::isnan(Sin(inf)) && std::isnan(Cos(nan)) && std::isnan(Atan2(nan, 1.0f)));
    // Far out the result is still a sine (the game never turns by this much).
    EXPECT_LE(std::abs(Sin(1e30f)), 1.0f);
}

// The point of the engine's own functions: the same bits from any compiler and C library. These
// values came from the desktop build; the clang build checks them too, and the browser build's
// replays depend on them.
TEST(Trig, GivesTheSameBitsEverywhere) {
    struct Case {
        float got, want;
    } cases[] = {
        {Sin(0.5f), 0x1.eaee88p-2f},          {Cos(1.1074114f), 0x1.c9b4c6p-2f}, // glibc: ...c4p-2
        {Sin(-3.0f), -0x1.210386p-3f},        {Cos(100.0f), 0x1.b981dcp-1f},
        {Atan2(0.3f, -0.7f), 0x1.5e4c36p+1f}, {Acos(0.3f), 0x1.441f5ep+0f},
        {Asin(-0.6f), -0x1.4978fcp-1f},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.got, c.want) << std::hexfloat << c.got << " vs " << c.want;
    EXPECT_EQ(Sin(1.0), 0x1.aed548f090ceep-1);
    EXPECT_EQ(Atan2(1.0, 3.0), 0x1.4978fa3269ee1p-2);
}

// ---- Vectors ----------------------------------------------------------------------------------

TEST(Math, VectorHelpers) {
    ExpectNear(Normalized(Vec3(0)), Vec3(0));
    ExpectNear(Normalized({0, 3, 4}), {0, 0.6f, 0.8f});
    EXPECT_FLOAT_EQ(Angle(axis::right, axis::up), 90);
    EXPECT_FLOAT_EQ(Angle(axis::right, {-2, 0, 0}), 180);
    EXPECT_EQ(Angle(Vec3(0), axis::up), 0);
    // The same precision limit applies to vectors: the cosine of 1e-4 radians rounds to 1 in a
    // float, so the small angle has to be found another way.
    EXPECT_NEAR(Angle(axis::right, {1, 1e-4f, 0}), 1e-4f * kRad2Deg, 1e-6f);
    EXPECT_FLOAT_EQ(Distance({1, 2, 3}, {1, 2, 6}), 3);
    ExpectNear(Cross(axis::up, axis::forward), axis::right); // up x forward = right
    ExpectNear(ProjectOnPlane({1, 2, 3}, {0, 5, 0}), {1, 0, 3});
    ExpectNear(ProjectOnPlane({1, 2, 3}, Vec3(0)), {1, 2, 3});
    ExpectNear(Lerp(Vec3(0), Vec3(10), 1.5f), Vec3(10));
    ExpectNear(Lerp(Vec3(0), Vec3(10), -1), Vec3(0));
}

TEST(Math, MoveTowardsVector) {
    ExpectNear(MoveTowards(Vec3(0), {10, 0, 0}, 3), {3, 0, 0});
    ExpectNear(MoveTowards(Vec3(0), {10, 0, 0}, 30), {10, 0, 0}); // never overshoots
    ExpectNear(MoveTowards({1, 1, 1}, {1, 1, 1}, 0), {1, 1, 1});  // no division by zero
    // A negative step moves away from the target: from 0 with the target at y = 4, a step of -1
    // lands on y = -1.
    ExpectNear(MoveTowards(Vec3(0), {0, 4, 0}, -1), {0, -1, 0});
}

// ---- Scalars ----------------------------------------------------------------------------------

struct ScalarCase {
    const char* what;
    // Computed while the table is built, so the test body just compares two numbers and prints the
    // label.
    float actual;
    float expected;
};

class ScalarTest : public ::testing::TestWithParam<ScalarCase> {};

TEST_P(ScalarTest, Matches) {
    EXPECT_NEAR(GetParam().actual, GetParam().expected, 1e-4f) << GetParam().what;
}

// DeltaAngle(10, 350) wraps 340 to -20, and a half turn is always +180. LerpAngle(0, 270, 0.5)
// goes half of -90 and stays at -45, since it does not wrap its result; the rows that need a wrap
// pass it through Repeat. PingPong(3, 2) is on the way back, so 4 - 3 = 1. SmoothStep at 0.25 is 3
// * 0.0625 - 2 * 0.015625 = 0.15625, times 10 gives 1.5625. Repeat with length 0 and InverseLerp
// with equal ends return 0.
INSTANTIATE_TEST_SUITE_P(
    Math, ScalarTest,
    ::testing::Values(ScalarCase{"DeltaAngle(10,30)", DeltaAngle(10, 30), 20},
                      ScalarCase{"DeltaAngle(350,10)", DeltaAngle(350, 10), 20},
                      ScalarCase{"DeltaAngle(10,350)", DeltaAngle(10, 350), -20},
                      ScalarCase{"DeltaAngle(0,180)", DeltaAngle(0, 180), 180},
                      ScalarCase{"DeltaAngle(180,0)", DeltaAngle(180, 0), 180}, // (-180, 180]
                      ScalarCase{"DeltaAngle(0,-180)", DeltaAngle(0, -180), 180},
                      ScalarCase{"DeltaAngle(720,-30)", DeltaAngle(720, -30), -30},
                      ScalarCase{"Repeat(350,10,.5)", Repeat(LerpAngle(350, 10, 0.5f), 360), 0},
                      ScalarCase{"Repeat(10,350,.5)", Repeat(LerpAngle(10, 350, 0.5f), 360), 0},
                      ScalarCase{"LerpAngle(0,270,.5)", LerpAngle(0, 270, 0.5f), -45},
                      ScalarCase{"LerpAngle(0,90,2)", LerpAngle(0, 90, 2), 90},
                      ScalarCase{"LerpAngle(0,90,-1)", LerpAngle(0, 90, -1), 0},
                      ScalarCase{"Repeat(370,360)", Repeat(370, 360), 10},
                      ScalarCase{"Repeat(-10,360)", Repeat(-10, 360), 350},
                      ScalarCase{"Repeat(720,360)", Repeat(720, 360), 0},
                      ScalarCase{"Repeat(-2.5,1)", Repeat(-2.5f, 1), 0.5f},
                      ScalarCase{"Repeat(-1e-9,360)", Repeat(-1e-9f, 360), 0},
                      ScalarCase{"Repeat(5,0)", Repeat(5, 0), 0},
                      ScalarCase{"PingPong(0,2)", PingPong(0, 2), 0},
                      ScalarCase{"PingPong(1.5,2)", PingPong(1.5f, 2), 1.5f},
                      ScalarCase{"PingPong(3,2)", PingPong(3, 2), 1},
                      ScalarCase{"PingPong(4.5,2)", PingPong(4.5f, 2), 0.5f},
                      ScalarCase{"PingPong(-1,2)", PingPong(-1, 2), 1},
                      ScalarCase{"InverseLerp(10,20,15)", InverseLerp(10, 20, 15), 0.5f},
                      ScalarCase{"InverseLerp(20,10,12)", InverseLerp(20, 10, 12), 0.8f},
                      ScalarCase{"InverseLerp(10,20,30)", InverseLerp(10, 20, 30), 1},
                      ScalarCase{"InverseLerp(10,20,0)", InverseLerp(10, 20, 0), 0},
                      ScalarCase{"InverseLerp(5,5,5)", InverseLerp(5, 5, 5), 0},
                      ScalarCase{"Lerp(0,10,1.5)", Lerp(0, 10, 1.5f), 10},
                      ScalarCase{"LerpUnclamped(0,10,1.5)", LerpUnclamped(0, 10, 1.5f), 15},
                      ScalarCase{"MoveTowards(0,10,3)", MoveTowards(0, 10, 3), 3},
                      ScalarCase{"MoveTowards(0,-10,3)", MoveTowards(0, -10, 3), -3},
                      ScalarCase{"MoveTowards(9,10,3)", MoveTowards(9, 10, 3), 10},
                      ScalarCase{"SmoothStep(0,10,0)", SmoothStep(0, 10, 0), 0},
                      ScalarCase{"SmoothStep(0,10,.25)", SmoothStep(0, 10, 0.25f), 1.5625f},
                      ScalarCase{"SmoothStep(0,10,.5)", SmoothStep(0, 10, 0.5f), 5},
                      ScalarCase{"SmoothStep(0,10,2)", SmoothStep(0, 10, 2), 10},
                      ScalarCase{"SmoothStep(10,0,.25)", SmoothStep(10, 0, 0.25f), 8.4375f},
                      ScalarCase{"Clamp(5,0,3)", Clamp(5.0f, 0.0f, 3.0f), 3},
                      ScalarCase{"Clamp(-1,0,3)", Clamp(-1.0f, 0.0f, 3.0f), 0},
                      ScalarCase{"Clamp01(0.3)", Clamp01(0.3f), 0.3f}));

TEST(Math, ClampInt) {
    EXPECT_EQ(Clamp(5, 0, 3), 3);
    EXPECT_EQ(Clamp(-5, 0, 3), 0);
    EXPECT_EQ(Clamp(2, 0, 3), 2);
}

// The tolerance grows with the values but has a floor near zero: 0.5 is ignored at a million,
// while 1e-5 is a difference beside 0. Equal infinities need care because their difference is NaN.
TEST(Math, Approximately) {
    struct {
        float a, b;
        bool same;
    } cases[] = {
        {1, 1, true},
        {1, 1.0000001f, true},
        {1, 1.00001f, false},
        {0, 1e-7f, true},
        {0, 1e-5f, false},
        {0.1f + 0.2f, 0.3f, true},
        {1e6f, 1e6f + 0.5f, true},
        {1e6f, 1e6f + 2.0f, false},
        {-1, 1, false},
        {std::numeric_limits<float>::infinity(), std::numeric_limits<float>::infinity(), true},
        {std::nanf(""), std::nanf(""), false},
    };
    // Both argument orders are tried, so the tolerance cannot depend on just one side.
    for (auto c : cases) {
        EXPECT_EQ(Approximately(c.a, c.b), c.same) << c.a << " vs " << c.b;
        EXPECT_EQ(Approximately(c.b, c.a), c.same) << c.b << " vs " << c.a;
    }
}

// Ties go to the even neighbour, so 42.5 gives 42 and 43.5 gives 44. Values outside the int range
// stop at its ends, and NaN gives 0.
TEST(Math, RoundToIntHalfToEven) {
    struct {
        double v;
        int expected;
    } cases[] = {
        {42.5, 42},
        {43.5, 44},
        {-2.5, -2},
        {-3.5, -4},
        {0.5, 0},
        {1.5, 2},
        {-0.5, 0},
        {2.4999, 2},
        {2.5001, 3},
        {-2.5001, -3},
        {0.49999997, 0},
        {7, 7},
        {-7, -7},
        {1e10, INT_MAX},
        {-1e10, INT_MIN},
        {2147483647.0, INT_MAX},
        {-2147483648.0, INT_MIN},
        {std::nan(""), 0},
    };
    for (auto c : cases) {
        EXPECT_EQ(RoundToInt(c.v), c.expected) << "double " << c.v;
        float f = static_cast<float>(c.v);
        // The float version is tried only where the float holds the same number. As a float,
        // 2147483647 becomes 2147483648 and would be a different case. NaN never equals itself, so
        // it needs its own condition.
        if (static_cast<double>(f) == c.v || std::isnan(c.v)) {
            EXPECT_EQ(RoundToInt(f), c.expected) << "float " << f;
        }
    }
    // Adding a half here gives 8388609.5, which a float cannot hold and rounds to 8388610.
    EXPECT_EQ(RoundToInt(8388609.0f), 8388609); // floats past 2^23 are already whole
}

// ---- Transforms -------------------------------------------------------------------------------

TEST(Math, TransformPointAndBack) {
    Vec3 pos{1, 2, 3}, scale{2, 2, 2};
    Quat rot = AngleAxis(90, axis::up);
    // Scale comes first, then rotation, then position: (0, 0, 1) becomes (0, 0, 2), turns to (2,
    // 0, 0) and moves to (3, 2, 3).
    ExpectNear(TransformPoint(pos, rot, scale, axis::forward), {3, 2, 3});
    ExpectNear(TransformDirection(rot, axis::forward), axis::right); // no scale, no position
    ExpectNear(InverseTransformDirection(rot, axis::right), axis::forward);

    Random rng(3);
    Quat r = Euler(20, 130, -40);
    // Unequal scales expose a wrong order of scale and rotation, which an even scale would hide.
    Vec3 s{0.5f, 3, 1.25f};
    Mat4 m = TRS(pos, r, s);
    for (int i = 0; i < 50; ++i) {
        Vec3 local = rng.InsideUnitSphere() * 10.0f;
        Vec3 world = TransformPoint(pos, r, s, local);
        // The fourth component of 1 lets the matrix add the position; with 0 it would be left out.
        ExpectNear(Vec3(m * Vec4(local, 1)), world, 1e-4f);
        ExpectNear(InverseTransformPoint(pos, r, s, world), local, 1e-4f);
    }
}

// Dividing by the zero x scale would give infinity. That axis has lost its information and reads
// back as 0, while y and z are still recovered.
TEST(Math, InverseTransformPointWithZeroScaleStaysFinite) {
    Vec3 local = InverseTransformPoint(Vec3(0), kIdentity, {0, 1, 1}, {5, 6, 7});
    ExpectNear(local, {0, 6, 7});
}

} // namespace
} // namespace nf
