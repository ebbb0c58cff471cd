// The mesh toolkit's bevelled blocks face outwards, and the generated gun sights keep inside the
// boxes they replaced, so the aimed view's line of sight stays as open as before.

#include "tools/gen_meshes/MeshBuilder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace nf::gen {
namespace {

struct PrismCase {
    const char* name;
    std::vector<P2> outline;
    float halfWidth, bevel;
};

class Prism : public ::testing::TestWithParam<PrismCase> {};

// Every triangle winds outwards (its cross product points away from the block's centre, as the
// renderer culls the other side) and agrees with its vertices' normals; the sides reach ±halfWidth.
TEST_P(Prism, FacesWindOutwardsAndTheNormalsAgree) {
    const PrismCase& c = GetParam();
    MeshData m{"prism", {}, {}};
    addPrism(m, c.outline, c.halfWidth, c.bevel);
    ASSERT_GT(m.TriangleCount(), 0u);
    V3 centre{};
    for (const P2& p : c.outline)
        centre = centre + V3{0, p.y, p.z};
    centre = centre * (1.0f / float(c.outline.size()));
    for (size_t t = 0; t < m.TriangleCount(); ++t) {
        const MeshVertex& a = m.vertices[m.triangles[3 * t]];
        const MeshVertex& b = m.vertices[m.triangles[3 * t + 1]];
        const MeshVertex& d = m.vertices[m.triangles[3 * t + 2]];
        const V3 n = cross(b.p - a.p, d.p - a.p);
        if (dot(n, n) < 1e-16f) continue; // a fan's sliver
        const V3 mid = (a.p + b.p + d.p) * (1.0f / 3);
        EXPECT_GT(dot(n, mid - centre), 0) << c.name << " triangle " << t << " faces in";
        for (const MeshVertex* v : {&a, &b, &d})
            EXPECT_GT(dot(n, v->n), 0) << c.name << " triangle " << t << " against its normals";
    }
    V3 lo, hi;
    m.Bounds(lo, hi);
    EXPECT_NEAR(lo.x, -c.halfWidth, 1e-6f);
    EXPECT_NEAR(hi.x, c.halfWidth, 1e-6f);
}

INSTANTIATE_TEST_SUITE_P(
    Outlines, Prism,
    ::testing::Values(
        PrismCase{"square", {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}}, 0.5f, 0.1f},
        PrismCase{"square_clockwise", {{-1, -1}, {-1, 1}, {1, 1}, {1, -1}}, 0.5f, 0.1f},
        PrismCase{"sharp", {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}}, 0.5f, 0},
        PrismCase{"slide",
                  {{-0.11f, -0.025f},
                   {0.11f, -0.025f},
                   {0.11f, 0.012f},
                   {0.094f, 0.025f},
                   {-0.104f, 0.025f},
                   {-0.11f, 0.017f}},
                  0.023f,
                  0.004f},
        PrismCase{"thin_wedge", {{-0.02f, -0.013f}, {0.02f, -0.013f}, {0.01f, 0.013f}}, 0.004f, 0.0015f}),
    [](const auto& p) { return std::string(p.param.name); });

struct Sight {
    const char* mesh;
    V3 half; // of the box it replaced, about the same centre
};

TEST(GunSights, KeepInsideTheBoxesTheyReplaced) {
    const std::vector<Sight> sights = {
        {"gun_pistol_front_sight", {0.003f, 0.0075f, 0.004f}},
        {"gun_pistol_rear_sight", {0.004f, 0.0075f, 0.005f}},
        {"gun_rifle_sight_ear", {0.004f, 0.013f, 0.02f}},
        {"gun_rifle_sight_base", {0.013f, 0.006f, 0.025f}},
        {"gun_shotgun_rear_sight", {0.015f, 0.004f, 0.01f}},
        {"gun_launcher_sight", {0.015f, 0.03f, 0.04f}},
    };
    const std::vector<MeshData> all = generateMeshes();
    auto find = [&](const std::string& name) -> const MeshData* {
        for (const MeshData& m : all)
            if (m.name == name) return &m;
        return nullptr;
    };
    const float slack = 1e-4f;
    for (const Sight& s : sights) {
        const MeshData* m = find(s.mesh);
        ASSERT_NE(m, nullptr) << s.mesh;
        V3 lo, hi;
        m->Bounds(lo, hi);
        EXPECT_LE(hi.x, s.half.x + slack) << s.mesh;
        EXPECT_GE(lo.x, -s.half.x - slack) << s.mesh;
        EXPECT_LE(hi.y, s.half.y + slack) << s.mesh;
        EXPECT_GE(lo.y, -s.half.y - slack) << s.mesh;
        EXPECT_LE(hi.z, s.half.z + slack) << s.mesh;
        EXPECT_GE(lo.z, -s.half.z - slack) << s.mesh;
    }
    // The rifle's front sight: its tower and ears sit below the post, which alone rises to the
    // old post's top, as thin as it was.
    const MeshData* front = find("gun_rifle_front_sight");
    ASSERT_NE(front, nullptr);
    for (const MeshVertex& v : front->vertices) {
        EXPECT_LE(v.p.y, 0.01f + slack);
        if (v.p.y > 0.0045f) {
            EXPECT_LE(std::fabs(v.p.x), 0.002f + slack) << "an ear reaches the line of sight";
        }
    }
}

} // namespace
} // namespace nf::gen
