// Tiling surfaces, water caustics and the sky. Surfaces are 256x256 and wrap at both edges: every
// noise lattice has a whole number of cells across the tile, and every pattern a whole number of
// repeats.

#include "tools/common/Noise.h"
#include "tools/gen_textures/Canvas.h"

#include <cstdio>
#include <numbers>

namespace nf::gen {

namespace {
constexpr float kTau = 2.0f * std::numbers::pi_v<float>;

// Repeat counts used with this size, such as 2, 4 and 8, divide it exactly, so pattern edges fall
// on whole pixels.
constexpr int kSurface = 256;

// Uses floor rather than truncation so negative input still lands in the unit range: -0.25 gives
// 0.75.
float frac(float v) {
    return v - std::floor(v);
}
float grey(float v) {
    return clamp01(v);
}

// Distance in pixels from u to the nearest of `count` evenly spaced lines (starting at 0), wrapping.
float lineDistance(float u, int count, int size) {
    // t is the position between two neighbouring lines, and the smaller of t and 1 - t picks the
    // nearer one. With count 2 and size 256, u = 0.49 gives t = 0.98, then 0.02 * 128 = 2.56 px.
    const float t = frac(u * static_cast<float>(count));
    return std::min(t, 1.0f - t) * static_cast<float>(size) / static_cast<float>(count);
}

Texture concrete() {
    Canvas c(kSurface, kSurface);
    c.fill([](float u, float v, int x, int y) {
        const float base = fbmUnit(u, v, 8, 5, 11);
        const float fine = fbmUnit(u, v, 64, 2, 12);
        const float stains = fbmUnit(u, v, 4, 3, 13);
        // Subtracting 0.5 lets each noise push the grey both up and down around 0.47, so changing
        // a weight alters contrast and not average brightness.
        float g = 0.47f + 0.22f * (base - 0.5f) + 0.12f * (fine - 0.5f);
        g -= 0.10f * smoothstep(0.55f, 0.75f, stains);
        const CellSample pore = cellular(u * 32.0f, v * 32.0f, 32, 14);
        // Two of the eight low-bit values of the id get a pore, roughly a quarter of the cells.
        // The darkening is full up to f1 = 0.05 and gone by 0.16.
        if ((pore.id & 7u) < 2u) g -= 0.16f * (1.0f - smoothstep(0.05f, 0.16f, pore.f1));
        g += 0.04f * (hashUnit(static_cast<uint32_t>(x), static_cast<uint32_t>(y), 15) - 0.5f);
        return rgb(grey(g * 1.02f), grey(g), grey(g * 0.96f));
    });
    return c.toTexture("concrete", 3, true);
}

Texture wood() {
    constexpr int planks = 4;
    Canvas c(kSurface, kSurface);
    c.fill([](float u, float v, int, int) {
        // v = 0.6 gives 2.4, so row 2 and local 0.4. The row then seeds everything that has to
        // differ from plank to plank.
        const int row = static_cast<int>(v * planks);
        const float local = v * planks - static_cast<float>(row);
        const auto r = static_cast<uint32_t>(row);
        const float tone = hashUnit(r, 0, 21);
        const float shift = hashUnit(r, 1, 21);
        // Adding the row to the seed gives each plank its own figure. The pattern therefore jumps
        // between planks, and also at the tile's top and bottom edge, where the dark gap drawn
        // below covers it.
        const float warp = fbm(u * 4.0f, v * 4.0f, 4, 4, 4, 22 + r);
        const float rings = 0.5f + 0.5f * std::sin(kTau * (local * 3.0f + warp * 2.5f + shift * 10.0f));
        const float grain = fbm(u * 2.0f, v * 128.0f, 2, 128, 3, 23);
        const Color light = rgb(0.62f, 0.42f, 0.24f), dark = rgb(0.36f, 0.21f, 0.10f);
        Color col = mix(light, dark, 0.55f * rings + 0.45f * grain);
        col = scale(col, 0.85f + 0.3f * tone);
        // Gaps between planks and one butt joint per plank.
        const float gapY = std::min(local, 1.0f - local) * kSurface / planks;
        // The joint position is random, so its distance must wrap. For a joint at 0.98, u = 0.02
        // gives 0.96, which becomes 0.04, or about 10 px across the tile edge.
        float joint = std::abs(u - hashUnit(r, 2, 21));
        joint = std::min(joint, 1.0f - joint) * kSurface;
        const float gap = std::min(gapY, joint);
        col = mix(rgb(0.10f, 0.06f, 0.03f), col, smoothstep(0.6f, 2.0f, gap));
        return col;
    });
    return c.toTexture("wood", 3, true);
}

Texture metal() {
    Canvas c(kSurface, kSurface);
    c.fill([](float u, float v, int, int) {
        // Few cells along u against many along v stretch the noise sideways, which reads as
        // horizontal brushing.
        const float brushed = fbm(u * 2.0f, v * 96.0f, 2, 96, 4, 31);
        const float blotch = fbmUnit(u, v, 4, 3, 32);
        float g = 0.56f + 0.14f * (brushed - 0.5f) + 0.10f * (blotch - 0.5f);
        // Panel seams every 128 px with a light bevel on one side.
        const float sx = lineDistance(u, 2, kSurface), sy = lineDistance(v, 2, kSurface);
        // This distance has no sign, so the dark line below 1 px and the lighter band from 1 to 3
        // px lie on both sides of a seam.
        const float seam = std::min(sx, sy);
        if (seam < 1.0f)
            g *= 0.35f;
        else if (seam < 3.0f)
            g += 0.08f;
        // Rivets 10 px in from each panel corner, lit from the top left.
        const float px = frac(u * 2.0f) * 128.0f, py = frac(v * 2.0f) * 128.0f;
        const float rx = px < 64.0f ? 10.0f : 118.0f, ry = py < 64.0f ? 10.0f : 118.0f;
        const float dx = px - rx, dy = py - ry;
        const float d = std::sqrt(dx * dx + dy * dy);
        // The rivet and its dark ring reach 6 px from a centre 10 px in, so they stay at least 4
        // px from the seam and clear of the 3 px band.
        if (d < 4.5f) {
            // dx + dy is negative towards the top left: an offset of -2.25 on both axes gives
            // shade 1, and +2.25 on both gives 0.
            const float shade = clamp01(0.5f - (dx + dy) / 9.0f);
            g = mixf(g, 0.35f + 0.5f * shade, coverage(d - 4.0f));
        } else if (d < 6.0f) {
            g *= 0.75f;
        }
        return rgb(grey(g * 0.95f), grey(g * 0.98f), grey(g * 1.05f));
    });
    return c.toTexture("metal", 3, true);
}

Texture dirt() {
    Canvas c(kSurface, kSurface);
    c.fill([](float u, float v, int x, int y) {
        const float b = fbmUnit(u, v, 6, 5, 41);
        Color col = mix(rgb(0.22f, 0.15f, 0.09f), rgb(0.47f, 0.34f, 0.21f), b);
        const CellSample s = cellular(u * 16.0f, v * 16.0f, 16, 42);
        // About one cell in four holds a pebble. Size and tone come from separate bytes of the id,
        // so a large pebble is not tied to a light or dark tone.
        if ((s.id % 100u) < 25u) {
            const float size = 0.12f + 0.14f * static_cast<float>((s.id >> 16) & 255u) / 255.0f;
            const float pebble = 1.0f - smoothstep(size * 0.7f, size, s.f1);
            const float tone = 0.36f + 0.2f * static_cast<float>((s.id >> 8) & 255u) / 255.0f;
            // The shadow is a ring that peaks at 1.3 times the size. For size 0.2 it starts at
            // 0.14, peaks at 0.26 and ends at 0.36.
            const float shadow = smoothstep(size * 0.7f, size * 1.3f, s.f1) *
                                 (1.0f - smoothstep(size * 1.3f, size * 1.8f, s.f1));
            // The shadow goes on before the pebble, so the pebble's colour covers the part of the
            // ring that falls under it.
            col = scale(col, 1.0f - 0.35f * shadow);
            col = mix(col, rgb(tone, tone * 0.88f, tone * 0.74f), pebble * 0.85f);
        }
        const float speck = hashUnit(static_cast<uint32_t>(x), static_cast<uint32_t>(y), 43);
        return scale(col, 0.9f + 0.2f * speck);
    });
    return c.toTexture("dirt", 3, true);
}

Texture grass() {
    Canvas c(kSurface, kSurface);
    c.fill([](float u, float v, int x, int y) {
        const float base = fbmUnit(u, v, 8, 4, 51);
        // 96 cells across and 12 down make each cell about 2.7 px wide and 21 px tall, which gives
        // upright streaks.
        const float blades = fbm(u * 96.0f, v * 12.0f, 96, 12, 3, 52);
        const float patches = fbmUnit(u, v, 3, 3, 53);
        // The two weights sum to 1, so the blend stays between the two greens while both noises
        // stay within 0 to 1.
        Color col = mix(rgb(0.10f, 0.22f, 0.05f), rgb(0.36f, 0.56f, 0.16f), 0.45f * base + 0.55f * blades);
        col = mix(col, rgb(0.50f, 0.50f, 0.22f), 0.5f * smoothstep(0.58f, 0.75f, patches));
        const float speck = hashUnit(static_cast<uint32_t>(x), static_cast<uint32_t>(y), 54);
        return scale(col, 0.88f + 0.24f * speck);
    });
    return c.toTexture("grass", 3, true);
}

Texture sand() {
    Canvas c(kSurface, kSurface);
    c.fill([](float u, float v, int x, int y) {
        // The sine runs a whole 8 periods down the tile, so it meets itself at the wrap. The noise
        // only shifts its phase, bending the ripples.
        const float ripple = 0.5f + 0.5f * std::sin(kTau * (v * 8.0f + 0.8f * fbmUnit(u, v, 4, 3, 61)));
        const float broad = fbmUnit(u, v, 4, 4, 62);
        const float grain = hashUnit(static_cast<uint32_t>(x), static_cast<uint32_t>(y), 63);
        const float k = 0.86f + 0.08f * ripple + 0.12f * (broad - 0.5f) + 0.08f * (grain - 0.5f);
        // One brightness factor scales all three channels, which keeps the hue constant.
        return rgb(0.78f * k, 0.68f * k, 0.47f * k);
    });
    return c.toTexture("sand", 3, true);
}

Texture brick() {
    constexpr int rows = 8, cols = 4; // 64 x 32 px bricks in running bond
    Canvas c(kSurface, kSurface);
    c.fill([](float u, float v, int, int) {
        const int row = static_cast<int>(v * rows);
        // Odd rows shift by half a brick. The row count must stay even, or two rows with the same
        // shift would meet at the vertical wrap.
        const float bu = u * cols + ((row & 1) ? 0.5f : 0.0f);
        // The modulo gives both halves of a brick cut by the tile edge the same tone. In row 1, u
        // = 0.9 gives 4.1, so column 0, the same as u = 0.05 with 0.7.
        const int col = static_cast<int>(std::floor(bu)) % cols;
        const float lx = frac(bu), ly = v * rows - static_cast<float>(row);
        const float mx = std::min(lx, 1.0f - lx) * (kSurface / cols);
        const float my = std::min(ly, 1.0f - ly) * (kSurface / rows);
        const float edge = std::min(mx, my);
        const float n = fbmUnit(u, v, 16, 4, 71);
        const float tone = hashUnit(static_cast<uint32_t>(col), static_cast<uint32_t>(row), 72);
        Color b = mix(rgb(0.50f, 0.18f, 0.12f), rgb(0.66f, 0.30f, 0.20f), tone);
        b = scale(b, 0.82f + 0.36f * n);
        // Darkens the brick's rim over the 2 to 5 px range, just inside the point where the mortar
        // blend below ends.
        b = scale(b, 0.8f + 0.2f * smoothstep(2.0f, 5.0f, edge));
        const Color mortar = scale(rgb(0.62f, 0.60f, 0.55f), 0.85f + 0.3f * fbmUnit(u, v, 32, 2, 73));
        return mix(mortar, b, smoothstep(1.5f, 2.5f, edge));
    });
    return c.toTexture("brick", 3, true);
}

Texture asphalt() {
    Canvas c(kSurface, kSurface);
    c.fill([](float u, float v, int x, int y) {
        const float n = fbmUnit(u, v, 8, 5, 81);
        float g = 0.17f + 0.08f * (n - 0.5f);
        const float stone = hashUnit(static_cast<uint32_t>(x), static_cast<uint32_t>(y), 82);
        // About 3% of pixels become bright stones. The boost ramps up from zero at the threshold:
        // 0.985 adds 0.075 and 1 would add 0.15.
        if (stone > 0.97f) g += 0.15f * (stone - 0.97f) / 0.03f;
        g += 0.03f * (hashUnit(static_cast<uint32_t>(x), static_cast<uint32_t>(y), 83) - 0.5f);
        return rgb(grey(g), grey(g), grey(g * 1.04f));
    });
    return c.toTexture("asphalt", 3, true);
}

Texture tiles() {
    constexpr int count = 8; // 32 px ceramic tiles
    Canvas c(kSurface, kSurface);
    c.fill([](float u, float v, int, int) {
        const float edge = std::min(lineDistance(u, count, kSurface), lineDistance(v, count, kSurface));
        const auto tx = static_cast<uint32_t>(u * count), ty = static_cast<uint32_t>(v * count);
        const float tone = 0.84f + 0.08f * hashUnit(tx, ty, 91) + 0.05f * fbmUnit(u, v, 16, 3, 92);
        const Color tile = rgb(tone * 0.95f, tone, tone);
        const Color grout = rgb(0.42f, 0.42f, 0.40f);
        Color col = mix(grout, tile, smoothstep(1.0f, 2.0f, edge));
        // Starts where the grout blend has finished, leaving a slightly darker rim 1.5 px wide on
        // the glaze.
        if (edge > 2.0f && edge < 3.5f) col = scale(col, 0.93f);
        return col;
    });
    return c.toTexture("tiles", 3, true);
}

Texture water() {
    Canvas c(kSurface, kSurface);
    c.fill([](float u, float v, int, int) {
        const float n = fbmUnit(u, v, 4, 4, 101);
        const CellSample s = cellular(u * 8.0f, v * 8.0f, 8, 102);
        // f2 - f1 falls to zero where the two nearest points are equally far away, so the glints
        // follow the cell borders.
        const float glint = 1.0f - smoothstep(0.0f, 0.12f, s.f2 - s.f1);
        Color col = mix(rgb(0.03f, 0.16f, 0.24f), rgb(0.08f, 0.32f, 0.40f), n);
        col = mix(col, rgb(0.45f, 0.70f, 0.75f), 0.45f * glint);
        return col;
    });
    return c.toTexture("water", 3, true);
}

// Bright where two caustic cells meet. Points circle once per 16 frames, so frame 16 == frame 0.
Texture caustics(int frame, int frames) {
    constexpr int size = 128;
    // The last frame is 15/16 of a turn, not a full one, so looping back to frame 0 does not show
    // the same image twice.
    const float phase = static_cast<float>(frame) / static_cast<float>(frames);
    Canvas c(size, size);
    c.fill([phase](float u, float v, int, int) {
        // The warp noise tiles too, so shifting the lookup by it bends the cells without opening a
        // seam.
        const float warpX = 0.25f * (fbmUnit(u, v, 3, 2, 111) - 0.5f);
        const float warpY = 0.25f * (fbmUnit(u, v, 3, 2, 112) - 0.5f);
        const CellSample a = cellular((u + warpX) * 6.0f, (v + warpY) * 6.0f, 6, 113, phase);
        // Running this layer's phase backwards and giving it a different cell count keeps the two
        // layers from moving as one sheet.
        const CellSample b = cellular(u * 5.0f, v * 5.0f, 5, 114, 1.0f - phase);
        const float la = std::exp(-(a.f2 - a.f1) * 6.0f);
        const float lb = std::exp(-(b.f2 - b.f1) * 8.0f);
        // Squaring narrows the bright lines: a border difference of 0.1 gives la = 0.55 but la *
        // la = 0.30. The weights add up to 1.2, so crossings of both layers need the clamp.
        const float g = clamp01(0.75f * la * la + 0.45f * lb * lb);
        return rgb(g, g, g);
    });
    char name[32];
    std::snprintf(name, sizeof name, "caustics_%02d", frame);
    return c.toTexture(name, 3, true);
}

// Dusk gradient with faint clouds; wraps left to right only (a sky dome's seam).
Texture sky() {
    Canvas c(256, 256);
    c.fill([](float u, float v, int, int) {
        const Color zenith = rgb(0.05f, 0.07f, 0.18f), mid = rgb(0.22f, 0.22f, 0.40f),
                    horizon = rgb(0.72f, 0.48f, 0.42f);
        // Both branches give exactly mid at v = 0.6, so the gradient has no step there.
        Color col = v < 0.6f ? mix(zenith, mid, smoothstep(0.0f, 0.6f, v))
                             : mix(mid, horizon, smoothstep(0.6f, 1.0f, v));
        const float cloud = fbm(u * 4.0f, v * 12.0f, 4, 64, 5, 121); // stretched along the horizon
        // The v term removes clouds above 0.15, and the final factor caps the cloud tint at 35%.
        const float amount = smoothstep(0.55f, 0.8f, cloud) * smoothstep(0.15f, 0.6f, v) * 0.35f;
        return mix(col, rgb(0.55f, 0.45f, 0.55f), amount);
    });
    return c.toTexture("sky", 3, false);
}

Texture rangeTarget() {
    Canvas c(256, 256);
    c.fill([](float, float, int x, int y) {
        // The half pixel measures from pixel centres, so columns 0 and 255 lie at -127.5 and
        // +127.5 and the target is symmetric.
        const float r =
            length({static_cast<float>(x) + 0.5f - 128.0f, static_cast<float>(y) + 0.5f - 128.0f});
        const int ring = static_cast<int>(r / 24.0f);
        Color col = r < 12.0f ? rgb(0.95f, 0.80f, 0.10f)
                              : ((ring & 1) ? rgb(0.92f, 0.90f, 0.86f) : rgb(0.75f, 0.10f, 0.08f));
        // Ring 5 is already light, but ring 6, from 144 to 168 px, would show as red pieces in the
        // corners without this.
        if (r > 120.0f) col = rgb(0.92f, 0.90f, 0.86f);
        // Thin dark line at each ring edge.
        const float edge = std::abs(r - std::round(r / 24.0f) * 24.0f);
        // Near the centre the nearest multiple of 24 is 0, so the lower limit prevents a dark dot
        // there. The upper limit keeps the line at 120 but drops those at 144 and 168.
        if (r > 6.0f && r < 121.0f) col = mix(rgb(0.1f, 0.1f, 0.1f), col, smoothstep(0.3f, 1.2f, edge));
        return col;
    });
    return c.toTexture("target", 3, false);
}

} // namespace

void addSurfaceTextures(std::vector<Texture>& out) {
    out.push_back(concrete());
    out.push_back(wood());
    out.push_back(metal());
    out.push_back(dirt());
    out.push_back(grass());
    out.push_back(sand());
    out.push_back(brick());
    out.push_back(asphalt());
    out.push_back(tiles());
    out.push_back(water());
    constexpr int frames = 16;
    // The same count sets the loop length and the phase divisor, so changing it still gives one
    // full turn.
    for (int f = 0; f < frames; ++f)
        out.push_back(caustics(f, frames));
    out.push_back(sky());
    out.push_back(rangeTarget());
}

} // namespace nf::gen
