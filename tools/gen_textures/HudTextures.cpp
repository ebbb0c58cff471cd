// Screen-space pictures: crosshairs, overlays, the scope, minimap frame and icons, weapon icons and
// the menu skin. White shapes are tinted by the drawing colour at run time.

#include "tools/common/Noise.h"
#include "tools/gen_textures/Canvas.h"

namespace nf::gen {

namespace {

// Draws the on-screen pictures from signed distances. Small shapes are joined with unite and cut
// with subtract, and silhouette turns the combined distance into the alpha of a single colour.
// Pictures needing several opacities or colours fill a canvas by hand instead. Shape coordinates
// are pixels with y pointing down, so they are tied to the canvas size chosen for each picture.
// addHudTextures runs the groups in order, each appending to the same list.
const Color kWhite = rgb(1, 1, 1);

// A point is inside the union if it is inside either shape: distances -3 and 2 give -3. A huge
// distance such as 1e9 therefore works as an empty shape to start from.
float unite(float a, float b) {
    return std::min(a, b);
}
// Flips the sign of b, so its inside counts as outside: a point at -3 in a and -2 in b gives 2 and
// is cut away.
float subtract(float a, float b) {
    return std::max(a, -b);
}

void crosshairs(std::vector<Texture>& out) {
    // Both arms on squares of one size: the weapon sizes all four arms from the horizontal one,
    // so a narrow vertical picture would be stretched and sit closer in than the side arms.
    out.push_back(silhouette(20, 20, kWhite, [](Vec2 p) {
                      // Half sizes, so the bar is 18 by 2 pixels with a one-pixel clear margin at
                      // each end.
                      return sdBox(p, {10, 10}, {9, 1});
                  }).toTexture("crosshair_h", 4, false));
    out.push_back(silhouette(20, 20, kWhite, [](Vec2 p) {
                      return sdBox(p, {10, 10}, {1, 9});
                  }).toTexture("crosshair_v", 4, false));
    // Empty hands: a dot in a faint ring.
    Canvas dot(32, 32);
    // Filled by hand because the ring has 0.6 of the dot's opacity, while silhouette gives one
    // alpha to the whole shape.
    dot.fill([](float, float, int x, int y) {
        const Vec2 p{static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f};
        const float a =
            std::max(coverage(sdCircle(p, {16, 16}, 2.5f)), 0.6f * coverage(sdRing(p, {16, 16}, 10, 0.7f)));
        return rgb(1, 1, 1, a);
    });
    out.push_back(dot.toTexture("crosshair_dot", 4, false));
    // Padlock on a locked mission button: a rounded body under the upper half of a ring.
    out.push_back(silhouette(64, 64, kWhite, [](Vec2 p) {
                      const float body = sdBox(p, {32, 42}, {20, 15}, 0, 4);
                      const float shackle = p.y < 30 ? sdRing(p, {32, 26}, 12, 3.5f) : 1e9f;
                      const float keyhole = sdCircle(p, {32, 40}, 4);
                      // The keyhole is cut from the finished union so that nothing joined later
                      // can fill it.
                      return subtract(unite(body, shackle), keyhole);
                  }).toTexture("icon_lock", 4, false));
    out.push_back(
        silhouette(32, 32, kWhite, [](Vec2 p) {
            float d = 1e9f;
            for (int i = 0; i < 4; ++i) {
                // The two low bits of i choose the signs, giving the four diagonals: i = 1 is
                // right and up, i = 3 right and down. For i = 3 the stroke runs from (21, 21) to
                // (29, 29), leaving the centre open.
                const float sx = (i & 1) ? 1.0f : -1.0f, sy = (i & 2) ? 1.0f : -1.0f;
                d = unite(d, sdSegment(p, {16 + 5 * sx, 16 + 5 * sy}, {16 + 13 * sx, 16 + 13 * sy}, 1.4f));
            }
            return d;
        }).toTexture("hit_marker", 4, false));
    // Launcher: a ring round a dot, with drop ticks below for lobbed shots; drawn at half size.
    out.push_back(silhouette(128, 128, kWhite, [](Vec2 p) {
                      float d = unite(sdRing(p, {64, 64}, 26, 1.6f), sdCircle(p, {64, 64}, 3));
                      d = unite(d, sdSegment(p, {64, 96}, {64, 122}, 1.6f));
                      for (int i = 0; i < 3; ++i) {
                          // Ticks at y 100, 109 and 118 with half widths 12, 9 and 6, all crossing
                          // the stem that runs from 96 to 122.
                          const float y = 100 + 9 * static_cast<float>(i), w = 12 - 3 * static_cast<float>(i);
                          d = unite(d, sdSegment(p, {64 - w, y}, {64 + w, y}, 1.4f));
                      }
                      return d;
                  }).toTexture("crosshair_launcher", 4, false));
}

void overlays(std::vector<Texture>& out) {
    Canvas damage(256, 256);
    damage.fill([](float u, float v, int, int) {
        // Maps the square to -1..1, so r is 1 at the middle of a side and about 1.41 in a corner.
        // The centre stays clear up to 0.45.
        const float r = length({(u - 0.5f) * 2.0f, (v - 0.5f) * 2.0f});
        const float n = fbmUnit(u, v, 6, 4, 201);
        // At n = 0.5 the noise factor is 0.75, giving about 0.54 at the middle of a side and 0.75
        // in the corners.
        const float a = clamp01(smoothstep(0.45f, 1.3f, r) * (0.75f + 0.6f * (n - 0.5f)));
        return rgb(0.65f + 0.2f * n, 0.0f, 0.0f, a);
    });
    out.push_back(damage.toTexture("damage_overlay", 4, false));

    // 16:9 so the lens stays round when stretched over a widescreen view.
    Canvas scope(640, 360);
    scope.fill([](float, float, int x, int y) {
        const Vec2 p{static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f};
        const Vec2 c{320, 180};
        // Less than half the 360-pixel height, leaving 12 black pixels above and below the lens.
        constexpr float radius = 168.0f;
        const float r = length(p - c);
        float a = 1.0f - coverage(r - radius);                         // black outside the lens
        a = std::max(a, 0.6f * smoothstep(radius - 30.0f, radius, r)); // dark rim inside
        const float dx = std::abs(p.x - c.x), dy = std::abs(p.y - c.y);
        // About 92 pixels: beyond this distance the cross hairs turn into thick posts.
        const float far = 0.55f * radius;
        // Each line's thickness depends on the distance along it, so the horizontal one tests dx
        // and the vertical one dy. The centre falls between pixels, so a thin line covers two rows
        // or columns at 0.6 opacity.
        const float hw = (dx > far ? 2.5f : 0.6f), vw = (dy > far ? 2.5f : 0.6f);
        float reticle = std::max(coverage(dy - hw), coverage(dx - vw));
        for (int i = 1; i <= 4; ++i) { // range dots below and beside the centre
            // Dots at 18, 36, 54 and 72 pixels, all on the thin part of the lines, where a 1.8
            // radius stands out.
            const float o = 18.0f * static_cast<float>(i);
            reticle = std::max(reticle, coverage(sdCircle(p, {c.x, c.y + o}, 1.8f)));
            reticle = std::max(reticle, coverage(sdCircle(p, {c.x + o, c.y}, 1.8f)));
            reticle = std::max(reticle, coverage(sdCircle(p, {c.x - o, c.y}, 1.8f)));
        }
        if (r < radius) a = std::max(a, reticle);
        return rgb(0, 0, 0, a);
    });
    out.push_back(scope.toTexture("scope", 4, false));

    // Plain opaque squares, so three channels are enough.
    out.push_back(Canvas(16, 16, rgb(0, 0, 0)).toTexture("fade", 3, false));
    out.push_back(Canvas(8, 8, rgb(1, 1, 1)).toTexture("white", 3, false));
}

void minimap(std::vector<Texture>& out) {
    constexpr float size = 256.0f;
    Canvas border(256, 256);
    border.fill([](float, float, int x, int y) {
        const Vec2 p{static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f};
        // The outer box spans 1 to 255 and the inner one 12 to 244, leaving a frame 11 pixels wide
        // along the sides.
        const float outer = sdBox(p, {size / 2, size / 2}, {size / 2 - 1, size / 2 - 1}, 0, 14);
        const float inner = sdBox(p, {size / 2, size / 2}, {size / 2 - 12, size / 2 - 12}, 0, 6);
        const float a = coverage(subtract(outer, inner));
        // Bevel: light along the inner lip, dark along the outer edge.
        const float t = clamp01(-outer / 11.0f);
        Color col = mix(rgb(0.15f, 0.16f, 0.18f), rgb(0.55f, 0.58f, 0.62f), t);
        // A two-pixel highlight centred on the inner lip. Its half inside the opening is hidden by
        // the alpha set next.
        col = mix(col, rgb(0.85f, 0.88f, 0.9f), coverage(std::abs(inner) - 1.0f) * 0.8f);
        col.a = a;
        return col;
    });
    out.push_back(border.toTexture("minimap_border", 4, false));

    Canvas overlay(256, 256);
    overlay.fill([](float u, float v, int x, int y) {
        const float r = length({(u - 0.5f) * 2.0f, (v - 0.5f) * 2.0f});
        float a = 0.45f * smoothstep(0.6f, 1.4f, r);
        const bool grid = (x % 32 == 0) || (y % 32 == 0);
        const bool scan = (y % 3 == 0);
        Color col = rgb(0.0f, 0.05f, 0.02f);
        // Grid is tested first, so row 96, which matches both patterns, is drawn as grid. Both
        // branches only raise the alpha, so the darker corners keep their strength.
        if (grid) {
            col = rgb(0.4f, 0.9f, 0.5f);
            a = std::max(a, 0.18f);
        } else if (scan) {
            a = std::max(a, 0.08f);
        }
        col.a = a;
        return col;
    });
    out.push_back(overlay.toTexture("minimap_overlay", 4, false));

    // The halves meet at x 16, between pixel centres. Columns 15.5 and 16.5 each lie half a pixel
    // inside their own triangle and get full coverage there, so no seam shows.
    out.push_back(silhouette(32, 32, rgb(0.4f, 1.0f, 0.5f), [](Vec2 p) {
                      // Arrow head with a notch: two triangles, as the outline is not convex.
                      return unite(sdConvex(p, {{16, 3}, {27, 28}, {16, 22}}),
                                   sdConvex(p, {{16, 3}, {16, 22}, {5, 28}}));
                  }).toTexture("minimap_player", 4, false));
    out.push_back(silhouette(32, 32, rgb(1.0f, 0.2f, 0.15f), [](Vec2 p) {
                      return sdCircle(p, {16, 16}, 8);
                  }).toTexture("minimap_enemy", 4, false));
    out.push_back(silhouette(32, 32, rgb(1.0f, 0.85f, 0.2f), [](Vec2 p) {
                      // Corners start at the top and go clockwise, as sdConvex requires; the
                      // reverse order would turn the normals inwards.
                      return sdConvex(p, {{16, 3}, {29, 16}, {16, 29}, {3, 16}});
                  }).toTexture("minimap_objective", 4, false));
    out.push_back(
        silhouette(32, 32, rgb(0.3f, 0.7f, 1.0f), [](Vec2 p) {
            return unite(sdBox(p, {16, 16}, {11, 4}, 0, 1.5f), sdBox(p, {16, 16}, {4, 11}, 0, 1.5f));
        }).toTexture("minimap_pickup", 4, false));
    // A vehicle seen from above: body with a darker windscreen cut out near the front.
    out.push_back(silhouette(32, 32, rgb(0.95f, 0.95f, 1.0f), [](Vec2 p) {
                      // The cut is transparent, so whatever is drawn beneath shows through the
                      // windscreen.
                      return subtract(sdBox(p, {16, 16}, {8, 13}, 0, 3), sdBox(p, {16, 10}, {6, 2}, 0, 1));
                  }).toTexture("minimap_vehicle", 4, false));
}

// Weapon silhouettes, 128x64, muzzle to the right.
float pistol(Vec2 p) {
    // Parts overlap or touch, so the union reads as one solid outline. Moving one may open a gap.
    float d = sdBox(p, {68, 20}, {38, 8}, 0, 1.5f);                                // slide
    d = unite(d, sdBox(p, {42, 40}, {10, 18}, -0.25f, 3));                         // grip
    d = unite(d, sdBox(p, {66, 30}, {20, 3}));                                     // frame
    // The inner disc is taken from the outer one before joining. Subtracting it from the whole
    // pistol would also bite into the frame.
    d = unite(d, subtract(sdCircle(p, {64, 34}, 9), sdCircle(p, {64, 34}, 6.5f))); // trigger guard
    return d;
}

float rifle(Vec2 p) {
    float d = sdBox(p, {60, 28}, {26, 7}, 0, 1.5f);                    // receiver
    // Starts inside the receiver, which ends at x 86, and runs through the handguard to join all
    // three.
    d = unite(d, sdSegment(p, {84, 27}, {124, 27}, 2.5f));             // barrel
    d = unite(d, sdBox(p, {98, 28}, {12, 5}, 0, 1.5f));                // handguard
    d = unite(d, sdConvex(p, {{6, 24}, {36, 24}, {36, 33}, {6, 42}})); // stock
    // The negative angle swings the lower end towards the muzzle, by about 2.7 pixels over the
    // half height of 11.
    d = unite(d, sdBox(p, {66, 44}, {5, 11}, -0.25f, 1.5f));           // magazine
    d = unite(d, sdBox(p, {46, 41}, {4, 8}, -0.35f, 1.5f));            // grip
    d = unite(d, sdBox(p, {64, 19}, {8, 2.5f}));                       // sight rail
    return d;
}

float shotgun(Vec2 p) {
    float d = sdBox(p, {80, 25}, {44, 3});                             // barrel
    d = unite(d, sdBox(p, {90, 32}, {14, 4}, 0, 2));                   // pump
    d = unite(d, sdBox(p, {44, 28}, {12, 7}, 0, 1.5f));                // receiver
    d = unite(d, sdConvex(p, {{4, 25}, {32, 23}, {32, 34}, {4, 44}})); // stock
    // The top of the ring lies within the receiver, so only its lower part shows.
    d = unite(d, sdRing(p, {48, 38}, 5, 1.4f));                        // trigger guard
    return d;
}

float sniper(Vec2 p) {
    float d = sdBox(p, {56, 32}, {18, 5}, 0, 1.5f);        // receiver
    d = unite(d, sdSegment(p, {72, 31}, {126, 31}, 1.8f)); // long barrel
    d = unite(d, sdSegment(p, {44, 18}, {76, 18}, 5));     // scope tube
    // The tube ends at y 23 and the receiver starts at 27; these mounts span 20 to 28 and bridge
    // the gap.
    d = unite(d, sdBox(p, {48, 24}, {3, 4}));              // scope mounts
    d = unite(d, sdBox(p, {70, 24}, {3, 4}));
    d = unite(d, sdConvex(p, {{4, 28}, {40, 28}, {40, 38}, {24, 40}, {4, 46}})); // stock
    d = unite(d, sdBox(p, {44, 43}, {4, 7}, -0.3f, 1.5f));                       // grip
    return d;
}

float launcher(Vec2 p) {
    // The radius extends the rounded ends, so the tube covers x 3 to 125 and still fits the
    // 128-pixel canvas.
    float d = sdSegment(p, {12, 28}, {116, 28}, 9);         // tube
    d = unite(d, sdBox(p, {118, 28}, {6, 12}, 0, 2));       // muzzle flare
    d = unite(d, sdBox(p, {56, 44}, {5, 10}, -0.2f, 1.5f)); // grip
    d = unite(d, sdBox(p, {78, 42}, {4, 8}, -0.2f, 1.5f));  // front grip
    d = unite(d, sdBox(p, {66, 16}, {8, 3}));               // sight
    return d;
}

float grenade(Vec2 p) {
    float d = sdCircle(p, {64, 40}, 20);
    d = unite(d, sdBox(p, {64, 16}, {8, 6}, 0, 1));          // fuse head
    // Tilted so that it starts beside the fuse head and leans outwards down the side of the body.
    d = unite(d, sdBox(p, {78, 24}, {3.5f, 14}, -0.35f, 1)); // lever
    d = unite(d, sdRing(p, {48, 12}, 6, 1.5f));              // pin ring
    return d;
}

float noWeapon(Vec2 p) { // open hand
    float d = sdBox(p, {64, 40}, {13, 13}, 0, 5);
    for (int i = 0; i < 4; ++i) {
        // Fingers 6.8 apart and 6 thick leave a 0.8-pixel gap at the base. Tips shift by -1.5 to
        // 1.5 so the hand fans out, and the two outer fingers end 5 pixels lower. All start inside
        // the palm.
        const float x = 54.0f + 6.8f * static_cast<float>(i);
        d = unite(d, sdSegment(p, {x, 36},
                               {x + (static_cast<float>(i) - 1.5f), 12.0f + (i == 0 || i == 3 ? 5.0f : 0.0f)},
                               3.0f));
    }
    d = unite(d, sdSegment(p, {54, 46}, {42, 32}, 3.5f)); // thumb
    return d;
}

void weaponIcons(std::vector<Texture>& out) {
    struct Icon {
        const char* name;
        float (*sdf)(Vec2);
    };
    // Every function has the same signature and assumes a 128 by 64 canvas, so a new weapon needs
    // only its function and a row here.
    const Icon icons[] = {{"icon_pistol", pistol}, {"icon_rifle", rifle},       {"icon_shotgun", shotgun},
                          {"icon_sniper", sniper}, {"icon_launcher", launcher}, {"icon_grenade", grenade},
                          {"icon_none", noWeapon}};
    for (const Icon& icon : icons)
        out.push_back(silhouette(128, 64, kWhite, icon.sdf).toTexture(icon.name, 4, false));
}

// Rounded panels drawn stretched (or nine-sliced) by the menu skin.
Texture skinBox(const char* name, int w, int h, Color top, Color bottom, Color edge, float fillAlpha) {
    Canvas c(w, h);
    const float fw = static_cast<float>(w), fh = static_cast<float>(h);
    c.fill([&](float, float v, int x, int y) {
        const Vec2 p{static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f};
        const float d = sdBox(p, {fw / 2, fh / 2}, {fw / 2 - 1, fh / 2 - 1}, 0, 10);
        Color col = mix(top, bottom, v);
        // Set before the rim is mixed in. The edge colours have alpha 1, so the rim becomes opaque
        // while the interior keeps fillAlpha: 0.85 inside a panel, 1 on its line.
        col.a = fillAlpha;
        // A two-pixel line running from 0.5 to 2.5 pixels inside the outline.
        const float rim = coverage(std::abs(d + 1.5f) - 1.0f);
        col = mix(col, edge, rim);
        // Must come last: it clears the rounded corners and softens the outline for fill and rim
        // alike.
        col.a *= coverage(d);
        return col;
    });
    return c.toTexture(name, 4, false);
}

void menuSkin(std::vector<Texture>& out) {
    out.push_back(skinBox("ui_panel", 128, 128, rgb(0.10f, 0.12f, 0.16f), rgb(0.05f, 0.06f, 0.09f),
                          rgb(0.45f, 0.50f, 0.58f), 0.85f));
    out.push_back(skinBox("ui_button", 256, 64, rgb(0.26f, 0.30f, 0.36f), rgb(0.14f, 0.16f, 0.20f),
                          rgb(0.60f, 0.65f, 0.72f), 0.95f));
    out.push_back(skinBox("ui_button_hover", 256, 64, rgb(0.36f, 0.42f, 0.50f), rgb(0.20f, 0.24f, 0.30f),
                          rgb(0.90f, 0.78f, 0.40f), 0.95f));
    // The gradient is reversed, dark at the top and lighter below, so the button looks pushed in.
    // It shares its gold edge with the hover picture.
    out.push_back(skinBox("ui_button_pressed", 256, 64, rgb(0.10f, 0.12f, 0.15f), rgb(0.20f, 0.23f, 0.28f),
                          rgb(0.90f, 0.78f, 0.40f), 0.95f));

    Canvas bg(640, 360);
    bg.fill([](float u, float v, int, int) {
        // 8 by 4.5 noise units over 640 by 360 pixels make each unit 80 pixels both ways, so the
        // clouds are not stretched.
        const float n = fbm(u * 8.0f, v * 4.5f, 8, 8, 4, 211);
        const float r = length({(u - 0.5f) * 1.8f, (v - 0.5f) * 1.8f});
        Color col = mix(rgb(0.03f, 0.04f, 0.08f), rgb(0.16f, 0.12f, 0.20f), n);
        // Darkens towards the corners, down to about 40 percent brightness, while the middle up to
        // r = 0.3 is left as it is.
        return scale(col, 1.0f - 0.6f * smoothstep(0.3f, 1.3f, r));
    });
    out.push_back(bg.toTexture("menu_background", 3, false));
}

} // namespace

// Appends after whatever out already holds, and the order of these calls is the order of the
// pictures in the list.
void addHudTextures(std::vector<Texture>& out) {
    crosshairs(out);
    overlays(out);
    minimap(out);
    weaponIcons(out);
    menuSkin(out);
}

} // namespace nf::gen
