#pragma once
// Float RGBA drawing surface and small shape helpers shared by the texture groups.

#include "tools/gen_textures/Texture.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <string>
#include <vector>

namespace nf::gen {

struct Color {
    float r = 0, g = 0, b = 0, a = 1;
};

inline float clamp01(float v) {
    return std::clamp(v, 0.0f, 1.0f);
}
inline float mixf(float a, float b, float t) {
    return a + (b - a) * t;
}
inline Color mix(Color a, Color b, float t) {
    return {mixf(a.r, b.r, t), mixf(a.g, b.g, t), mixf(a.b, b.b, t), mixf(a.a, b.a, t)};
}
inline Color scale(Color c, float k) {
    return {c.r * k, c.g * k, c.b * k, c.a};
}
inline Color rgb(float r, float g, float b, float a = 1.0f) {
    return {r, g, b, a};
}
inline float smoothstep(float e0, float e1, float x) {
    const float t = clamp01((x - e0) / (e1 - e0));
    return t * t * (3.0f - 2.0f * t);
}

struct Vec2 {
    float x = 0, y = 0;
};
inline Vec2 operator-(Vec2 a, Vec2 b) {
    return {a.x - b.x, a.y - b.y};
}
inline float length(Vec2 v) {
    return std::sqrt(v.x * v.x + v.y * v.y);
}
inline Vec2 rotate(Vec2 v, float radians) {
    const float c = std::cos(radians), s = std::sin(radians);
    return {c * v.x + s * v.y, -s * v.x + c * v.y};
}

// Signed distances in pixels (negative inside).
inline float sdCircle(Vec2 p, Vec2 centre, float radius) {
    return length(p - centre) - radius;
}
inline float sdBox(Vec2 p, Vec2 centre, Vec2 half, float angle = 0.0f, float round = 0.0f) {
    const Vec2 q0 = rotate(p - centre, angle);
    const Vec2 q{std::abs(q0.x) - half.x + round, std::abs(q0.y) - half.y + round};
    const Vec2 outside{std::max(q.x, 0.0f), std::max(q.y, 0.0f)};
    return length(outside) + std::min(std::max(q.x, q.y), 0.0f) - round;
}
inline float sdSegment(Vec2 p, Vec2 a, Vec2 b, float radius) {
    const Vec2 pa = p - a, ba = b - a;
    const float h = clamp01((pa.x * ba.x + pa.y * ba.y) / (ba.x * ba.x + ba.y * ba.y));
    return length({pa.x - ba.x * h, pa.y - ba.y * h}) - radius;
}
// Antialiased coverage of a signed distance: 1 inside, 0 outside, a one-pixel ramp between.
inline float coverage(float d) {
    return clamp01(0.5f - d);
}

class Canvas {
public:
    Canvas(int width, int height, Color fill = {0, 0, 0, 0})
        : m_W(width), m_H(height), m_Px(static_cast<size_t>(width * height), fill) {}

    int width() const { return m_W; }
    int height() const { return m_H; }
    Color& at(int x, int y) { return m_Px[size_t(y) * size_t(m_W) + size_t(x)]; }
    const Color& at(int x, int y) const { return m_Px[size_t(y) * size_t(m_W) + size_t(x)]; }
    Color wrapped(int x, int y) const { return at(((x % m_W) + m_W) % m_W, ((y % m_H) + m_H) % m_H); }

    // f(u, v, x, y): u, v are pixel centres in [0, 1); x, y the pixel.
    template <class F> void fill(F f) {
        for (int y = 0; y < m_H; ++y) {
            const float v = (static_cast<float>(y) + 0.5f) / static_cast<float>(m_H);
            for (int x = 0; x < m_W; ++x) {
                const float u = (static_cast<float>(x) + 0.5f) / static_cast<float>(m_W);
                at(x, y) = f(u, v, x, y);
            }
        }
    }

    Texture toTexture(std::string name, int channels, bool tiles) const;

private:
    int m_W;
    int m_H;
    std::vector<Color> m_Px;
};

// One group of textures each; generateTextures() calls them in a fixed order.
void addSurfaceTextures(std::vector<Texture>& out);
void addHudTextures(std::vector<Texture>& out);
void addEffectTextures(std::vector<Texture>& out);

} // namespace nf::gen

namespace nf::gen {

// Distance to a convex polygon given clockwise on screen (y down); exact along edges, which is all
// the one-pixel antialiasing needs.
inline float sdConvex(Vec2 p, std::initializer_list<Vec2> points) {
    float d = -1e9f;
    const Vec2* pts = points.begin();
    const size_t n = points.size();
    for (size_t i = 0; i < n; ++i) {
        const Vec2 a = pts[i], b = pts[(i + 1) % n];
        const Vec2 e = b - a;
        const float len = length(e);
        // Outward normal of a clockwise (screen) polygon.
        const float nx = e.y / len, ny = -e.x / len;
        d = std::max(d, (p.x - a.x) * nx + (p.y - a.y) * ny);
    }
    return d;
}

// A ring of the given radius and half thickness.
inline float sdRing(Vec2 p, Vec2 centre, float radius, float halfWidth) {
    return std::abs(length(p - centre) - radius) - halfWidth;
}

// Canvas filled with one colour whose alpha is the coverage of sdf(p) at each pixel centre.
template <class F> Canvas silhouette(int width, int height, Color colour, F sdf) {
    Canvas c(width, height);
    c.fill([&](float, float, int x, int y) {
        Color out = colour;
        out.a = colour.a * coverage(sdf(Vec2{static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f}));
        return out;
    });
    return c;
}

} // namespace nf::gen
