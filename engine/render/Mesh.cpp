/*
 * Turns shape formulas or OBJ text into vertex and index lists, then measures their bounding box.
 * Build picks a shape, and the helpers append to the same mesh, so each takes its base index from
 * the current vertex count before adding its own. Tri settles winding for the built-in shapes, so
 * the other helpers need only supply a rough outward direction. Primitive keeps one built mesh per
 * type, while LoadObj makes a new mesh on each call and reports failure through a null pointer and
 * the error text.
 */
#include "engine/render/Mesh.h"

#include "engine/render/Texture.h"

#include "engine/core/JsonText.h"
#include "engine/scene/AssetCache.h"

#include <sstream>
#include <tiny_obj_loader.h>

#include <array>
#include <cmath>
#include <map>

namespace nf {

// Names that are all zero mean nothing is held on the GPU, so such a mesh is destroyed without
// calling the release code.
Mesh::~Mesh() {
    if (gpu[0] || gpu[1] || gpu[2]) detail::ReleaseGpu(1, gpu, 3);
}

// Call this after moving, adding or removing vertices; it does not raise the version number, which
// is MarkChanged's job.
void Mesh::RecalculateBounds() {
    if (vertices.empty()) {
        boundsMin = boundsMax = Vec3(0);
        return;
    }
    // Starting from a real vertex rather than zero keeps the origin out of the box when the mesh
    // lies away from it.
    boundsMin = boundsMax = vertices[0].position;
    for (const Vertex& v : vertices) {
        boundsMin = glm::min(boundsMin, v.position);
        boundsMax = glm::max(boundsMax, v.position);
    }
}

namespace {

// Adds a triangle and flips it if its winding disagrees with the intended outward normal.
void Tri(Mesh& m, uint32_t a, uint32_t b, uint32_t c, Vec3 outward) {
    Vec3 n = glm::cross(m.vertices[b].position - m.vertices[a].position,
                        m.vertices[c].position - m.vertices[a].position);
    // Swapping two corners reverses the cross product. The outward vector needs no unit length,
    // since only the sign of the dot product counts.
    if (glm::dot(n, outward) < 0) std::swap(b, c);
    m.indices.insert(m.indices.end(), {a, b, c});
}

// A flat quad from four corners in order around its edge, with one normal.
void Quad(Mesh& m, Vec3 p0, Vec3 p1, Vec3 p2, Vec3 p3, Vec3 normal, Vec2 uvScale = Vec2(1)) {
    // Quads never share vertices with their neighbours, which keeps edges hard and gives each face
    // its own texture coordinates.
    const uint32_t base = static_cast<uint32_t>(m.vertices.size());
    const Vec2 uv[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    const Vec3 p[4] = {p0, p1, p2, p3};
    for (int i = 0; i < 4; ++i)
        m.vertices.push_back({p[i], normal, uv[i] * uvScale});
    Tri(m, base, base + 1, base + 2, normal);
    Tri(m, base, base + 2, base + 3, normal);
}

void BuildBox(Mesh& m) {
    const float h = 0.5f;
    // For each face: normal, and two in-plane axes u (texture right) and v (texture up).
    struct Face {
        Vec3 n, u, v;
    };
    const Face faces[6] = {{{0, 0, -1}, {1, 0, 0}, {0, 1, 0}}, {{0, 0, 1}, {-1, 0, 0}, {0, 1, 0}},
                           {{1, 0, 0}, {0, 0, 1}, {0, 1, 0}},  {{-1, 0, 0}, {0, 0, -1}, {0, 1, 0}},
                           {{0, 1, 0}, {1, 0, 0}, {0, 0, 1}},  {{0, -1, 0}, {1, 0, 0}, {0, 0, -1}}};
    // The corners run (-u,-v), (+u,-v), (+u,+v), (-u,+v), matching the order of the texture
    // coordinates in Quad. For the first face c is (0, 0, -0.5) and the first corner is (-0.5,
    // -0.5, -0.5).
    for (const Face& f : faces) {
        Vec3 c = f.n * h;
        Quad(m, c - f.u * h - f.v * h, c + f.u * h - f.v * h, c + f.u * h + f.v * h, c - f.u * h + f.v * h,
             f.n);
    }
}

// A surface of revolution about y from a profile of (radius, height) points.
void BuildLathe(Mesh& m, const std::vector<Vec2>& profile, int segments) {
    // The profile needs at least two points, because the texture's v coordinate divides by rows -
    // 1. Each row becomes a ring of vertices, and neighbouring rings are joined by bands of
    // triangles.
    const uint32_t base = static_cast<uint32_t>(m.vertices.size());
    const int rows = static_cast<int>(profile.size());
    for (int r = 0; r < rows; ++r) {
        // Profile normal from neighbouring points.
        Vec2 prev = profile[std::max(0, r - 1)], next = profile[std::min(rows - 1, r + 1)];
        Vec2 tangent = next - prev;
        // Turning the tangent by a quarter gives the normal: a wall going straight up has tangent
        // (0, 1) and normal (1, 0), away from the axis. Two equal neighbours give no tangent, so
        // the normal falls back to pointing straight out.
        Vec2 n2 = glm::length(tangent) > 0 ? glm::normalize(Vec2(tangent.y, -tangent.x)) : Vec2(1, 0);
        if (n2.x < 0 || (n2.x == 0 && profile[r].y * n2.y < 0)) n2 = -n2;
        // The ring has segments + 1 vertices. The last repeats the first position so that u can
        // reach 1 at the seam instead of jumping back to 0 across the final strip.
        for (int s = 0; s <= segments; ++s) {
            float a = 2 * kPi * s / segments;
            Vec3 dir{std::sin(a), 0, std::cos(a)};
            Vec3 pos = dir * profile[r].x + Vec3(0, profile[r].y, 0);
            Vec3 n = Normalized(dir * n2.x + Vec3(0, n2.y, 0));
            m.vertices.push_back({pos, n, Vec2(float(s) / segments, float(r) / (rows - 1))});
        }
    }
    const uint32_t stride = segments + 1;
    for (int r = 0; r + 1 < rows; ++r)
        for (int s = 0; s < segments; ++s) {
            // Corners a and b lie on row r, c and d directly above them on row r + 1. With 24
            // segments the stride is 25, so for base 0, r = 1 and s = 0 they are 25, 26, 50 and
            // 51.
            uint32_t a = base + r * stride + s, b = a + 1, c = a + stride, d = c + 1;
            Vec3 mid = (m.vertices[a].position + m.vertices[d].position) * 0.5f;
            Vec3 out = m.vertices[a].normal + m.vertices[d].normal;
            // Normals that cancel out give Tri no direction to compare with, so use the horizontal
            // direction from the axis to the middle of the patch.
            if (glm::length(out) < 1e-6f) out = Vec3(mid.x, 0, mid.z);
            if (profile[r].x > 1e-6f || profile[r + 1].x > 1e-6f) {
                // A row of zero radius is a single point, and a triangle with two corners on it
                // would have no area. A sphere's end bands therefore get one triangle per segment,
                // the others two. The small tolerance absorbs rounding in the cosine at the poles.
                if (profile[r].x > 1e-6f) Tri(m, a, b, d, out);
                if (profile[r + 1].x > 1e-6f) Tri(m, a, d, c, out);
            }
        }
}

void BuildDisc(Mesh& m, float y, float radius, int segments, Vec3 normal) {
    // The centre comes first, then segments + 1 rim vertices, so the last triangle ends on the
    // repeated rim vertex at centre + segments + 1 and no index has to wrap round.
    const uint32_t centre = static_cast<uint32_t>(m.vertices.size());
    m.vertices.push_back({{0, y, 0}, normal, {0.5f, 0.5f}});
    for (int s = 0; s <= segments; ++s) {
        float a = 2 * kPi * s / segments;
        Vec3 p{std::sin(a) * radius, y, std::cos(a) * radius};
        m.vertices.push_back({p, normal, {0.5f + std::sin(a) * 0.5f, 0.5f + std::cos(a) * 0.5f}});
    }
    for (int s = 0; s < segments; ++s)
        Tri(m, centre, centre + 1 + s, centre + 2 + s, normal);
}

void BuildRamp(Mesh& m) {
    const float h = 0.5f;
    // Bottom, back (+z) wall, slope, and the two triangular sides.
    Quad(m, {-h, -h, -h}, {h, -h, -h}, {h, -h, h}, {-h, -h, h}, {0, -1, 0});
    Quad(m, {-h, -h, h}, {h, -h, h}, {h, h, h}, {-h, h, h}, {0, 0, 1});
    Vec3 slopeN = Normalized(Vec3(0, 1, -1));
    // The slope is sqrt(1 + 1), about 1.414 units long, so v is stretched by that amount to keep
    // the texture at the same scale as on the unit faces.
    Quad(m, {-h, -h, -h}, {h, -h, -h}, {h, h, h}, {-h, h, h}, slopeN, Vec2(1, std::sqrt(2.0f)));
    for (float x : {-h, h}) {
        Vec3 n{x > 0 ? 1.0f : -1.0f, 0, 0};
        uint32_t b = static_cast<uint32_t>(m.vertices.size());
        m.vertices.push_back({{x, -h, -h}, n, {0, 0}});
        m.vertices.push_back({{x, -h, h}, n, {1, 0}});
        m.vertices.push_back({{x, h, h}, n, {1, 1}});
        Tri(m, b, b + 1, b + 2, n);
    }
}

} // namespace

// Returns a fresh mesh on each call, so the caller may edit it without touching the shared one
// from Primitive. The type None yields an empty mesh with zero bounds, not a null pointer.
std::shared_ptr<Mesh> Mesh::Build(PrimitiveType type) {
    auto m = std::make_shared<Mesh>();
    constexpr int kSeg = 24;
    switch (type) {
    case PrimitiveType::Box:
        m->name = "Box";
        BuildBox(*m);
        break;
    case PrimitiveType::Sphere: {
        m->name = "Sphere";
        std::vector<Vec2> profile;
        // Thirteen points from -90 to 90 degrees in steps of 15, bottom pole to top pole, at
        // radius 0.5.
        for (int i = 0; i <= 12; ++i) {
            float a = kPi * i / 12 - kPi / 2;
            profile.push_back({std::cos(a) * 0.5f, std::sin(a) * 0.5f});
        }
        BuildLathe(*m, profile, kSeg);
        break;
    }
    case PrimitiveType::Capsule: {
        m->name = "Capsule";
        std::vector<Vec2> profile;
        // Two quarter circles centred at y = -0.5 and y = 0.5. The lower one ends and the upper
        // one starts at full radius, so the band between those two rows forms the straight wall.
        for (int i = 0; i <= 6; ++i) {
            float a = kPi / 2 * i / 6 - kPi / 2;
            profile.push_back({std::cos(a) * 0.5f, -0.5f + std::sin(a) * 0.5f});
        }
        for (int i = 0; i <= 6; ++i) {
            float a = kPi / 2 * i / 6;
            profile.push_back({std::cos(a) * 0.5f, 0.5f + std::sin(a) * 0.5f});
        }
        BuildLathe(*m, profile, kSeg);
        break;
    }
    case PrimitiveType::Cylinder:
        m->name = "Cylinder";
        // The lathe makes only the side wall. The discs bring their own rim vertices with vertical
        // normals, which keeps the edge sharp.
        BuildLathe(*m, {{0.5f, -1.0f}, {0.5f, 1.0f}}, kSeg);
        BuildDisc(*m, 1.0f, 0.5f, kSeg, {0, 1, 0});
        BuildDisc(*m, -1.0f, 0.5f, kSeg, {0, -1, 0});
        break;
    case PrimitiveType::Plane:
        m->name = "Plane";
        Quad(*m, {-5, 0, -5}, {5, 0, -5}, {5, 0, 5}, {-5, 0, 5}, {0, 1, 0});
        break;
    case PrimitiveType::Quad:
        m->name = "Quad";
        Quad(*m, {-0.5f, -0.5f, 0}, {0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}, {-0.5f, 0.5f, 0}, {0, 0, -1});
        break;
    case PrimitiveType::Ramp:
        m->name = "Ramp";
        BuildRamp(*m);
        break;
    case PrimitiveType::None:
        m->name = "None";
        break;
    }
    m->RecalculateBounds();
    return m;
}

// The cache holds a reference to each mesh, so it outlives its users, and an edit to the returned
// mesh shows on all of them.
std::shared_ptr<Mesh> Mesh::Primitive(PrimitiveType type) {
    static std::map<PrimitiveType, std::shared_ptr<Mesh>> cache;
    auto& slot = cache[type];
    if (!slot) slot = Build(type);
    return slot;
}

std::shared_ptr<Mesh> Mesh::LoadObj(const std::filesystem::path& file, std::string& error) {
    std::string objText, mtlText, why;
    if (!ReadTextFile(file, objText, why)) {
        error = file.string() + ": cannot read OBJ mesh (" + why + ")";
        return nullptr;
    }
    // Material libraries follow the content path rule like every other file reference; the
    // reader is handed their text and never opens a file itself.
    std::istringstream lines(objText);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream words(line);
        std::string word;
        if (!(words >> word) || word != "mtllib") continue;
        // One mtllib line may name several libraries, separated by spaces. A name that fails to
        // resolve stops the load, whereas one that resolves to an absent file is skipped.
        for (std::string name; words >> name;) {
            std::filesystem::path lib;
            if (!ResolveContentReference(file, name, lib, why)) {
                error = file.string() + ": mtllib \"" + name + "\": " + why;
                return nullptr;
            }
            std::error_code ec;
            if (!std::filesystem::exists(lib, ec)) continue; // materials are optional
            std::string text;
            if (!ReadTextFile(lib, text, why)) {
                error = file.string() + ": mtllib \"" + name + "\": " + why;
                return nullptr;
            }
            // The added newline keeps the last line of one library from running into the first
            // line of the next.
            mtlText += text + "\n";
        }
    }
    tinyobj::ObjReaderConfig config;
    // Faces with more than three corners are split by the reader, so the loops below can take
    // indices three at a time.
    config.triangulate = true;
    config.vertex_color = false;
    tinyobj::ObjReader reader;
    if (!reader.ParseFromString(objText, mtlText, config)) {
        error = file.string() + ": cannot read OBJ mesh (" + reader.Error() + ")";
        return nullptr;
    }
    const auto& attrib = reader.GetAttrib();
    auto m = std::make_shared<Mesh>();
    m->name = file.filename().string();
    for (const auto& shape : reader.GetShapes()) {
        const size_t first = m->vertices.size();
        for (const auto& idx : shape.mesh.indices) {
            Vertex v{};
            // The last of the three floats must exist: with 4 vertices there are 12 floats, so
            // index 3 reads up to 11 and passes, while index 4 would need 14 and fails.
            if (idx.vertex_index < 0 || 3 * size_t(idx.vertex_index) + 2 >= attrib.vertices.size()) {
                error = file.string() + ": shape \"" + shape.name + "\": vertex index out of range";
                return nullptr;
            }
            const float* p = &attrib.vertices[3 * idx.vertex_index];
            // OBJ files are right-handed: mirror z into engine space.
            v.position = {p[0], p[1], -p[2]};
            // Normals and texture coordinates are optional. A missing normal stays zero, which
            // marks it for the face normal below.
            if (idx.normal_index >= 0 && 3 * size_t(idx.normal_index) + 2 < attrib.normals.size()) {
                const float* n = &attrib.normals[3 * idx.normal_index];
                v.normal = {n[0], n[1], -n[2]};
            }
            if (idx.texcoord_index >= 0 && 2 * size_t(idx.texcoord_index) + 1 < attrib.texcoords.size())
                v.uv = {attrib.texcoords[2 * idx.texcoord_index],
                        attrib.texcoords[2 * idx.texcoord_index + 1]};
            m->vertices.push_back(v);
        }
        // Mirroring flips winding; swap back and fill in missing normals per face.
        for (size_t i = first; i + 2 < m->vertices.size(); i += 3) {
            // For file corners (0,0,0), (1,0,0), (0,1,0) the normal is +z, so after mirroring it
            // must be -z. Taking the third corner before the second gives cross((0,1,0), (1,0,0))
            // = (0,0,-1).
            uint32_t a = uint32_t(i), b = uint32_t(i + 2), c = uint32_t(i + 1);
            Vec3 n = Normalized(glm::cross(m->vertices[b].position - m->vertices[a].position,
                                           m->vertices[c].position - m->vertices[a].position));
            for (uint32_t k : {a, b, c})
                if (glm::length(m->vertices[k].normal) < 1e-6f) m->vertices[k].normal = n;
            m->indices.insert(m->indices.end(), {a, b, c});
        }
    }
    if (m->indices.empty()) {
        error = file.string() + ": OBJ mesh has no triangles";
        return nullptr;
    }
    m->RecalculateBounds();
    return m;
}

} // namespace nf
