// The first-person weapons' bodies, one mesh per coloured part, each in the frame of the template
// object that carries it (the part's position and turn, scale 1). A part keeps to the box or
// cylinder it replaced, give or take a few millimetres, so the hands placed round the grips still
// close on them and the sights leave the same line of sight open. Parts whose template object is
// turned 90 degrees about x (barrels, tubes, the scope) run along their own y; the rest along z.

#include "tools/gen_meshes/MeshGroups.h"

namespace nf::gen {

namespace {

constexpr int kRound = 16; // barrels, tubes, the scope
constexpr int kSmall = 8;  // grips, knobs, thin rods

const Xf kAlongZ = rotateX(90); // a loft's +y onto +z; the ring's +z onto -y

// A pistol grip along y from -h to +h, oval, fuller at the palm swell, with finger ridges at
// the front (+z).
void addPistolGrip(MeshData& m, float h, float rx, float rz) {
    std::vector<Ring> rings;
    const int n = 7;
    for (int i = 0; i <= n; ++i) {
        const float t = float(i) / float(n), y = -h + 2 * h * t;
        const float swell = 1 + 0.08f * (1 - (2 * t - 1) * (2 * t - 1));
        const float ridge = (i % 2 == 1 && i < n) ? 0.08f : 0.0f;
        rings.push_back({y, rx * swell, rz * (swell + ridge), 0, rz * ridge});
    }
    addLoft(m, rings, kSmall * 2, {});
}

// A trigger guard loop under a receiver whose underside is at y = top, running from z0 (back)
// to z1 (front), with the trigger blade inside.
void addTriggerGuard(MeshData& m, float top, float z0, float z1, float depth, float r) {
    const float bottom = top - depth;
    const V3 a{0, top, z1}, b{0, bottom + r, z1 - 0.004f}, c{0, bottom, z1 - 0.016f}, d{0, bottom, z0};
    addLimb(m, a, b, r, r, kSmall);
    addLimb(m, b, c, r, r, kSmall);
    addLimb(m, c, d, r, r, kSmall);
    const float mid = (z0 + z1) * 0.5f;
    addLimb(m, {0, top, mid + 0.004f}, {0, top - depth * 0.55f, mid - 0.002f}, r * 1.1f, r * 0.8f, kSmall);
    addLimb(m, {0, top - depth * 0.55f, mid - 0.002f}, {0, top - depth * 0.75f, mid + 0.004f}, r * 0.8f,
            r * 0.7f, kSmall);
}

// Rings along y for a plain tube of radius r from y0 to y1, optionally bored at the front end
// (a lip, then the bore going in), hard edges where the radius steps.
void addBoredTube(MeshData& m, float y0, float y1, float r, float bore, int segments, const Xf& xf = {}) {
    std::vector<Ring> rings = {{y0, r, r}, {y1, r, r}, {y1, r, r}};
    if (bore > 0) {
        rings.push_back({y1, bore, bore});
        rings.push_back({y1, bore, bore});
        rings.push_back({y1 - 2 * bore, bore, bore});
    }
    addLoft(m, rings, segments, xf, true, true);
}

// ---- pistol ----

MeshData pistolSlide() {
    MeshData m{"gun_pistol_slide", {}, {}};
    // Box 0.05 x 0.05 x 0.22 about its centre; the front top cut away, a flat rear face.
    addPrism(m,
             {{-0.11f, -0.025f},
              {0.11f, -0.025f},
              {0.11f, 0.012f},
              {0.094f, 0.025f},
              {-0.104f, 0.025f},
              {-0.11f, 0.017f}},
             0.023f, 0.004f);
    // Grip serrations at the back and front, both sides.
    for (float s : {-1.f, 1.f})
        for (int k = 0; k < 6; ++k) {
            addBox(m, {s * 0.0235f, 0.0f, -0.095f + 0.008f * float(k)}, {0.0015f, 0.016f, 0.0018f});
            if (k < 4) addBox(m, {s * 0.0235f, 0.0f, 0.07f + 0.008f * float(k)}, {0.0015f, 0.012f, 0.0018f});
        }
    // Ejection port rim on the right.
    addBox(m, {0.0235f, 0.012f, 0.02f}, {0.0015f, 0.008f, 0.025f});
    return m;
}

MeshData pistolFrame() {
    MeshData m{"gun_pistol_frame", {}, {}};
    // Dust cover with a light rail under the barrel, the front bottom chamfered.
    addPrism(m, {{-0.09f, -0.015f}, {0.075f, -0.015f}, {0.09f, -0.004f}, {0.09f, 0.015f}, {-0.09f, 0.015f}},
             0.021f, 0.003f);
    for (int k = 0; k < 4; ++k)
        addBox(m, {0, -0.016f, 0.035f + 0.012f * float(k)}, {0.016f, 0.002f, 0.003f});
    return m;
}

MeshData pistolGrip() {
    MeshData m{"gun_pistol_grip", {}, {}};
    addPistolGrip(m, 0.06f, 0.0195f, 0.028f);
    // Beavertail over the web of the hand.
    addPrism(m, {{-0.034f, 0.05f}, {-0.02f, 0.045f}, {0.0f, 0.058f}, {0.0f, 0.064f}, {-0.03f, 0.06f}}, 0.016f,
             0.003f);
    return m;
}

MeshData pistolBarrel() {
    MeshData m{"gun_pistol_barrel", {}, {}};
    addBoredTube(m, -0.02f, 0.02f, 0.0085f, 0.0045f, kRound);
    return m;
}

MeshData pistolMagazine() {
    MeshData m{"gun_pistol_mag", {}, {}};
    // The base plate below the grip, a lip at the front.
    addPrism(m, {{-0.033f, -0.007f}, {0.03f, -0.007f}, {0.034f, 0.0f}, {0.03f, 0.007f}, {-0.033f, 0.007f}},
             0.023f, 0.003f);
    return m;
}

MeshData pistolTriggerGuard() {
    MeshData m{"gun_pistol_trigger", {}, {}};
    addTriggerGuard(m, 0.006f, -0.026f, 0.03f, 0.022f, 0.0032f);
    return m;
}

MeshData sightPost(const char* name, float half, float width, float depth) {
    MeshData m{name, {}, {}};
    addPrism(m, {{-depth, -half}, {depth, -half}, {depth * 0.5f, half}, {-depth * 0.7f, half}}, width,
             0.0012f);
    return m;
}

// ---- assault rifle ----

MeshData rifleReceiver() {
    MeshData m{"gun_rifle_receiver", {}, {}};
    // Upper receiver, the flat top carrying the sight rail.
    addPrism(m, {{-0.17f, -0.004f}, {0.03f, -0.004f}, {0.03f, 0.026f}, {-0.16f, 0.026f}, {-0.17f, 0.018f}},
             0.024f, 0.004f);
    // Lower receiver and the magazine well at its front.
    addPrism(m, {{-0.15f, -0.04f}, {-0.02f, -0.04f}, {-0.01f, -0.004f}, {-0.16f, -0.004f}}, 0.022f, 0.003f);
    addPrism(m, {{-0.01f, -0.04f}, {0.065f, -0.04f}, {0.07f, -0.004f}, {-0.01f, -0.004f}}, 0.025f, 0.004f);
    // Rail along the top, its cross slots as ribs.
    addBox(m, {0, 0.03f, -0.06f}, {0.011f, 0.004f, 0.1f});
    for (int k = 0; k < 12; ++k)
        addBox(m, {0, 0.0355f, -0.15f + 0.016f * float(k)}, {0.0115f, 0.0015f, 0.004f});
    // Handguard round the barrel, with vent ribs, up to the gas block.
    std::vector<Ring> guard;
    for (int k = 0; k <= 6; ++k) {
        const float z = 0.03f + 0.14f * float(k) / 6;
        const float r = (k == 0 || k == 6) ? 0.028f : (k % 2 ? 0.027f : 0.029f);
        guard.push_back({z, r, r * 1.05f, 0, -0.012f});
    }
    addLoft(m, guard, 8, kAlongZ);
    // Charging handle at the back of the top, ejection port cover and forward assist on the right.
    addPrism(m, {{-0.175f, 0.016f}, {-0.16f, 0.016f}, {-0.16f, 0.028f}, {-0.178f, 0.026f}}, 0.018f, 0.002f);
    addBox(m, {0.025f, 0.011f, -0.02f}, {0.002f, 0.009f, 0.035f});
    addLimb(m, {0.022f, 0.014f, -0.085f}, {0.03f, 0.014f, -0.105f}, 0.006f, 0.006f, kSmall);
    // Trigger guard under the lower receiver.
    addTriggerGuard(m, -0.04f, -0.13f, -0.07f, 0.026f, 0.0035f);
    return m;
}

MeshData rifleBarrel() {
    MeshData m{"gun_rifle_barrel", {}, {}};
    // Thick behind the gas block, thinner in front of it; the gas block a square collar.
    addLoft(m,
            {{-0.11f, 0.0105f, 0.0105f},
             {-0.04f, 0.0105f, 0.0105f},
             {-0.04f, 0.008f, 0.008f},
             {0.11f, 0.008f, 0.008f}},
            kRound, {});
    addBox(m, {0, -0.05f, 0}, {0.012f, 0.012f, 0.014f});
    return m;
}

// A curved box magazine from y = +half (top, in the well) to -half, bending forward (+z) towards
// the bottom, in four ribbed segments, with a base plate.
MeshData curvedMagazine(const char* name, float half, float depth, float width, float bend) {
    MeshData m{name, {}, {}};
    const int n = 4;
    auto at = [&](float t) { return P2{bend * t * t, half - 2 * half * t}; };
    for (int i = 0; i < n; ++i) {
        const float t0 = float(i) / float(n), t1 = float(i + 1) / float(n);
        const P2 a = at(t0), b = at(t1);
        addPrism(m, {{a.z - depth, a.y}, {a.z + depth, a.y}, {b.z + depth, b.y}, {b.z - depth, b.y}}, width,
                 0.0025f);
    }
    const P2 e = at(1);
    addPrism(m,
             {{e.z - depth - 0.004f, e.y - 0.008f},
              {e.z + depth + 0.004f, e.y - 0.008f},
              {e.z + depth + 0.004f, e.y + 0.002f},
              {e.z - depth - 0.004f, e.y + 0.002f}},
             width + 0.003f, 0.003f);
    return m;
}

MeshData rifleStock() {
    MeshData m{"gun_rifle_stock", {}, {}};
    // Buffer tube from the receiver back, the stock body sliding on it, a rubber butt pad.
    addLoft(m, {{-0.07f, 0.0135f, 0.0135f}, {0.095f, 0.0135f, 0.0135f}}, kRound,
            translate({0, 0.02f, 0}) * kAlongZ);
    addPrism(m, {{-0.09f, -0.045f}, {-0.07f, -0.045f}, {0.02f, 0.0f}, {0.02f, 0.036f}, {-0.09f, 0.04f}},
             0.024f, 0.005f);
    addPrism(m, {{-0.095f, -0.046f}, {-0.088f, -0.046f}, {-0.088f, 0.042f}, {-0.095f, 0.042f}}, 0.025f,
             0.003f);
    return m;
}

MeshData rifleGrip() {
    MeshData m{"gun_rifle_grip", {}, {}};
    addPistolGrip(m, 0.05f, 0.0185f, 0.024f);
    return m;
}

MeshData rifleSightBase() {
    MeshData m{"gun_rifle_sight_base", {}, {}};
    addPrism(m, {{-0.025f, -0.006f}, {0.025f, -0.006f}, {0.02f, 0.006f}, {-0.022f, 0.006f}}, 0.013f, 0.002f);
    return m;
}

MeshData rifleSightEar() {
    MeshData m{"gun_rifle_sight_ear", {}, {}};
    addPrism(m, {{-0.02f, -0.013f}, {0.02f, -0.013f}, {0.01f, 0.013f}, {-0.012f, 0.013f}}, 0.004f, 0.0015f);
    return m;
}

MeshData rifleFrontSight() {
    MeshData m{"gun_rifle_front_sight", {}, {}};
    // The post, and under it the tower down onto the barrel; ears either side stay below the post.
    addPrism(m, {{-0.004f, -0.01f}, {0.004f, -0.01f}, {0.002f, 0.01f}, {-0.002f, 0.01f}}, 0.002f, 0.0008f);
    addPrism(m, {{-0.014f, -0.036f}, {0.014f, -0.036f}, {0.008f, -0.01f}, {-0.008f, -0.01f}}, 0.009f, 0.002f);
    for (float s : {-1.f, 1.f})
        addPrism(m, {{-0.006f, -0.012f}, {0.006f, -0.012f}, {0.004f, 0.004f}, {-0.004f, 0.004f}}, 0.002f,
                 0.0008f, translate({s * 0.009f, 0, 0}));
    return m;
}

MeshData rifleGrenadeTube() {
    MeshData m{"gun_rifle_launcher_tube", {}, {}};
    addLoft(m,
            {{-0.11f, 0.02f, 0.02f},
             {-0.06f, 0.0225f, 0.0225f},
             {0.09f, 0.0225f, 0.0225f},
             {0.09f, 0.024f, 0.024f},
             {0.11f, 0.024f, 0.024f},
             {0.11f, 0.024f, 0.024f},
             {0.11f, 0.016f, 0.016f},
             {0.11f, 0.016f, 0.016f},
             {0.08f, 0.016f, 0.016f}},
            kRound, {});
    // Its trigger housing under the back end (the ring's -z side is the model's up, so +z is down).
    addBox(m, {0, -0.075f, 0.024f}, {0.009f, 0.025f, 0.01f});
    return m;
}

// ---- shotgun ----

MeshData shotgunReceiver() {
    MeshData m{"gun_shotgun_receiver", {}, {}};
    addPrism(m,
             {{-0.11f, -0.03f},
              {-0.07f, -0.04f},
              {0.11f, -0.04f},
              {0.11f, 0.032f},
              {0.094f, 0.04f},
              {-0.09f, 0.04f},
              {-0.11f, 0.022f}},
             0.028f, 0.005f);
    // Ejection port rim, the loading gate below, the safety button behind the trigger.
    addBox(m, {0.0285f, 0.012f, 0.02f}, {0.0015f, 0.012f, 0.035f});
    addBox(m, {0, -0.041f, 0.04f}, {0.016f, 0.002f, 0.04f});
    addTriggerGuard(m, -0.04f, -0.07f, -0.005f, 0.028f, 0.0038f);
    return m;
}

MeshData shotgunBarrel() {
    MeshData m{"gun_shotgun_barrel", {}, {}};
    addBoredTube(m, -0.21f, 0.21f, 0.0145f, 0.0105f, kRound);
    // Ventilated rib along the top (the ring's -z side is the model's up).
    addBox(m, {0, 0, -0.0165f}, {0.0035f, 0.2f, 0.0018f});
    for (int k = 0; k < 10; ++k)
        addBox(m, {0, -0.18f + 0.04f * float(k), -0.0145f}, {0.003f, 0.005f, 0.002f});
    return m;
}

MeshData shotgunPump() {
    MeshData m{"gun_shotgun_pump", {}, {}};
    // A fore-end with grip grooves round the magazine tube.
    std::vector<Ring> rings;
    const int grooves = 8;
    rings.push_back({-0.08f, 0.021f, 0.021f});
    for (int k = 0; k <= grooves * 2; ++k) {
        const float z = -0.07f + 0.14f * float(k) / float(grooves * 2);
        const float r = k % 2 ? 0.0235f : 0.025f;
        rings.push_back({z, r, r * 0.96f});
    }
    rings.push_back({0.08f, 0.021f, 0.021f});
    addLoft(m, rings, kRound, kAlongZ);
    return m;
}

MeshData shotgunStock() {
    MeshData m{"gun_shotgun_stock", {}, {}};
    // The wrist, where the right hand closes, then the butt; a rubber recoil pad.
    addPrism(m, {{0.0f, -0.036f}, {0.12f, -0.044f}, {0.12f, 0.03f}, {0.0f, 0.034f}}, 0.02f, 0.006f);
    addPrism(m, {{-0.115f, -0.055f}, {0.0f, -0.036f}, {0.0f, 0.034f}, {-0.115f, 0.045f}}, 0.024f, 0.007f);
    addPrism(m, {{-0.122f, -0.057f}, {-0.113f, -0.057f}, {-0.113f, 0.047f}, {-0.122f, 0.047f}}, 0.025f,
             0.004f);
    return m;
}

MeshData shotgunMagazineTube() {
    MeshData m{"gun_shotgun_tube", {}, {}};
    addLoft(m,
            {{-0.15f, 0.0135f, 0.0135f},
             {0.14f, 0.0135f, 0.0135f},
             {0.14f, 0.015f, 0.015f},
             {0.15f, 0.015f, 0.015f},
             {0.153f, 0.01f, 0.01f}},
            kRound, {});
    // Barrel clamp band at the front.
    addLoft(m, {{0.1f, 0.016f, 0.016f}, {0.12f, 0.016f, 0.016f}}, kRound, {});
    return m;
}

MeshData shotgunBead() {
    MeshData m{"gun_shotgun_bead", {}, {}};
    addEllipsoid(m, {0, 0, 0}, {0.0055f, 0.0055f, 0.0055f}, kSmall, 5);
    addCylinder(m, {0, -0.011f, 0}, 0, 0.007f, 0.0025f, kSmall);
    return m;
}

MeshData shotgunRearSight() {
    MeshData m{"gun_shotgun_rear_sight", {}, {}};
    // A low notch: two blocks either side of the line of sight.
    for (float s : {-1.f, 1.f})
        addPrism(m, {{-0.01f, -0.004f}, {0.01f, -0.004f}, {0.006f, 0.004f}, {-0.008f, 0.004f}}, 0.005f,
                 0.0012f, translate({s * 0.009f, 0, 0}));
    addBox(m, {0, -0.003f, 0}, {0.015f, 0.001f, 0.01f});
    return m;
}

// ---- sniper rifle ----

MeshData sniperReceiver() {
    MeshData m{"gun_sniper_receiver", {}, {}};
    // Round action on a flat chassis that runs on forwards into the fore-end under the barrel.
    addLoft(
        m, {{-0.15f, 0.016f, 0.016f}, {-0.14f, 0.02f, 0.02f}, {0.12f, 0.02f, 0.02f}, {0.13f, 0.015f, 0.015f}},
        kRound, translate({0, 0.012f, 0}) * kAlongZ);
    addPrism(m, {{-0.15f, -0.034f}, {0.16f, -0.034f}, {0.28f, -0.026f}, {0.28f, 0.0f}, {-0.15f, 0.0f}},
             0.025f, 0.006f);
    // Bolt handle on the right with its knob.
    addLimb(m, {0.018f, 0.014f, -0.08f}, {0.048f, -0.004f, -0.09f}, 0.004f, 0.004f, kSmall);
    addEllipsoid(m, {0.052f, -0.007f, -0.092f}, {0.008f, 0.008f, 0.008f}, kSmall, 5);
    // Scope ring mounts up to the scope's underside.
    for (float z : {-0.04f, 0.08f}) {
        addPrism(m, {{z - 0.01f, 0.028f}, {z + 0.01f, 0.028f}, {z + 0.008f, 0.057f}, {z - 0.008f, 0.057f}},
                 0.012f, 0.002f);
    }
    addTriggerGuard(m, -0.034f, -0.13f, -0.07f, 0.024f, 0.0035f);
    return m;
}

MeshData sniperBarrel() {
    MeshData m{"gun_sniper_barrel", {}, {}};
    // A heavy barrel that tapers to the muzzle.
    addLoft(m, {{-0.25f, 0.012f, 0.012f}, {-0.1f, 0.0105f, 0.0105f}, {0.25f, 0.0085f, 0.0085f}}, kRound, {});
    return m;
}

MeshData sniperScope() {
    MeshData m{"gun_sniper_scope", {}, {}};
    // Along y: eyepiece at -y (towards the eye), objective bell at +y; lenses set in.
    addLoft(m,
            {{-0.12f, 0.0135f, 0.0135f},
             {-0.12f, 0.0175f, 0.0175f},
             {-0.085f, 0.0175f, 0.0175f},
             {-0.065f, 0.012f, 0.012f},
             {0.04f, 0.012f, 0.012f},
             {0.075f, 0.0195f, 0.0195f},
             {0.12f, 0.0195f, 0.0195f},
             {0.12f, 0.0165f, 0.0165f},
             {0.12f, 0.0165f, 0.0165f},
             {0.112f, 0.0165f, 0.0165f}},
            kRound, {});
    // Turret block, elevation on top (the ring's -z is up) and windage on the right.
    addBox(m, {0, -0.01f, 0}, {0.014f, 0.018f, 0.014f});
    addCylinder(m, {0, 0, 0}, 0, 0.025f, 0.009f, kSmall * 2, rotateX(-90));
    addCylinder(m, {0, 0, 0}, 0, 0.025f, 0.009f, kSmall * 2, rotateZ(-90));
    return m;
}

MeshData sniperStock() {
    MeshData m{"gun_sniper_stock", {}, {}};
    // Wrist, butt with a cheek rest on top, recoil pad.
    addPrism(m, {{0.02f, -0.025f}, {0.13f, -0.012f}, {0.13f, 0.03f}, {0.02f, 0.032f}}, 0.02f, 0.006f);
    addPrism(m, {{-0.125f, -0.05f}, {-0.03f, -0.048f}, {0.02f, -0.025f}, {0.02f, 0.032f}, {-0.125f, 0.04f}},
             0.024f, 0.007f);
    addPrism(m, {{-0.11f, 0.038f}, {-0.02f, 0.03f}, {-0.02f, 0.045f}, {-0.1f, 0.05f}}, 0.018f, 0.005f);
    addPrism(m, {{-0.132f, -0.052f}, {-0.123f, -0.052f}, {-0.123f, 0.042f}, {-0.132f, 0.042f}}, 0.025f,
             0.004f);
    return m;
}

MeshData sniperMagazine() {
    MeshData m{"gun_sniper_mag", {}, {}};
    addPrism(m, {{-0.03f, -0.03f}, {0.026f, -0.03f}, {0.03f, 0.035f}, {-0.03f, 0.035f}}, 0.019f, 0.003f);
    addPrism(m, {{-0.033f, -0.036f}, {0.03f, -0.036f}, {0.03f, -0.029f}, {-0.033f, -0.029f}}, 0.021f, 0.003f);
    return m;
}

// ---- rocket launcher ----

MeshData launcherTube() {
    MeshData m{"gun_launcher_tube", {}, {}};
    // Along y, the muzzle at +y: bands at the ends and the middle, a bored front with a lip.
    std::vector<Ring> rings = {{-0.45f, 0.05f, 0.05f}};
    for (float y : {-0.4f, 0.0f, 0.4f}) {
        rings.push_back({y - 0.025f, 0.05f, 0.05f});
        rings.push_back({y - 0.025f, 0.055f, 0.055f});
        rings.push_back({y + 0.025f, 0.055f, 0.055f});
        rings.push_back({y + 0.025f, 0.05f, 0.05f});
    }
    for (Ring r : std::vector<Ring>{{0.45f, 0.05f, 0.05f},
                                    {0.45f, 0.055f, 0.055f},
                                    {0.46f, 0.055f, 0.055f},
                                    {0.46f, 0.055f, 0.055f},
                                    {0.46f, 0.045f, 0.045f},
                                    {0.46f, 0.045f, 0.045f},
                                    {0.36f, 0.045f, 0.045f}})
        rings.push_back(r);
    addLoft(m, rings, kRound * 2, {});
    // A carry rail along the top (the ring's -z is up) and the shoulder pad under the back.
    addBox(m, {0, 0.05f, -0.057f}, {0.008f, 0.2f, 0.004f});
    addBox(m, {0, -0.22f, 0.056f}, {0.022f, 0.1f, 0.008f});
    return m;
}

MeshData launcherFlare() {
    MeshData m{"gun_launcher_flare", {}, {}};
    // The venturi: a cone widening backwards (-y), open at the back down to its throat.
    addLoft(m,
            {{0.02f, 0.035f, 0.035f},
             {-0.04f, 0.06f, 0.06f},
             {-0.04f, 0.06f, 0.06f},
             {-0.04f, 0.068f, 0.068f},
             {-0.04f, 0.068f, 0.068f},
             {0.04f, 0.05f, 0.05f}},
            kRound * 2, {}, true, false);
    return m;
}

MeshData launcherGrip() {
    MeshData m{"gun_launcher_grip", {}, {}};
    addPistolGrip(m, 0.05f, 0.0185f, 0.024f);
    // The bracket up to the tube, with the trigger guard in front.
    addPrism(m, {{-0.03f, 0.045f}, {0.03f, 0.045f}, {0.04f, 0.068f}, {-0.035f, 0.068f}}, 0.016f, 0.003f);
    addTriggerGuard(m, 0.045f, 0.02f, 0.06f, 0.03f, 0.0035f);
    return m;
}

MeshData launcherFrontGrip() {
    MeshData m{"gun_launcher_front_grip", {}, {}};
    addLoft(m,
            {{-0.045f, 0.017f, 0.019f},
             {-0.04f, 0.0185f, 0.02f},
             {0.03f, 0.016f, 0.018f},
             {0.045f, 0.014f, 0.016f}},
            kSmall * 2, {});
    addPrism(m, {{-0.02f, 0.03f}, {0.02f, 0.03f}, {0.02f, 0.045f}, {-0.02f, 0.045f}}, 0.014f, 0.003f);
    return m;
}

MeshData launcherSight() {
    MeshData m{"gun_launcher_sight", {}, {}};
    // A boxy optic on the tube's left: housing, a hooded lens at the front, eyecup at the back.
    addPrism(m, {{-0.03f, -0.012f}, {0.03f, -0.012f}, {0.032f, 0.018f}, {-0.03f, 0.02f}}, 0.013f, 0.003f);
    addLoft(
        m,
        {{0.03f, 0.011f, 0.011f}, {0.04f, 0.012f, 0.012f}, {0.04f, 0.012f, 0.012f}, {0.04f, 0.008f, 0.008f}},
        kRound, translate({0, 0.004f, 0}) * kAlongZ);
    addLoft(m, {{-0.04f, 0.011f, 0.011f}, {-0.03f, 0.01f, 0.01f}}, kRound,
            translate({0, 0.004f, 0}) * kAlongZ);
    // The arm over to the tube.
    addPrism(m, {{-0.015f, -0.03f}, {0.015f, -0.03f}, {0.012f, -0.012f}, {-0.012f, -0.012f}}, 0.008f, 0.002f,
             translate({0.006f, 0, 0}));
    return m;
}

MeshData launcherRocket() {
    MeshData m{"gun_launcher_rocket", {}, {}};
    // The warhead sticking out of the muzzle: ogive nose, body, the tail hidden in the tube.
    addLoft(m,
            {{-0.1f, 0.028f, 0.028f},
             {-0.06f, 0.043f, 0.043f},
             {0.02f, 0.045f, 0.045f},
             {0.055f, 0.036f, 0.036f},
             {0.08f, 0.022f, 0.022f},
             {0.095f, 0.009f, 0.009f},
             {0.1f, 0.0f, 0.0f}},
            kRound, kAlongZ);
    return m;
}

} // namespace

void addGunMeshes(std::vector<MeshData>& out) {
    out.push_back(pistolSlide());
    out.push_back(pistolFrame());
    out.push_back(pistolGrip());
    out.push_back(pistolBarrel());
    out.push_back(pistolMagazine());
    out.push_back(pistolTriggerGuard());
    out.push_back(sightPost("gun_pistol_front_sight", 0.0075f, 0.003f, 0.004f));
    out.push_back(sightPost("gun_pistol_rear_sight", 0.0075f, 0.004f, 0.005f));
    out.push_back(rifleReceiver());
    out.push_back(rifleBarrel());
    out.push_back(curvedMagazine("gun_rifle_mag", 0.07f, 0.03f, 0.019f, 0.03f));
    out.push_back(rifleStock());
    out.push_back(rifleGrip());
    out.push_back(rifleSightBase());
    out.push_back(rifleSightEar());
    out.push_back(rifleFrontSight());
    out.push_back(rifleGrenadeTube());
    out.push_back(shotgunReceiver());
    out.push_back(shotgunBarrel());
    out.push_back(shotgunPump());
    out.push_back(shotgunStock());
    out.push_back(shotgunMagazineTube());
    out.push_back(shotgunBead());
    out.push_back(shotgunRearSight());
    out.push_back(sniperReceiver());
    out.push_back(sniperBarrel());
    out.push_back(sniperScope());
    out.push_back(sniperStock());
    out.push_back(sniperMagazine());
    out.push_back(launcherTube());
    out.push_back(launcherFlare());
    out.push_back(launcherGrip());
    out.push_back(launcherFrontGrip());
    out.push_back(launcherSight());
    out.push_back(launcherRocket());
}

} // namespace nf::gen
