// Props that give the missions a place: drums, fences, street lamps, sandbag walls, a wrecked car,
// broken brick walls. Each stands on its origin (y = 0 is the ground).

#include "tools/gen_meshes/MeshGroups.h"

#include <cmath>

namespace nf::gen {

namespace {

constexpr int kPropRound = 16;

// A 200-litre drum, 0.9 high, with rolled rims and two ribs.
MeshData drum(const char* name) {
    MeshData m{name, {}, {}};
    std::vector<Ring> rings;
    const float r = 0.29f;
    for (float y :
         {0.0f, 0.02f, 0.03f, 0.3f, 0.31f, 0.33f, 0.34f, 0.56f, 0.57f, 0.59f, 0.6f, 0.87f, 0.88f, 0.9f}) {
        const bool rib = (y > 0.305f && y < 0.345f) || (y > 0.565f && y < 0.605f) || y < 0.025f || y > 0.875f;
        rings.push_back({y, rib ? r + 0.012f : r, rib ? r + 0.012f : r});
    }
    addLoft(m, rings, kPropRound);
    return m;
}

// A plank fence section 3 long along x: two posts, two rails, pickets with pointed tops.
MeshData fence(const char* name) {
    MeshData m{name, {}, {}};
    for (float x : {-1.45f, 1.45f})
        addBox(m, {x, 0.65f, 0}, {0.06f, 0.65f, 0.06f});
    for (float y : {0.35f, 0.95f})
        addBox(m, {0, y, -0.07f}, {1.5f, 0.05f, 0.025f});
    for (int i = 0; i < 13; ++i) {
        const float x = -1.32f + 0.22f * float(i);
        const float h = 1.1f + 0.06f * float((i * 7) % 3); // uneven, weathered
        if (i == 5) continue;                              // one picket kicked out
        addBox(m, {x, h / 2 + 0.05f, -0.11f}, {0.08f, h / 2, 0.015f});
    }
    return m;
}

MeshData lampPost(const char* name) {
    MeshData m{name, {}, {}};
    addLoft(m, {{0, 0.14f, 0.14f}, {0.3f, 0.12f, 0.12f}, {0.35f, 0.07f, 0.07f}, {4.4f, 0.055f, 0.055f}}, 10);
    addLimb(m, {0, 4.3f, 0}, {0, 4.55f, 0.45f}, 0.045f, 0.04f, 8);                   // curved arm, first bend
    addLimb(m, {0, 4.55f, 0.45f}, {0, 4.5f, 1.0f}, 0.04f, 0.04f, 8);                 // reaching out
    addEllipsoid(m, {0, 4.46f, 1.05f}, {0.2f, 0.08f, 0.28f}, 12, 5, {}, 0.0f, 1.0f); // shade
    return m;
}

MeshData lampGlass(const char* name) {
    MeshData m{name, {}, {}};
    addEllipsoid(m, {0, 4.44f, 1.05f}, {0.14f, 0.06f, 0.2f}, 12, 5, {}, -1.0f, 0.2f);
    return m;
}

// Sandbags in two and a half rows along x, 2.2 long.
MeshData sandbags(const char* name) {
    MeshData m{name, {}, {}};
    const V3 bag{0.27f, 0.11f, 0.2f};
    for (int row = 0; row < 3; ++row) {
        const int count = row == 2 ? 3 : 4;
        const float offset = row == 1 ? 0.27f : 0.0f;
        for (int i = 0; i < count; ++i) {
            const float x = -0.81f + offset + 0.54f * float(i) + (row == 2 ? 0.27f : 0.0f);
            const float turn = float((i * 5 + row * 3) % 7) - 3.0f; // not laid by a machine
            addEllipsoid(m, {0, 0, 0}, bag, 12, 6,
                         translate({x, 0.1f + 0.19f * float(row), 0}) * rotateY(turn * 2));
            if (row < 2)
                addEllipsoid(m, {0, 0, 0}, bag, 12, 6,
                             translate({x + 0.1f, 0.1f + 0.19f * float(row), 0.36f}) * rotateY(-turn * 2));
        }
    }
    return m;
}

// A burnt-out saloon car along z, 4.2 long, sitting on its rims.
MeshData carBody(const char* name) {
    MeshData m{name, {}, {}};
    const Xf alongZ = translate({0, 0, -2.1f}) * rotateX(90);
    // Lower body from the rear bumper to the front.
    addLoft(m,
            {{0.0f, 0.86f, 0.34f, 0, -0.62f},
             {0.12f, 0.9f, 0.4f, 0, -0.58f},
             {1.0f, 0.92f, 0.42f, 0, -0.6f},
             {3.2f, 0.92f, 0.42f, 0, -0.6f},
             {4.05f, 0.88f, 0.36f, 0, -0.55f},
             {4.2f, 0.8f, 0.26f, 0, -0.5f}},
            kPropRound, alongZ);
    // Roof pillars and roof.
    for (float x : {-0.75f, 0.75f})
        for (float z : {-0.8f, 0.75f})
            addLimb(m, {x, 0.95f, z - 0.15f * (z > 0 ? -1.f : 1.f)}, {x * 0.88f, 1.35f, z}, 0.05f, 0.04f, 6);
    addBox(m, {0, 1.38f, -0.02f}, {0.72f, 0.04f, 0.85f});
    return m;
}

MeshData carWheels(const char* name) {
    MeshData m{name, {}, {}};
    for (float x : {-0.82f, 0.82f})
        for (float z : {-1.3f, 1.35f}) {
            const Xf axle = translate({x, 0.32f, z}) * rotateZ(90);
            addLoft(
                m, {{-0.11f, 0.3f, 0.3f}, {-0.08f, 0.33f, 0.33f}, {0.08f, 0.33f, 0.33f}, {0.11f, 0.3f, 0.3f}},
                12, axle);
        }
    return m;
}

// Broken brick wall 4 long along x, 0.3 thick: courses of blocks, the top knocked away unevenly.
MeshData brokenWall(const char* name) {
    MeshData m{name, {}, {}};
    const float course = 0.25f;
    for (int c = 0; c < 10; ++c) {
        const float y = course * float(c);
        // The wall's height along x: a broken line, lower in the middle where it was hit.
        for (int b = 0; b < 8; ++b) {
            const float x0 = -2.0f + 0.5f * float(b) + (c % 2 ? 0.25f : 0.0f);
            const float x1 = std::fmin(x0 + 0.5f, 2.0f);
            const float mid = (x0 + x1) / 2;
            const float top = 2.45f - 1.6f * std::exp(-mid * mid * 1.5f) + 0.3f * std::sin(mid * 5.0f);
            if (y + course > top || x1 - x0 < 0.05f) continue;
            addBox(m, {mid, y + course / 2, 0}, {(x1 - x0) / 2 - 0.004f, course / 2 - 0.004f, 0.15f});
        }
    }
    // Rubble at the foot of the gap.
    for (int i = 0; i < 7; ++i) {
        const float x = -0.7f + 0.23f * float(i);
        const float z = 0.35f + 0.12f * float((i * 3) % 4);
        addBox(m, {x, 0.07f, z}, {0.12f, 0.07f, 0.08f}, rotateY(float(i * 37 % 90)));
    }
    return m;
}

} // namespace

void addPropMeshes(std::vector<MeshData>& out) {
    out.push_back(drum("prop_drum"));
    out.push_back(fence("prop_fence"));
    out.push_back(lampPost("prop_lamp_post"));
    out.push_back(lampGlass("prop_lamp_glass"));
    out.push_back(sandbags("prop_sandbags"));
    out.push_back(carBody("prop_car_body"));
    out.push_back(carWheels("prop_car_wheels"));
    out.push_back(brokenWall("prop_broken_wall"));
}

} // namespace nf::gen
