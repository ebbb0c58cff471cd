#include "engine/render/Mesh.h"
#include "engine/scene/AssetCache.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace nf {
namespace {

struct PrimitiveCase {
    PrimitiveType type;
    Vec3 min, max;
    bool convex; // every triangle faces away from the centre
};

class Primitives : public ::testing::TestWithParam<PrimitiveCase> {};

TEST_P(Primitives, SizeWindingAndNormals) {
    const auto& c = GetParam();
    auto m = Mesh::Build(c.type);
    ASSERT_FALSE(m->indices.empty());
    ASSERT_EQ(m->indices.size() % 3, 0u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(m->boundsMin[i], c.min[i], 1e-4) << m->name << " axis " << i;
        EXPECT_NEAR(m->boundsMax[i], c.max[i], 1e-4) << m->name << " axis " << i;
    }
    // The mean of the corners lies strictly inside every convex primitive (the ramp's box
    // centre would sit on its slope).
    Vec3 centre{0};
    for (const Vertex& v : m->vertices)
        centre += v.position / float(m->vertices.size());
    int inward = 0, badNormal = 0;
    for (size_t i = 0; i < m->indices.size(); i += 3) {
        const Vertex &a = m->vertices[m->indices[i]], &b = m->vertices[m->indices[i + 1]],
                     &v = m->vertices[m->indices[i + 2]];
        const Vec3 n = glm::cross(b.position - a.position, v.position - a.position);
        ASSERT_LT(m->indices[i + 2], m->vertices.size());
        if (glm::length(n) < 1e-9f) continue;
        // Winding and stored normal agree, and (for closed convex shapes) point outward.
        if (glm::dot(n, a.normal + b.normal + v.normal) <= 0) ++badNormal;
        const Vec3 mid = (a.position + b.position + v.position) / 3.0f;
        if (c.convex && glm::dot(n, mid - centre) <= 0) ++inward;
    }
    EXPECT_EQ(inward, 0) << m->name;
    EXPECT_EQ(badNormal, 0) << m->name;
    for (const Vertex& v : m->vertices)
        EXPECT_NEAR(glm::length(v.normal), 1, 1e-3) << m->name;
}

INSTANTIATE_TEST_SUITE_P(
    All, Primitives,
    ::testing::Values(PrimitiveCase{PrimitiveType::Box, Vec3(-0.5f), Vec3(0.5f), true},
                      PrimitiveCase{PrimitiveType::Sphere, Vec3(-0.5f), Vec3(0.5f), true},
                      PrimitiveCase{PrimitiveType::Capsule, {-0.5f, -1, -0.5f}, {0.5f, 1, 0.5f}, true},
                      PrimitiveCase{PrimitiveType::Cylinder, {-0.5f, -1, -0.5f}, {0.5f, 1, 0.5f}, true},
                      PrimitiveCase{PrimitiveType::Ramp, Vec3(-0.5f), Vec3(0.5f), true},
                      PrimitiveCase{PrimitiveType::Plane, {-5, 0, -5}, {5, 0, 5}, false},
                      PrimitiveCase{PrimitiveType::Quad, {-0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}, false}));

TEST(PrimitiveFacing, PlaneUpQuadTowardMinusZRampClimbsAlongZ) {
    EXPECT_EQ(Mesh::Build(PrimitiveType::Plane)->vertices[0].normal, Vec3(0, 1, 0));
    EXPECT_EQ(Mesh::Build(PrimitiveType::Quad)->vertices[0].normal, Vec3(0, 0, -1));
    // The ramp's top edge is at +z: no vertex is high at -z.
    auto ramp = Mesh::Build(PrimitiveType::Ramp);
    for (const Vertex& v : ramp->vertices)
        if (v.position.z < 0) {
            EXPECT_LT(v.position.y, 0);
        }
    EXPECT_EQ(Mesh::Primitive(PrimitiveType::Box), Mesh::Primitive(PrimitiveType::Box));
}

TEST(ObjMeshes, LoadMirroredIntoEngineSpaceAndRejectBadFiles) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / ("nf_render_obj_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    // One triangle facing +z in the file's right-handed space.
    std::ofstream(dir / "tri.obj") << "v 0 0 1\nv 1 0 1\nv 0 1 1\nf 1 2 3\n";
    std::ofstream(dir / "bad.obj") << "v 0 0 0\nf 1 2 7\n";
    std::string error;
    auto m = Mesh::LoadObj(dir / "tri.obj", error);
    ASSERT_TRUE(m) << error;
    ASSERT_EQ(m->indices.size(), 3u);
    EXPECT_EQ(m->boundsMin.z, -1);
    // Facing -z in engine space now; winding and normal agree.
    const Vec3 n = glm::cross(m->vertices[m->indices[1]].position - m->vertices[m->indices[0]].position,
                              m->vertices[m->indices[2]].position - m->vertices[m->indices[0]].position);
    EXPECT_LT(n.z, 0);
    EXPECT_NEAR(m->vertices[0].normal.z, -1, 1e-5);

    EXPECT_FALSE(Mesh::LoadObj(dir / "bad.obj", error));
    EXPECT_NE(error.find("bad.obj"), std::string::npos) << error;
    EXPECT_FALSE(Mesh::LoadObj(dir / "missing.obj", error));
    EXPECT_NE(error.find("missing.obj"), std::string::npos) << error;
    fs::remove_all(dir);
}

// A material library is a file reference like any other: inside the content folder and a regular
// file, or the mesh is refused naming it. The reader never opens it on its own.
TEST(ObjMeshes, MaterialLibrariesFollowTheContentPathRule) {
    namespace fs = std::filesystem;
    const fs::path root = fs::temp_directory_path() / ("nf_render_mtl_" + std::to_string(::getpid()));
    fs::create_directories(root / "content" / "meshes" / "sub");
    SetContentRoot(root / "content");
    std::ofstream(root / "content" / "meshes" / "ok.mtl") << "newmtl Wood\nKd 1 0 0\n";
    std::ofstream(root / "outside.mtl") << "newmtl Secret\n";
    const std::string tri = "v 0 0 1\nv 1 0 1\nv 0 1 1\nf 1 2 3\n";
    struct Case {
        const char* lib;
        bool loads;
    };
    for (const Case& c :
         {Case{"ok.mtl", true}, Case{"../meshes/ok.mtl", true}, Case{"missing.mtl", true},
          Case{"../../../outside.mtl", false}, Case{"../../outside.mtl", true}, Case{"/dev/zero", false},
          Case{"../../../../etc/passwd", false}, Case{"../sub", false}}) {
        const fs::path obj = root / "content" / "meshes" / "sub" / "m.obj";
        std::ofstream(obj) << "mtllib " << c.lib << "\n" << tri;
        // From the mesh's own folder: "../../outside.mtl" is content/outside.mtl (absent), "../sub" a folder.
        std::string error;
        auto m = Mesh::LoadObj(obj, error);
        EXPECT_EQ(m != nullptr, c.loads) << c.lib << ": " << error;
        if (!c.loads) {
            EXPECT_NE(error.find(std::string("mtllib \"") + c.lib + "\""), std::string::npos) << error;
        }
    }
    std::string error;
    EXPECT_FALSE(Mesh::LoadObj("/dev/zero", error));
    EXPECT_NE(error.find("not a regular file"), std::string::npos) << error;
    SetContentRoot("content");
    fs::remove_all(root);
}

} // namespace
} // namespace nf
