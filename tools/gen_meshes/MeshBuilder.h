#pragma once
// A small toolkit for smooth low-poly meshes built from fixed numbers: lofts of elliptical rings,
// ellipsoids, limbs between two points, boxes, and OBJ output. Coordinates are the engine's
// (left-handed, +y up, +z forward); triangles wind so that cross(b - a, c - a) points outwards.

#include <cstdint>
#include <string>
#include <vector>

namespace nf::gen {

struct V3 {
    float x = 0, y = 0, z = 0;
};
inline V3 operator+(V3 a, V3 b) {
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}
inline V3 operator-(V3 a, V3 b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
inline V3 operator*(V3 a, float s) {
    return {a.x * s, a.y * s, a.z * s};
}
V3 cross(V3 a, V3 b);
float dot(V3 a, V3 b);
V3 normalized(V3 a);

// A rotation and a translation: p' = r * p + t.
struct Xf {
    float r[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    V3 t{};
    V3 Point(V3 p) const;
    V3 Dir(V3 d) const;
};
Xf translate(V3 t);
Xf rotateX(float degrees); // positive turns +y towards +z (and +z towards -y, as the engine)
Xf rotateY(float degrees); // positive turns +z towards +x
Xf rotateZ(float degrees);
Xf aimY(V3 dir);          // turns +y onto dir
Xf operator*(Xf a, Xf b); // b first, then a

struct MeshVertex {
    V3 p, n;
    float u = 0, v = 0;
};

struct MeshData {
    std::string name; // file stem: written as meshes/<name>.obj
    std::vector<MeshVertex> vertices;
    std::vector<uint32_t> triangles; // three indices each
    size_t TriangleCount() const { return triangles.size() / 3; }
    void Bounds(V3& lo, V3& hi) const;
};

// One cross-section of a loft: an ellipse at height y around (cx, cz).
struct Ring {
    float y, rx, rz, cx = 0, cz = 0;
};

// A smooth tube through rings given bottom to top; open ends get flat caps.
void addLoft(MeshData& m, const std::vector<Ring>& rings, int segments, const Xf& xf = {},
             bool capBottom = true, bool capTop = true);
// An ellipsoid; `from`/`to` in [-1, 1] keep only the band between two heights (a cap or a dome).
void addEllipsoid(MeshData& m, V3 centre, V3 radii, int segments, int rings, const Xf& xf = {},
                  float from = -1, float to = 1);
// A rounded limb from a to b, radius ra at a and rb at b, closed with domes.
void addLimb(MeshData& m, V3 a, V3 b, float ra, float rb, int segments, const Xf& xf = {});
// A box with flat faces.
void addBox(MeshData& m, V3 centre, V3 half, const Xf& xf = {});
// A cylinder along y between y0 and y1.
void addCylinder(MeshData& m, V3 base, float y0, float y1, float r, int segments, const Xf& xf = {});

// A flat-sided block: a convex side outline (z, y) pushed out to x = ±halfWidth, its edges cut at
// 45 degrees by `bevel` so light catches them. The outline may wind either way.
struct P2 {
    float z, y;
};
void addPrism(MeshData& m, const std::vector<P2>& outline, float halfWidth, float bevel, const Xf& xf = {});

// OBJ text (right-handed, as the format expects; the engine's reader mirrors z back).
std::string objText(const MeshData& m);

std::vector<MeshData> generateMeshes();

} // namespace nf::gen
