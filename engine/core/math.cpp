#include "engine/core/math.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <limits>

// Signs: a quaternion (cos a/2, sin a/2 * axis) turns +Z to +X about +Y, +Z to -Y about +X and
// +X to +Y about +Z. Read in our left-handed frame those are a turn right, a pitch down and a
// roll left, exactly what the conventions ask for, so GLM's formulas are used unchanged and
// no angle is negated anywhere. Only the renderer's z flip deals with OpenGL's right hand.

namespace nf {

namespace {

constexpr float kTiny = 1e-12f;

double Wrap360(double degrees) {
    double r = std::fmod(degrees, 360.0);
    if (r < 0) r += 360.0;
    return r;
}

// [0, 360) in float: a wrapped -1e-9 would round up to 360, which is the same angle as 0.
float Wrap360f(double degrees) {
    float r = static_cast<float>(Wrap360(degrees));
    return r >= 360.0f ? 0.0f : r;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Rotations.

Quat AngleAxis(float degrees, Vec3 axisDir) {
    Vec3 n = Normalized(axisDir);
    if (n == Vec3(0)) return kIdentity;
    float half = degrees * kDeg2Rad * 0.5f;
    float s = Sin(half);
    return Quat(Cos(half), n.x * s, n.y * s, n.z * s);
}

Quat Euler(Vec3 degrees) {
    return AngleAxis(degrees.y, axis::up) * AngleAxis(degrees.x, axis::right) *
           AngleAxis(degrees.z, axis::forward);
}

Vec3 EulerAngles(Quat q) {
    double w = q.w, x = q.x, y = q.y, z = q.z;
    double n = std::sqrt(w * w + x * x + y * y + z * z);
    if (n < 1e-20 || !std::isfinite(n)) return Vec3(0);
    w /= n, x /= n, y /= n, z /= n;

    // R = Ry(b) Rx(a) Rz(c):  R10 = cos a sin c, R11 = cos a cos c, R12 = -sin a.
    double r00 = 1 - 2 * (y * y + z * z), r01 = 2 * (x * y - w * z);
    double r10 = 2 * (x * y + w * z), r11 = 1 - 2 * (x * x + z * z), r12 = 2 * (y * z - w * x);
    double r20 = 2 * (x * z - w * y), r21 = 2 * (y * z + w * x);

    // Roll first from the up row. Near gimbal lock that row shrinks to noise, so roll is pinned
    // to 0 there and yaw absorbs the whole turn. Pitch and yaw are then read from R * Rz(-c),
    // which is Ry(b) Rx(a) whatever roll was chosen: no asin, no loss of accuracy near 90.
    double c = std::hypot(r10, r11) < 1e-6 ? 0.0 : Atan2(r10, r11);
    double cc = Cos(c), sc = Sin(c);
    double m00 = r00 * cc - r01 * sc;
    double m11 = r10 * sc + r11 * cc;
    double m20 = r20 * cc - r21 * sc;
    double a = Atan2(-r12, m11);
    double b = Atan2(-m20, m00);

    constexpr double toDeg = 180.0 / 3.14159265358979323846;
    return Vec3(Wrap360f(a * toDeg), Wrap360f(b * toDeg), Wrap360f(c * toDeg));
}

Quat LookRotation(Vec3 forward, Vec3 up) {
    Vec3 f = Normalized(forward);
    if (f == Vec3(0)) return kIdentity;
    Vec3 r = Cross(Normalized(up), f); // left-handed: up x forward = right
    float rl = Length(r);
    if (rl < 1e-6f) return FromToRotation(axis::forward, f); // up along forward: no preferred roll
    r /= rl;
    Vec3 u = Cross(f, r);
    return glm::normalize(glm::quat_cast(glm::mat3(r, u, f)));
}

Quat FromToRotation(Vec3 from, Vec3 to) {
    Vec3 a = Normalized(from), b = Normalized(to);
    if (a == Vec3(0) || b == Vec3(0)) return kIdentity;
    float d = Dot(a, b);
    Vec3 c = Cross(a, b);
    if (d < 0 && Length(c) < 1e-6f) {
        // Opposite: half a turn about any axis square to `from`.
        Vec3 side = Cross(a, axis::right);
        if (Length(side) < 1e-3f) side = Cross(a, axis::up);
        return AngleAxis(180.0f, side);
    }
    return glm::normalize(Quat(1.0f + d, c.x, c.y, c.z));
}

// GLM's slerp step for step, on the engine's own sine and arc cosine.
Quat Slerp(Quat a, Quat b, float t) {
    t = Clamp01(t);
    Quat z = b;
    float c = glm::dot(a, b);
    if (c < 0) { // the short way round
        z = -b;
        c = -c;
    }
    if (c > 1.0f - std::numeric_limits<float>::epsilon())
        return glm::normalize(
            Quat(glm::mix(a.w, z.w, t), glm::mix(a.x, z.x, t), glm::mix(a.y, z.y, t), glm::mix(a.z, z.z, t)));
    const float angle = Acos(c);
    return glm::normalize((Sin((1.0f - t) * angle) * a + Sin(t * angle) * z) / Sin(angle));
}

Quat Inverse(Quat q) {
    return glm::inverse(q);
}

float Angle(Quat a, Quat b) {
    Quat d = glm::inverse(a) * b;
    float v = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    return 2.0f * Atan2(v, std::abs(d.w)) * kRad2Deg; // atan2 keeps small angles exact
}

Vec3 Rotate(Quat q, Vec3 v) {
    return q * v;
}

// ---------------------------------------------------------------------------------------------
// Vectors.

float Dot(Vec3 a, Vec3 b) {
    return glm::dot(a, b);
}
Vec3 Cross(Vec3 a, Vec3 b) {
    return glm::cross(a, b);
}
float Length(Vec3 v) {
    return glm::length(v);
}
float Distance(Vec3 a, Vec3 b) {
    return glm::length(b - a);
}

Vec3 Normalized(Vec3 v) {
    float l = Length(v);
    return l > kTiny ? v / l : Vec3(0);
}

float Angle(Vec3 from, Vec3 to) {
    if (Length(from) <= kTiny || Length(to) <= kTiny) return 0.0f;
    return Atan2(Length(Cross(from, to)), Dot(from, to)) * kRad2Deg;
}

Vec3 Lerp(Vec3 a, Vec3 b, float t) {
    return a + (b - a) * Clamp01(t);
}

// A negative maxDelta moves away from the target.
Vec3 MoveTowards(Vec3 current, Vec3 target, float maxDelta) {
    Vec3 d = target - current;
    float dist = Length(d);
    if (dist <= maxDelta || dist <= kTiny) return target;
    return current + d / dist * maxDelta;
}

Vec3 ProjectOnPlane(Vec3 v, Vec3 normal) {
    Vec3 n = Normalized(normal);
    return v - n * Dot(v, n);
}

// ---------------------------------------------------------------------------------------------
// Scalars.

float Clamp(float v, float lo, float hi) {
    return v < lo ? lo : (v > hi ? hi : v);
}
int Clamp(int v, int lo, int hi) {
    return v < lo ? lo : (v > hi ? hi : v);
}
float FadeOut(float age, float delay, float duration) {
    if (age <= delay) return 1;
    return duration > 0 ? Clamp01(1 - (age - delay) / duration) : 0;
}
float MaxAbs(Vec3 v) {
    return std::max({std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)});
}
float Clamp01(float v) {
    return Clamp(v, 0.0f, 1.0f);
}
float Lerp(float a, float b, float t) {
    return a + (b - a) * Clamp01(t);
}
float LerpUnclamped(float a, float b, float t) {
    return a + (b - a) * t;
}

float InverseLerp(float a, float b, float v) {
    if (a == b) return 0.0f;
    return Clamp01((v - a) / (b - a));
}

float DeltaAngle(float current, float target) {
    float d = Repeat(target - current, 360.0f);
    return d > 180.0f ? d - 360.0f : d;
}

// Not wrapped: the result moves continuously from a, so LerpAngle(350, 10, 0.5) is 360.
float LerpAngle(float a, float b, float t) {
    return a + DeltaAngle(a, b) * Clamp01(t);
}

float MoveTowards(float current, float target, float maxDelta) {
    float d = target - current;
    if (std::abs(d) <= maxDelta) return target;
    return current + (d > 0 ? maxDelta : -maxDelta);
}

float Repeat(float t, float length) {
    if (!(length > 0.0f) || !std::isfinite(length)) return 0.0f;
    double r = std::fmod(static_cast<double>(t), static_cast<double>(length));
    if (r < 0) r += length;
    float f = static_cast<float>(r);
    return f >= length ? 0.0f : f; // a tiny negative t wraps to `length` after rounding
}

float PingPong(float t, float length) {
    if (!(length > 0.0f)) return 0.0f;
    float r = Repeat(t, 2.0f * length);
    return length - std::abs(r - length);
}

// Eases from `from` to `to` as t goes 0..1, flat at both ends.
float SmoothStep(float from, float to, float t) {
    t = Clamp01(t);
    t = t * t * (3.0f - 2.0f * t);
    return from + (to - from) * t;
}

// Within a millionth of the larger magnitude, or of 1 near zero: a few float ulps of slack.
bool Approximately(float a, float b) {
    if (a == b) return true;
    float scale = std::max({std::abs(a), std::abs(b), 1.0f});
    return std::abs(a - b) <= 1e-6f * scale;
}

// Explicit half-to-even, so nobody's fesetround can change a result. Out of range saturates,
// NaN gives 0.
int RoundToInt(double v) {
    if (std::isnan(v)) return 0;
    double f = std::floor(v);
    double frac = v - f; // exact for every finite double
    if (frac > 0.5 || (frac == 0.5 && std::fmod(f, 2.0) != 0.0)) f += 1.0;
    if (f >= static_cast<double>(INT_MAX)) return INT_MAX;
    if (f <= static_cast<double>(INT_MIN)) return INT_MIN;
    return static_cast<int>(f);
}

int RoundToInt(float v) {
    return RoundToInt(static_cast<double>(v));
}

// ---------------------------------------------------------------------------------------------
// Transforms.

Vec3 TransformPoint(Vec3 position, Quat rotation, Vec3 scale, Vec3 localPoint) {
    return position + rotation * (scale * localPoint);
}

// A zero scale axis flattens everything onto the origin along it; that axis reads back as 0.
Vec3 InverseTransformPoint(Vec3 position, Quat rotation, Vec3 scale, Vec3 worldPoint) {
    Vec3 local = glm::inverse(rotation) * (worldPoint - position);
    for (int i = 0; i < 3; ++i)
        local[i] = scale[i] != 0.0f ? local[i] / scale[i] : 0.0f;
    return local;
}

Vec3 TransformDirection(Quat rotation, Vec3 localDirection) {
    return rotation * localDirection;
}

Vec3 InverseTransformDirection(Quat rotation, Vec3 worldDirection) {
    return glm::inverse(rotation) * worldDirection;
}

Mat4 TRS(Vec3 position, Quat rotation, Vec3 scale) {
    Mat4 m = glm::mat4_cast(rotation);
    m[0] *= scale.x;
    m[1] *= scale.y;
    m[2] *= scale.z;
    m[3] = Vec4(position, 1.0f);
    return m;
}

} // namespace nf
