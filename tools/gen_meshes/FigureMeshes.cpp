// Zombies and soldiers: one mesh per coloured part, each in the frame of the object that carries it
// in the templates (units: metres). The torso hangs from the hip joint ("Body"), arms from the
// shoulder pivots, legs from the hip pivots, so the existing clips move them as before.

#include "tools/gen_meshes/MeshGroups.h"

namespace nf::gen {

namespace {

constexpr int kFigureRound = 14; // segments round a body part
constexpr int kFigureSmall = 6;  // segments round fingers and other small parts

MeshData torso(const char* name, float chest) {
    MeshData m{name, {}, {}};
    // Waist to neck, relative to the "Torso" object 0.3 above the hip joint.
    addLoft(m,
            {{-0.36f, 0.175f, 0.115f},
             {-0.24f, 0.18f, 0.12f},
             {-0.08f, 0.195f, 0.125f * chest, 0, 0.008f},
             {0.1f, 0.22f, 0.135f * chest, 0, 0.015f},
             {0.24f, 0.235f, 0.13f, 0, 0.008f},
             {0.33f, 0.22f, 0.11f},
             {0.39f, 0.15f, 0.085f},
             {0.42f, 0.07f, 0.06f}},
            kFigureRound);
    return m;
}

MeshData hips(const char* name) {
    MeshData m{name, {}, {}};
    addLoft(m,
            {{-0.1f, 0.0f, 0.0f},
             {-0.09f, 0.12f, 0.08f},
             {-0.04f, 0.185f, 0.12f},
             {0.04f, 0.19f, 0.125f},
             {0.11f, 0.178f, 0.118f}},
            kFigureRound);
    return m;
}

// Skull, brow, cheekbones, nose, ears and neck; the jaw is its own part so it can hang open.
MeshData head(const char* name, bool gaunt) {
    MeshData m{name, {}, {}};
    addEllipsoid(m, {0, 0.035f, -0.01f}, {0.095f, 0.125f, 0.11f}, kFigureRound, 10);
    addEllipsoid(m, {0, -0.035f, 0.03f}, {gaunt ? 0.068f : 0.075f, 0.06f, 0.07f}, kFigureRound, 6); // cheeks
    addEllipsoid(m, {0, 0.05f, 0.078f}, {0.082f, 0.02f, 0.03f}, kFigureRound, 4);                   // brow
    addEllipsoid(m, {0, 0.005f, 0.1f}, {0.017f, 0.032f, 0.024f}, kFigureSmall, 5);                  // nose
    for (float s : {-1.f, 1.f})
        addEllipsoid(m, {s * 0.094f, 0.015f, -0.01f}, {0.014f, 0.03f, 0.022f}, kFigureSmall, 4); // ears
    addLoft(m, {{-0.24f, 0.056f, 0.052f, 0, -0.02f}, {-0.06f, 0.05f, 0.048f, 0, -0.02f}},
            kFigureRound); // neck
    return m;
}

// The lower jaw, hinged at the "Jaw" object just in front of the ears.
MeshData jaw(const char* name) {
    MeshData m{name, {}, {}};
    addEllipsoid(m, {0, -0.055f, 0.055f}, {0.062f, 0.028f, 0.055f}, kFigureRound, 6);
    addEllipsoid(m, {0, -0.05f, 0.095f}, {0.03f, 0.022f, 0.02f}, kFigureSmall, 4); // chin
    return m;
}

MeshData teeth(const char* name) {
    MeshData m{name, {}, {}};
    for (int i = 0; i < 6; ++i) {
        const float x = -0.025f + 0.01f * float(i);
        addBox(m, {x, -0.038f, 0.094f - 0.004f * (x < 0 ? -x : x) * 10}, {0.0042f, 0.008f, 0.004f});
    }
    return m;
}

MeshData hair(const char* name) {
    MeshData m{name, {}, {}};
    addEllipsoid(m, {0, 0.04f, -0.016f}, {0.101f, 0.128f, 0.116f}, kFigureRound, 6, {}, 0.25f, 1);
    return m;
}

MeshData helmet(const char* name) {
    MeshData m{name, {}, {}};
    addEllipsoid(m, {0, 0.05f, -0.01f}, {0.122f, 0.125f, 0.135f}, kFigureRound, 6, {}, 0.1f, 1);
    addLoft(m, {{0.055f, 0.128f, 0.142f, 0, -0.005f}, {0.075f, 0.128f, 0.142f, 0, -0.005f}},
            kFigureRound); // rim
    return m;
}

MeshData upperArm(const char* name) {
    MeshData m{name, {}, {}};
    addEllipsoid(m, {0, -0.02f, 0}, {0.078f, 0.085f, 0.075f}, kFigureRound, 6); // shoulder
    addLoft(m, {{-0.31f, 0.058f, 0.058f}, {-0.2f, 0.06f, 0.062f}, {-0.05f, 0.07f, 0.07f}}, kFigureRound);
    return m;
}

MeshData forearm(const char* name) {
    MeshData m{name, {}, {}};
    addLoft(
        m,
        {{-0.61f, 0.034f, 0.03f}, {-0.52f, 0.042f, 0.036f}, {-0.38f, 0.05f, 0.047f}, {-0.28f, 0.052f, 0.05f}},
        kFigureRound);
    addEllipsoid(m, {0, -0.3f, 0}, {0.052f, 0.04f, 0.05f}, kFigureRound, 4); // elbow
    return m;
}

// A hand at the "Hand" object, the wrist 0.12 above it; side -1 is the left hand. The palm faces
// -z, so a hand on an arm raised forward has its palm down. `curl` bends the fingers into the palm.
MeshData hand(const char* name, float side, float curl) {
    MeshData m{name, {}, {}};
    addEllipsoid(m, {0, 0.06f, 0}, {0.043f, 0.055f, 0.019f}, kFigureRound, 6); // palm
    for (int f = 0; f < 4; ++f) {
        const float x = side * (-0.03f + 0.02f * float(f));
        const float len = f == 1 || f == 2 ? 0.085f : 0.07f;
        const V3 knuckle{x, 0.01f, 0};
        const V3 mid{x, 0.01f - len * 0.5f, -len * 0.5f * curl};
        const V3 tip{x, 0.01f - len * (1 - 0.6f * curl), -len * (0.3f + 0.7f * curl)};
        addLimb(m, knuckle, mid, 0.0105f, 0.0095f, kFigureSmall);
        addLimb(m, mid, tip, 0.0095f, 0.008f, kFigureSmall);
    }
    addLimb(m, {side * -0.035f, 0.08f, -0.01f}, {side * -0.06f, 0.03f, -0.035f}, 0.012f, 0.01f,
            kFigureSmall); // thumb
    return m;
}

MeshData leg(const char* name) {
    MeshData m{name, {}, {}};
    // Hip joint to ankle (0.86 below it): thigh, knee, calf.
    addLoft(m,
            {{-0.86f, 0.048f, 0.052f},
             {-0.8f, 0.046f, 0.05f},
             {-0.66f, 0.058f, 0.064f, 0, -0.01f},
             {-0.52f, 0.062f, 0.068f},
             {-0.44f, 0.066f, 0.07f, 0, 0.008f},
             {-0.26f, 0.085f, 0.09f},
             {-0.06f, 0.1f, 0.105f},
             {0.06f, 0.095f, 0.1f}},
            kFigureRound);
    return m;
}

MeshData shoe(const char* name, float top) {
    MeshData m{name, {}, {}};
    // Along z from heel to toe, then stood on the ground 0.9 below the hip joint.
    const Xf onGround = translate({0, -0.855f, 0}) * rotateX(90);
    addLoft(m,
            {{-0.07f, 0.0f, 0.0f},
             {-0.06f, 0.05f, 0.045f},
             {0.02f, 0.056f, 0.05f},
             {0.12f, 0.058f, 0.042f, 0, -0.006f},
             {0.18f, 0.045f, 0.03f, 0, -0.01f},
             {0.2f, 0.0f, 0.0f, 0, -0.01f}},
            kFigureRound, onGround);
    addLoft(m, {{-0.855f, 0.05f, 0.055f}, {-0.855f + top, 0.05f, 0.055f}}, kFigureRound); // ankle
    return m;
}

MeshData vest(const char* name) {
    MeshData m{name, {}, {}};
    addLoft(m,
            {{-0.2f, 0.205f, 0.15f, 0, 0.012f},
             {0.0f, 0.225f, 0.16f, 0, 0.02f},
             {0.2f, 0.24f, 0.148f, 0, 0.012f},
             {0.28f, 0.2f, 0.12f}},
            kFigureRound);
    for (float x : {-0.13f, -0.045f, 0.045f, 0.13f}) // magazine pouches
        addBox(m, {x, -0.08f, 0.175f}, {0.035f, 0.055f, 0.022f});
    addBox(m, {0.1f, 0.12f, 0.17f}, {0.045f, 0.03f, 0.02f}); // radio pouch
    return m;
}

MeshData belt(const char* name) {
    MeshData m{name, {}, {}};
    addLoft(m, {{-0.035f, 0.192f, 0.127f}, {0.035f, 0.19f, 0.126f}}, kFigureRound, {}, false, false);
    addBox(m, {0, 0, 0.128f}, {0.03f, 0.028f, 0.008f}); // buckle
    return m;
}

MeshData eye(const char* name) {
    MeshData m{name, {}, {}};
    addEllipsoid(m, {0, 0, 0}, {0.016f, 0.012f, 0.01f}, kFigureSmall, 5);
    return m;
}

} // namespace

void addFigureMeshes(std::vector<MeshData>& out) {
    out.push_back(torso("figure_torso", 1.0f));
    out.push_back(torso("figure_torso_broad", 1.1f));
    out.push_back(hips("figure_hips"));
    out.push_back(head("figure_head", false));
    out.push_back(head("zombie_head", true));
    out.push_back(jaw("figure_jaw"));
    out.push_back(teeth("zombie_teeth"));
    out.push_back(hair("figure_hair"));
    out.push_back(helmet("soldier_helmet"));
    out.push_back(eye("figure_eye"));
    out.push_back(upperArm("figure_upper_arm"));
    out.push_back(forearm("figure_forearm"));
    out.push_back(hand("zombie_hand_l", -1, 0.35f));
    out.push_back(hand("zombie_hand_r", 1, 0.35f));
    out.push_back(hand("figure_fist_l", -1, 1.0f));
    out.push_back(hand("figure_fist_r", 1, 1.0f));
    out.push_back(leg("figure_leg"));
    out.push_back(shoe("figure_shoe", 0.05f));
    out.push_back(shoe("soldier_boot", 0.16f));
    out.push_back(vest("soldier_vest"));
    out.push_back(belt("soldier_belt"));
}

} // namespace nf::gen
