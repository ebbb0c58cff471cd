#include "engine/core/math.h"

#include <cmath>
#include <limits>

// Sine, cosine and arc tangent from nothing but IEEE additions, multiplications, divisions and
// square roots, which every compiler and C library round the same way. The C libraries' own
// versions differ in the last bit between the desktop and the browser build, and a rotation one
// bit apart changes the state hash from the frame it is set on. Accuracy is about one unit in the
// last place of a double, so the float versions are nearly always correctly rounded.

namespace nf {

namespace {

// pi/2 in three parts: the first two have 33 significant bits, so k times either is exact for
// every k below 2^20.
constexpr double kPio2a = 0x1.921fb544p+0;
constexpr double kPio2b = 0x1.0b4611a6p-34;
constexpr double kPio2c = 0x1.3198a2e037073p-69;
constexpr double kTwoOverPi = 0x1.45f306dc9c883p-1;
constexpr double kPio2 = 0x1.921fb54442d18p+0;
constexpr double kPiD = 0x1.921fb54442d18p+1;
constexpr double kTwoPi = 0x1.921fb54442d18p+2;

constexpr double InverseFactorial(int n) {
    double f = 1; // exact up to 18!
    for (int i = 2; i <= n; ++i)
        f *= i;
    return 1.0 / f;
}

// Taylor series on |r| <= pi/4 (plus rounding): the first term left out is below 1e-19.
double SinKernel(double r) {
    const double r2 = r * r;
    double p = InverseFactorial(17);
    p = InverseFactorial(15) - r2 * p;
    p = InverseFactorial(13) - r2 * p;
    p = InverseFactorial(11) - r2 * p;
    p = InverseFactorial(9) - r2 * p;
    p = InverseFactorial(7) - r2 * p;
    p = InverseFactorial(5) - r2 * p;
    p = InverseFactorial(3) - r2 * p;
    return r - r * r2 * p;
}

double CosKernel(double r) {
    const double r2 = r * r;
    double p = InverseFactorial(18);
    p = InverseFactorial(16) - r2 * p;
    p = InverseFactorial(14) - r2 * p;
    p = InverseFactorial(12) - r2 * p;
    p = InverseFactorial(10) - r2 * p;
    p = InverseFactorial(8) - r2 * p;
    p = InverseFactorial(6) - r2 * p;
    p = InverseFactorial(4) - r2 * p;
    return 1.0 - 0.5 * r2 + r2 * r2 * p;
}

// x = r + quadrant * pi/2 with |r| <= pi/4 (a hair more after rounding).
double Reduce(double x, int& quadrant) {
    if (std::abs(x) > 1.6e6) x = std::fmod(x, kTwoPi); // far beyond any angle the game turns by
    const double k = std::nearbyint(x * kTwoOverPi);
    quadrant = int(k) & 3;
    return ((x - k * kPio2a) - k * kPio2b) - k * kPio2c;
}

// atan(t) for 0 <= t <= 1: two half-angle steps bring t below tan(pi/16), where the series is
// short.
double AtanUnit(double t) {
    t = t / (1.0 + std::sqrt(1.0 + t * t));
    t = t / (1.0 + std::sqrt(1.0 + t * t));
    const double t2 = t * t;
    double p = 1.0 / 21;
    for (int n = 19; n >= 3; n -= 2)
        p = 1.0 / n - t2 * p;
    return 4.0 * (t - t * t2 * p);
}

} // namespace

double Sin(double x) {
    if (!std::isfinite(x)) return std::numeric_limits<double>::quiet_NaN();
    if (std::abs(x) < 0x1p-27) return x; // x^3/6 is below half a unit in the last place; keeps -0
    int q = 0;
    const double r = Reduce(x, q);
    switch (q) {
    case 0:
        return SinKernel(r);
    case 1:
        return CosKernel(r);
    case 2:
        return -SinKernel(r);
    default:
        return -CosKernel(r);
    }
}

double Cos(double x) {
    if (!std::isfinite(x)) return std::numeric_limits<double>::quiet_NaN();
    int q = 0;
    const double r = Reduce(x, q);
    switch (q) {
    case 0:
        return CosKernel(r);
    case 1:
        return -SinKernel(r);
    case 2:
        return -CosKernel(r);
    default:
        return SinKernel(r);
    }
}

double Atan2(double y, double x) {
    if (std::isnan(x) || std::isnan(y)) return std::numeric_limits<double>::quiet_NaN();
    const double ay = std::abs(y), ax = std::abs(x);
    double a;
    if (ay == 0 && ax == 0) {
        a = 0;
    } else if (std::isinf(ay) && std::isinf(ax)) {
        a = kPio2 * 0.5;
    } else if (ay > ax) {
        a = kPio2 - AtanUnit(ax / ay);
    } else {
        a = AtanUnit(ay / ax);
    }
    if (std::signbit(x)) a = kPiD - a;
    return std::copysign(a, y);
}

float Sin(float x) {
    return float(Sin(double(x)));
}
float Cos(float x) {
    return float(Cos(double(x)));
}
float Atan2(float y, float x) {
    return float(Atan2(double(y), double(x)));
}
float Acos(float c) {
    const double d = Clamp(c, -1.0f, 1.0f);
    return float(Atan2(std::sqrt((1.0 - d) * (1.0 + d)), d));
}
float Asin(float s) {
    const double d = Clamp(s, -1.0f, 1.0f);
    return float(Atan2(d, std::sqrt((1.0 - d) * (1.0 + d))));
}

} // namespace nf
