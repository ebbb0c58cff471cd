#pragma once
// The engine's one door to GLM. Conventions used everywhere above this layer:
// left-handed, +Y up, +Z forward, +X right; angles in degrees; Euler angles applied
// z, then x, then y (q = qy * qx * qz) and read back in [0, 360); positive x turns the
// forward axis down. Only the renderer flips z for OpenGL.

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <cstdint>

namespace nf {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat; // w, x, y, z storage; construct with Quat(w, x, y, z)
using Mat4 = glm::mat4;
using Color = glm::vec4; // r, g, b, a in [0, 1]

inline constexpr float kPi = 3.14159265358979323846f;
inline constexpr float kDeg2Rad = kPi / 180.0f;
inline constexpr float kRad2Deg = 180.0f / kPi;

namespace axis {
inline constexpr Vec3 right{1, 0, 0};
inline constexpr Vec3 up{0, 1, 0};
inline constexpr Vec3 forward{0, 0, 1};
} // namespace axis

inline constexpr Quat kIdentity{1, 0, 0, 0};

// Rotations.
Quat Euler(Vec3 degrees); // z, then x, then y
inline Quat Euler(float x, float y, float z) {
    return Euler(Vec3{x, y, z});
}
Vec3 EulerAngles(Quat q);                            // each component in [0, 360)
Quat AngleAxis(float degrees, Vec3 axis);            // axis need not be unit length
Quat LookRotation(Vec3 forward, Vec3 up = axis::up); // identity for a zero forward
Quat FromToRotation(Vec3 from, Vec3 to);
Quat Slerp(Quat a, Quat b, float t); // t clamped to [0, 1]
Quat Inverse(Quat q);
float Angle(Quat a, Quat b); // degrees between two rotations
Vec3 Rotate(Quat q, Vec3 v);

// Vectors.
float Dot(Vec3 a, Vec3 b);
Vec3 Cross(Vec3 a, Vec3 b);
float Length(Vec3 v);
float Distance(Vec3 a, Vec3 b);
Vec3 Normalized(Vec3 v);            // zero stays zero
float Angle(Vec3 from, Vec3 to);    // unsigned degrees, 0 when either is zero
Vec3 Lerp(Vec3 a, Vec3 b, float t); // t clamped
Vec3 MoveTowards(Vec3 current, Vec3 target, float maxDelta);
Vec3 ProjectOnPlane(Vec3 v, Vec3 normal);

// Scalars.
float Clamp(float v, float lo, float hi);
int Clamp(int v, int lo, int hi);
float Clamp01(float v);
float Lerp(float a, float b, float t); // t clamped
float LerpUnclamped(float a, float b, float t);
float InverseLerp(float a, float b, float v);  // clamped; 0 when a == b
float DeltaAngle(float current, float target); // shortest signed difference in (-180, 180]
float LerpAngle(float a, float b, float t);    // the short way round, t clamped
float MoveTowards(float current, float target, float maxDelta);
float Repeat(float t, float length); // t mod length in [0, length)
float PingPong(float t, float length);
float SmoothStep(float from, float to, float t);
// 1 up to `delay`, then down in a straight line to 0 over `duration` (0: at once). Marks fade so.
float FadeOut(float age, float delay, float duration);
bool Approximately(float a, float b);
float MaxAbs(Vec3 v); // the largest of |x|, |y| and |z|: how a round shape's radius scales

// Trigonometry in radians, the engine's own (Trig.cpp): the same bits with every compiler and C
// library, so that a rotation is the same in the desktop and the browser build. Use these
// wherever the result can reach the game's state.
double Sin(double radians);
double Cos(double radians);
double Atan2(double y, double x);
float Sin(float radians);
float Cos(float radians);
float Atan2(float y, float x);
float Acos(float c); // c clamped to [-1, 1]
float Asin(float s); // s clamped to [-1, 1]

// Whole numbers from numbers: nearest, a half goes to the even neighbour (42.5 -> 42, 43.5 -> 44).
int RoundToInt(float v);
int RoundToInt(double v);

// Points and directions through a transform given as position, rotation and scale.
Vec3 TransformPoint(Vec3 position, Quat rotation, Vec3 scale, Vec3 localPoint);
Vec3 InverseTransformPoint(Vec3 position, Quat rotation, Vec3 scale, Vec3 worldPoint);
Vec3 TransformDirection(Quat rotation, Vec3 localDirection);
Vec3 InverseTransformDirection(Quat rotation, Vec3 worldDirection);
Mat4 TRS(Vec3 position, Quat rotation, Vec3 scale);

} // namespace nf
