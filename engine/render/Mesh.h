#pragma once
// Triangle meshes: the built-in primitives and meshes read from OBJ files. Triangles wind
// so that cross(b - a, c - a) points out of the surface in engine (left-handed) space.

#include "engine/core/math.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace nf {

// Primitive sizes: box, sphere (diameter), quad: 1 unit; capsule and cylinder: 2 high,
// 1 wide; plane: 10 x 10 facing up; ramp: the unit box cut from its bottom -z edge to its
// top +z edge, so it climbs along +z. Quads face -z (seen by a camera looking along +z).
enum class PrimitiveType : int32_t { Box, Sphere, Capsule, Cylinder, Plane, Quad, Ramp, None };

struct Vertex {
    Vec3 position;
    Vec3 normal;
    Vec2 uv;
};

class Mesh {
public:
    Mesh() = default;
    ~Mesh();
    Mesh(const Mesh&) = delete;
    Mesh& operator=(const Mesh&) = delete;

    std::string name;
    std::vector<Vertex> vertices;
    std::vector<uint32_t> indices;
    Vec3 boundsMin{0};
    Vec3 boundsMax{0};

    void RecalculateBounds();
    void MarkChanged() { ++version_; }
    uint64_t version() const { return version_; }

    // One shared instance per primitive type.
    static std::shared_ptr<Mesh> Primitive(PrimitiveType type);
    static std::shared_ptr<Mesh> Build(PrimitiveType type);
    static std::shared_ptr<Mesh> LoadObj(const std::filesystem::path& file, std::string& error);

    // Renderer-owned GL names: vertex array, vertex buffer, index buffer.
    uint32_t gpu[3] = {0, 0, 0};
    uint64_t gpuVersion = 0;

private:
    uint64_t version_ = 1;
};

} // namespace nf
