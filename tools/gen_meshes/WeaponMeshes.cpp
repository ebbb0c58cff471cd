// The first-person view's hands and forearms and the small weapon parts (muzzle devices). Hands sit
// in the weapon model's frame round the part they hold: "grip" hands round a pistol grip standing
// along y, "support" hands under a fore-end running along z. The wrist of each is listed with the
// templates' forearm objects (docs in tools/README.md).

#include "tools/gen_meshes/MeshGroups.h"

namespace nf::gen {

namespace {

constexpr int kWeaponRound = 12;
constexpr int kWeaponSmall = 6;
constexpr float kFinger = 0.0105f;

// Right hand (side 1) or left (side -1) closed round a grip along y, palm on the hand's own side,
// fingers round the front (+z), thumb over the far side. Wrist at (0.022 side, 0.05, -0.07).
MeshData gripHand(const char* name, float side) {
    MeshData m{name, {}, {}};
    addEllipsoid(m, {side * 0.03f, 0.0f, -0.012f}, {0.02f, 0.058f, 0.044f}, kWeaponRound, 6);    // palm
    addEllipsoid(m, {side * 0.02f, 0.025f, -0.048f}, {0.034f, 0.048f, 0.032f}, kWeaponRound, 6); // heel
    for (int k = 0; k < 4; ++k) {
        const float y = 0.022f - 0.024f * float(k);
        const V3 a{side * 0.036f, y, 0.018f}, b{side * 0.022f, y, 0.048f}, c{side * -0.022f, y, 0.042f};
        addLimb(m, a, b, kFinger, kFinger, kWeaponSmall);
        addLimb(m, b, c, kFinger, 0.009f, kWeaponSmall);
    }
    const V3 t0{side * 0.004f, 0.058f, -0.032f}, t1{side * -0.028f, 0.052f, 0.0f},
        t2{side * -0.03f, 0.046f, 0.034f};
    addLimb(m, t0, t1, 0.0135f, 0.012f, kWeaponSmall);
    addLimb(m, t1, t2, 0.012f, 0.0105f, kWeaponSmall);
    return m;
}

// Left hand under a fore-end along z: palm below, fingers up the right side, thumb up the left.
// Wrist at (-0.02, -0.062, -0.06).
MeshData supportHand(const char* name) {
    MeshData m{name, {}, {}};
    addEllipsoid(m, {-0.004f, -0.05f, -0.004f}, {0.036f, 0.017f, 0.05f}, kWeaponRound, 6);
    addEllipsoid(m, {-0.016f, -0.058f, -0.045f}, {0.032f, 0.022f, 0.03f}, kWeaponRound, 5);
    for (int k = 0; k < 4; ++k) {
        const float z = 0.034f - 0.02f * float(k);
        const V3 a{0.022f, -0.05f, z}, b{0.043f, -0.03f, z}, c{0.042f, 0.002f, z - 0.004f};
        addLimb(m, a, b, kFinger, kFinger, kWeaponSmall);
        addLimb(m, b, c, kFinger, 0.009f, kWeaponSmall);
    }
    const V3 t0{-0.03f, -0.055f, -0.03f}, t1{-0.045f, -0.022f, 0.0f}, t2{-0.04f, 0.006f, 0.03f};
    addLimb(m, t0, t1, 0.0135f, 0.012f, kWeaponSmall);
    addLimb(m, t1, t2, 0.012f, 0.0105f, kWeaponSmall);
    return m;
}

// A forearm from the wrist (origin) back along -z; skin at the wrist, then the sleeve.
MeshData armSkin(const char* name) {
    MeshData m{name, {}, {}};
    const Xf back = rotateX(-90); // +y onto -z
    addLoft(m, {{-0.01f, 0.025f, 0.021f}, {0.04f, 0.029f, 0.025f}, {0.09f, 0.034f, 0.03f}}, kWeaponRound,
            back);
    return m;
}

MeshData armSleeve(const char* name) {
    MeshData m{name, {}, {}};
    const Xf back = rotateX(-90);
    addLoft(m,
            {{0.07f, 0.04f, 0.037f},
             {0.085f, 0.045f, 0.041f},
             {0.11f, 0.044f, 0.04f},
             {0.3f, 0.05f, 0.047f},
             {0.46f, 0.056f, 0.052f}},
            kWeaponRound, back);
    return m;
}

// A slotted muzzle brake along +z from the barrel's end (origin).
MeshData muzzle(const char* name, float r, float len) {
    MeshData m{name, {}, {}};
    const Xf forward = rotateX(90); // +y onto +z
    std::vector<Ring> rings;
    const int ridges = 3;
    for (int i = 0; i <= ridges * 2; ++i) {
        const float y = len * float(i) / float(ridges * 2);
        const float rr = (i % 2 == 1) ? r * 0.78f : r;
        rings.push_back({y, rr, rr});
        if (i < ridges * 2) rings.push_back({y + len / float(ridges * 2) * 0.5f, rr, rr});
    }
    addLoft(m, rings, kWeaponRound, forward);
    return m;
}

// A round front-sight post with protective ears, standing on the barrel.
MeshData frontSight(const char* name) {
    MeshData m{name, {}, {}};
    addBox(m, {0, 0.0f, 0}, {0.012f, 0.004f, 0.012f});
    addBox(m, {0, 0.012f, 0}, {0.0018f, 0.01f, 0.002f});
    for (float s : {-1.f, 1.f})
        addBox(m, {s * 0.009f, 0.011f, 0}, {0.0022f, 0.009f, 0.006f});
    return m;
}

} // namespace

void addWeaponMeshes(std::vector<MeshData>& out) {
    out.push_back(gripHand("fp_hand_grip_r", 1));
    out.push_back(gripHand("fp_hand_grip_l", -1));
    out.push_back(supportHand("fp_hand_support_l"));
    out.push_back(armSkin("fp_forearm"));
    out.push_back(armSleeve("fp_sleeve"));
    out.push_back(muzzle("muzzle_brake", 0.018f, 0.06f));
    out.push_back(muzzle("muzzle_brake_wide", 0.024f, 0.07f));
    out.push_back(frontSight("front_sight"));
}

} // namespace nf::gen
