// Decals and particle sprites: bullet marks per surface, blood, smoke, muzzle flash, sparks, fire.

#include "tools/common/Noise.h"
#include "tools/gen_textures/Canvas.h"

#include <numbers>

namespace nf::gen {

namespace {

// Draws bullet marks, particle sprites and floor decals by formula and appends them to the
// caller's list. For each pixel a distance, often bent by seeded noise, becomes the opacity, and
// the colour is worked out beside it. The seeds are fixed numbers, so changing one changes the
// picture. Every canvas is exported with four channels and tiling off, and addEffectTextures
// decides the order in the list.
constexpr float kPi = std::numbers::pi_v<float>;

struct Polar {
    float r;    // pixels from the centre
    float turn; // angle as a fraction of a full turn, [0, 1)
};

// Measures from the pixel centre. Turn is 0.5 straight to the right and reaches its 0/1 seam on
// the left. With a whole-number centre dy is at least half a pixel, so no pixel lies exactly on
// that seam.
Polar polar(int x, int y, float cx, float cy) {
    const float dx = static_cast<float>(x) + 0.5f - cx, dy = static_cast<float>(y) + 0.5f - cy;
    return {std::sqrt(dx * dx + dy * dy), std::atan2(dy, dx) / (2.0f * kPi) + 0.5f};
}

// Noise around a circle: wraps at turn 0 == 1 so ragged edges close up.
float ragged(float turn, int lobes, uint32_t seed) {
    // Turn is scaled by the same number that is passed as the period, so turn 1 lands on noise
    // position lobes, which is position 0 again. Scaling by anything else would leave a step at
    // the seam.
    return fbm(turn * static_cast<float>(lobes), 0.5f, lobes, 4, 3, seed);
}

struct MarkStyle {
    const char* name;
    Color crater;       // chipped surface colour around the hole
    float craterRadius; // pixels
    int lobes;          // how jagged the crater edge is
    float stretchX;     // wood splinters along the grain
    Color soot;         // faint ring beyond the crater
    float sootAlpha;
    float hole; // radius of the dark hole, 0 for none
    uint32_t seed;
};

// Paints from the outside in: soot first, then the crater over it, then the hole. Each layer
// covers the one before, so the order matters.
Texture bulletMark(const MarkStyle& s) {
    Canvas c(64, 64);
    c.fill([&](float, float, int x, int y) {
        // Dividing dx makes the shape wider, not narrower: with wood's 1.8, a crater edge at 7
        // reaches 12.6 pixels sideways but still 7 up and down.
        const float dx = (static_cast<float>(x) + 0.5f - 32.0f) / s.stretchX,
                    dy = static_cast<float>(y) + 0.5f - 32.0f;
        const float r = std::sqrt(dx * dx + dy * dy);
        const float turn = std::atan2(dy, dx) / (2.0f * kPi) + 0.5f;
        // A noise value of 0.5 gives exactly craterRadius. Concrete then has its edge at 9 pixels
        // and its soot fades out by 19.8.
        const float edge = s.craterRadius * (0.65f + 0.7f * ragged(turn, s.lobes, s.seed));
        Color col = s.soot;
        col.a = s.sootAlpha * (1.0f - smoothstep(edge, edge * 2.2f, r));
        const float inCrater = coverage(r - edge);
        // Uses plain pixel coordinates, so the grain is not stretched with the crater. 64 pixels
        // at 0.25 span 16 noise units, matching the 16 passed. The result changes brightness only,
        // since scale leaves alpha alone.
        const float shade = 0.75f + 0.35f * fbm(static_cast<float>(x) * 0.25f, static_cast<float>(y) * 0.25f,
                                                16, 3, s.seed + 1);
        col = mix(col, scale(s.crater, shade), inCrater);
        col.a = std::max(col.a, inCrater * s.crater.a);
        // Dirt passes 0 and keeps just its crater.
        if (s.hole > 0.0f) {
            const float h = coverage(r - s.hole * (0.9f + 0.25f * ragged(turn, 6, s.seed + 2)));
            col = mix(col, rgb(0.02f, 0.02f, 0.02f), h);
            col.a = std::max(col.a, h);
        }
        return col;
    });
    return c.toTexture(s.name, 4, false);
}

Texture metalMark() {
    Canvas c(64, 64);
    c.fill([](float, float, int x, int y) {
        const Polar p = polar(x, y, 32, 32);
        Color col = rgb(0.08f, 0.07f, 0.06f, 0.55f * (1.0f - smoothstep(5.0f, 14.0f, p.r)));
        // Bright lip from 3.6 to 6.4 pixels. The hole below is painted later and covers its inner
        // edge, so swapping the two would let the lip eat into the hole.
        const float rim = coverage(std::abs(p.r - 5.0f) - 1.4f);
        col = mix(col, rgb(0.85f, 0.85f, 0.88f), rim);
        col.a = std::max(col.a, rim);
        const float hole = coverage(p.r - 3.8f);
        col = mix(col, rgb(0.01f, 0.01f, 0.01f), hole);
        col.a = std::max(col.a, hole);
        return col;
    });
    return c.toTexture("impact_metal", 4, false);
}

Texture waterMark() {
    Canvas c(64, 64);
    c.fill([](float, float, int x, int y) {
        const Polar p = polar(x, y, 32, 32);
        float a = 0.0f;
        for (int i = 0; i < 3; ++i) {
            // Rings at 8, 17 and 26 pixels with strengths 0.8, 0.58 and 0.36, weaker as they
            // spread.
            const float radius = 8.0f + 9.0f * static_cast<float>(i);
            a = std::max(a, (0.8f - 0.22f * static_cast<float>(i)) * coverage(std::abs(p.r - radius) - 1.0f));
        }
        // The fade starts at 26, so it thins only the outer half of the last ring and reaches zero
        // before the canvas edge at 32.
        return rgb(0.85f, 0.93f, 1.0f, a * (1.0f - smoothstep(26.0f, 31.0f, p.r)));
    });
    return c.toTexture("impact_water", 4, false);
}

Texture bloodSplat() {
    Canvas c(128, 128);
    Rng rng(301);
    struct Drop {
        float x, y, r;
    };
    std::vector<Drop> drops;
    for (int i = 0; i < 14; ++i) {
        // Drops take their random numbers in the order angle, distance, radius. An extra or moved
        // draw changes the drops after it. The farthest reach is 52 + 5 = 57 pixels, inside the 64
        // available.
        const float angle = rng.range(0.0f, 2.0f * kPi), dist = rng.range(22.0f, 52.0f);
        drops.push_back(
            {64.0f + dist * std::cos(angle), 64.0f + dist * std::sin(angle), rng.range(1.5f, 5.0f)});
    }
    c.fill([&](float, float, int x, int y) {
        const Polar p = polar(x, y, 64, 64);
        float d = p.r - 24.0f * (0.6f + 0.8f * ragged(p.turn, 10, 302));
        const Vec2 q{static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f};
        // Taking the smallest distance joins drops and main blob into one shape before opacity is
        // computed, so overlaps do not get darker.
        for (const Drop& drop : drops)
            d = std::min(d, sdCircle(q, {drop.x, drop.y}, drop.r));
        const float a = coverage(d) * 0.92f;
        const float n = fbm(static_cast<float>(x) / 16.0f, static_cast<float>(y) / 16.0f, 8, 3, 303);
        return rgb(0.35f + 0.2f * n, 0.02f, 0.02f, a);
    });
    return c.toTexture("blood_splat", 4, false);
}

// The pool under a body: a few ragged lobes run together, darker and thicker towards the middle,
// with a thin rim where it has started to dry.
Texture bloodPool() {
    Canvas c(256, 256);
    Rng rng(311);
    struct Lobe {
        float x, y, r;
        uint32_t seed;
    };
    std::vector<Lobe> lobes = {{128, 128, 62, 312}};
    for (int i = 0; i < 4; ++i) {
        const float angle = rng.range(0.0f, 2.0f * kPi), dist = rng.range(34.0f, 56.0f);
        lobes.push_back({128.0f + dist * std::cos(angle), 128.0f + dist * std::sin(angle),
                         rng.range(24.0f, 40.0f), uint32_t(313 + i)});
    }
    c.fill([&](float, float, int x, int y) {
        float d = 1e9f;
        for (const Lobe& l : lobes) {
            const Polar p = polar(x, y, l.x, l.y);
            d = std::min(d, p.r - l.r * (0.75f + 0.4f * ragged(p.turn, 9, l.seed)));
        }
        const float a = coverage(d) * (0.8f + 0.15f * smoothstep(0.0f, -30.0f, d));
        const float n = fbm(static_cast<float>(x) / 24.0f, static_cast<float>(y) / 24.0f, 11, 3, 320);
        const float rim = 1.0f - smoothstep(-5.0f, -1.5f, d) + smoothstep(-1.5f, 0.0f, d);
        const float depth = smoothstep(0.0f, -40.0f, d);
        return rgb((0.3f + 0.12f * n) * (1.0f - 0.35f * depth) * (0.85f + 0.15f * rim), 0.015f, 0.02f, a);
    });
    return c.toTexture("blood_pool", 4, false);
}

Texture particle() {
    Canvas c(64, 64);
    c.fill([](float, float, int x, int y) {
        const float r = polar(x, y, 32, 32).r / 32.0f;
        // The exponential is still about 0.027 at r = 0.85 and never reaches zero by itself; the
        // second factor brings it to zero at r = 1, so the square's border does not show.
        return rgb(1, 1, 1, std::exp(-r * r * 5.0f) * (1.0f - smoothstep(0.85f, 1.0f, r)));
    });
    return c.toTexture("particle", 4, false);
}

Texture smoke() {
    Canvas c(128, 128);
    c.fill([](float u, float v, int x, int y) {
        const Polar p = polar(x, y, 64, 64);
        const float n = fbmUnit(u, v, 5, 5, 311);
        // Noise stretches the distance, so the outline is uneven. The same n also sets the grey
        // and the density: brighter patches are denser but end sooner.
        const float radial = 1.0f - smoothstep(0.25f, 1.0f, p.r / 64.0f * (0.8f + 0.5f * n));
        const float g = 0.55f + 0.35f * n;
        // The density factor passes 1 once n is above 0.75, hence the clamp.
        return rgb(g, g, g, clamp01(radial * (0.4f + 0.8f * n)));
    });
    return c.toTexture("smoke", 4, false);
}

Texture flash() {
    Canvas c(128, 128);
    // Being constexpr, this can be read by the lambda below without a capture.
    constexpr int rays = 7;
    c.fill([](float, float, int x, int y) {
        const Polar p = polar(x, y, 64, 64);
        const float r = p.r / 64.0f;
        // Ray length varies per ray so the star is not a regular polygon.
        float star = 0.0f;
        for (int i = 0; i < rays; ++i) {
            const float centre =
                (static_cast<float>(i) + 0.3f * hashUnit(static_cast<uint32_t>(i), 0, 321)) / rays;
            // Shortest way round the circle, counted in ray spacings. Turn 0.98 against centre
            // 0.01 differs by 0.97, which becomes 0.03, or 0.21 spacings. Without the wrap, a ray
            // near turn 0 would be cut in half.
            float off = std::abs(p.turn - centre);
            off = std::min(off, 1.0f - off) * static_cast<float>(rays);
            const float reach = 0.6f + 0.4f * hashUnit(static_cast<uint32_t>(i), 1, 321);
            // A larger r weakens the falloff, so rays widen outwards and pinch near the middle.
            // The 0.05 floor keeps the divisor away from zero, and the root fades each ray to
            // nothing at its reach.
            star = std::max(star, std::exp(-off * off * 5.0f / std::max(r, 0.05f)) *
                                      std::sqrt(1.0f - smoothstep(0.0f, reach, r)));
        }
        // Fills the middle, where the rays are thinnest, and pulls the colour from orange-yellow
        // to white.
        const float core = std::exp(-r * r * 14.0f);
        const float a = clamp01(std::max(star, core));
        return Color{1.0f, 0.85f + 0.15f * core, 0.45f + 0.55f * core, a};
    });
    return c.toTexture("flash", 4, false);
}

Texture spark() {
    return silhouette(64, 16, rgb(1.0f, 0.85f, 0.5f),
                      [](Vec2 p) {
                          // With the 2.2 radius the streak runs from x 3.8 to 60.2 and y 5.8 to
                          // 10.2, so its rounded ends are not clipped.
                          return sdSegment(p, {6, 8}, {58, 8}, 2.2f);
                      })
        .toTexture("spark", 4, false);
}

Texture fire() {
    Canvas c(128, 128);
    c.fill([](float u, float v, int x, int y) {
        const Polar p = polar(x, y, 64, 64);
        const float n = fbmUnit(u, v, 4, 5, 331);
        // At n = 0.5 the factor is 1, so heat falls evenly from 1 at the centre to 0 at 64 pixels.
        const float heat = clamp01(1.0f - p.r / 64.0f * (0.7f + 0.6f * n));
        const Color hot = rgb(1.0f, 0.95f, 0.7f), warm = rgb(1.0f, 0.55f, 0.1f),
                    cool = rgb(0.6f, 0.12f, 0.03f);
        // Both halves give warm at heat 0.5, so the ramp has no step. Heat 0.75 is halfway from
        // warm to hot.
        Color col = heat > 0.5f ? mix(warm, hot, (heat - 0.5f) * 2.0f) : mix(cool, warm, heat * 2.0f);
        col.a = smoothstep(0.0f, 0.35f, heat);
        return col;
    });
    return c.toTexture("fire", 4, false);
}

} // namespace

// Ground decals (RGBA, straight alpha, edges clear): dark oil and water stains, cracks, and a
// scorch, laid flat on the levels' floors so large floors do not repeat one tile.
Texture stainDecal() {
    Canvas c(128, 128);
    c.fill([](float u, float v, int x, int y) {
        const Polar p = polar(x, y, 64, 64);
        const float n = fbmUnit(u, v, 4, 5, 401);
        // Noise shifts the distance by an amount centred on zero, so n = 0.5 leaves the outline
        // round and other values push it in or out.
        const float edge = 1.0f - smoothstep(0.45f, 0.95f, p.r / 64.0f + 0.35f * (n - 0.5f));
        const float g = 0.06f + 0.08f * n;
        return rgb(g, g * 0.95f, g * 0.85f, clamp01(edge * (0.55f + 0.4f * n)));
    });
    return c.toTexture("decal_stain", 4, false);
}

Texture crackDecal() {
    Canvas c(128, 128);
    c.fill([](float u, float v, int x, int y) {
        // Cracks along the ridges of a noise field, fading towards the edge of the square.
        const float n = fbmUnit(u, v, 3, 4, 409);
        // Peaks at 1 where n is 0.5, so cracks follow that contour of the noise. The line starts
        // within 0.05 of it and is full within 0.015.
        const float ridge = 1.0f - std::abs(n - 0.5f) * 2.0f;
        const float line = smoothstep(0.9f, 0.97f, ridge);
        const float r = polar(x, y, 64, 64).r / 64.0f;
        const float fade = 1.0f - smoothstep(0.55f, 0.95f, r);
        return rgb(0.05f, 0.05f, 0.05f, clamp01(line * fade * 0.9f));
    });
    return c.toTexture("decal_crack", 4, false);
}

Texture scorchDecal() {
    Canvas c(128, 128);
    c.fill([](float u, float v, int x, int y) {
        const Polar p = polar(x, y, 64, 64);
        const float n = fbmUnit(u, v, 6, 5, 419);
        const float r = p.r / 64.0f + 0.25f * (n - 0.5f);
        // With n = 0.5, a pixel at r = 0.55 is halfway down the fade and ends with alpha 0.425
        // after the 0.85 limit.
        const float a = clamp01(1.0f - smoothstep(0.2f, 0.9f, r));
        return rgb(0.03f + 0.05f * n, 0.03f + 0.04f * n, 0.03f, a * 0.85f);
    });
    return c.toTexture("decal_scorch", 4, false);
}

void addEffectTextures(std::vector<Texture>& out) {
    const MarkStyle marks[] = {
        {"impact_concrete", rgb(0.72f, 0.70f, 0.66f, 0.9f), 9.0f, 9, 1.0f, rgb(0.1f, 0.1f, 0.1f), 0.35f, 3.2f,
         341},
        {"impact_wood", rgb(0.80f, 0.64f, 0.42f, 0.95f), 7.0f, 14, 1.8f, rgb(0.15f, 0.09f, 0.04f), 0.3f, 3.0f,
         342},
        {"impact_dirt", rgb(0.16f, 0.10f, 0.06f, 0.85f), 10.0f, 7, 1.0f, rgb(0.2f, 0.13f, 0.08f), 0.4f, 0.0f,
         343},
        {"impact_generic", rgb(0.25f, 0.25f, 0.25f, 0.7f), 6.0f, 8, 1.0f, rgb(0.05f, 0.05f, 0.05f), 0.45f,
         3.0f, 344},
    };
    for (const MarkStyle& m : marks)
        out.push_back(bulletMark(m));
    out.push_back(metalMark());
    out.push_back(waterMark());
    out.push_back(bloodSplat());
    out.push_back(bloodPool());
    out.push_back(particle());
    out.push_back(smoke());
    out.push_back(flash());
    out.push_back(spark());
    out.push_back(fire());
    out.push_back(stainDecal());
    out.push_back(crackDecal());
    out.push_back(scorchDecal());
}

} // namespace nf::gen
