/*
 * Builds triangle meshes out of simple solids and writes them as OBJ text. The add functions
 * append vertices and index triples to the MeshData passed in, so several shapes can share one
 * mesh, with indices offset by the vertices already there. Ellipsoids, limbs and cylinders are
 * turned into stacks of rings and handed to addLoft, while boxes and prisms emit their own flat
 * faces with unshared corners. Each shape is laid out in its local frame and an Xf, composed from
 * the rotate, translate and aim helpers, places positions and normals as they are stored. objText
 * runs last and converts handedness on the way out.
 */
#include "tools/gen_meshes/MeshBuilder.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace nf::gen {

namespace {
constexpr float kMeshPi = 3.14159265358979f;
float radiansOf(float deg) {
    return deg * kMeshPi / 180;
}
} // namespace

// In plain numbers cross of +x and +y gives +z. The triangle order and normals in addLoft and
// addPrism depend on this sign.
V3 cross(V3 a, V3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
float dot(V3 a, V3 b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
// A vector too short to have a direction becomes +y instead of dividing by zero, so callers get a
// unit vector even from a collapsed triangle or a zero-length limb.
V3 normalized(V3 a) {
    const float l = std::sqrt(dot(a, a));
    return l > 1e-9f ? a * (1 / l) : V3{0, 1, 0};
}

// Rotation part only, without t, which is what normals and directions need. Normals go through the
// same matrix as positions, which is right for the pure rotations built here; an uneven scale in r
// would tilt them.
V3 Xf::Dir(V3 d) const {
    return {r[0][0] * d.x + r[0][1] * d.y + r[0][2] * d.z, r[1][0] * d.x + r[1][1] * d.y + r[1][2] * d.z,
            r[2][0] * d.x + r[2][1] * d.y + r[2][2] * d.z};
}
V3 Xf::Point(V3 p) const {
    return Dir(p) + t;
}

// Sets t alone, so it relies on a default Xf having an identity rotation; aimY relies on the same
// for a direction already pointing up.
Xf translate(V3 t) {
    Xf x;
    x.t = t;
    return x;
}

namespace {
// Rotation by `angle` radians about the unit axis a (right-hand rule in x, y, z as numbers).
Xf axisAngle(V3 a, float angle) {
    const float c = std::cos(angle), s = std::sin(angle), k = 1 - c;
    Xf x;
    x.r[0][0] = c + a.x * a.x * k;
    x.r[0][1] = a.x * a.y * k - a.z * s;
    x.r[0][2] = a.x * a.z * k + a.y * s;
    x.r[1][0] = a.y * a.x * k + a.z * s;
    x.r[1][1] = c + a.y * a.y * k;
    x.r[1][2] = a.y * a.z * k - a.x * s;
    x.r[2][0] = a.z * a.x * k - a.y * s;
    x.r[2][1] = a.z * a.y * k + a.x * s;
    x.r[2][2] = c + a.z * a.z * k;
    return x;
}
} // namespace

// In x, y, z as plain numbers a turn about +x by +t takes +y towards +z; the engine's positive x
// turn takes +z towards -y, which is the same turn.
Xf rotateX(float degrees) {
    return axisAngle({1, 0, 0}, radiansOf(degrees));
}
Xf rotateY(float degrees) {
    return axisAngle({0, 1, 0}, radiansOf(degrees));
}
Xf rotateZ(float degrees) {
    return axisAngle({0, 0, 1}, radiansOf(degrees));
}

// Gives the rotation that takes +y onto dir. The cross product's length is the sine of the angle
// and dir.y its cosine, so atan2 gets the full range from 0 to 180 degrees. For dir {1, 0, 0} the
// axis is {0, 0, -1} and the angle 90 degrees.
Xf aimY(V3 dir) {
    dir = normalized(dir);
    const V3 axis = cross({0, 1, 0}, dir);
    const float s = std::sqrt(dot(axis, axis));
    const float c = dir.y;
    // When dir is nearly parallel to y the axis has no usable length. Pointing up needs no turn;
    // pointing down takes a half turn about x, where any horizontal axis would do.
    if (s < 1e-6f) return c > 0 ? Xf{} : rotateX(180);
    return axisAngle(axis * (1 / s), std::atan2(s, c));
}

// The product applies b first and then a: a * b maps p to a.Point(b.Point(p)). That is why the
// translation is b's origin carried through a.
Xf operator*(Xf a, Xf b) {
    Xf x;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            x.r[i][j] = a.r[i][0] * b.r[0][j] + a.r[i][1] * b.r[1][j] + a.r[i][2] * b.r[2][j];
    x.t = a.Point(b.t);
    return x;
}

// A mesh without vertices leaves lo at 1e9 and hi at -1e9, an inverted box that callers can
// recognise by lo being greater than hi.
void MeshData::Bounds(V3& lo, V3& hi) const {
    lo = {1e9f, 1e9f, 1e9f};
    hi = {-1e9f, -1e9f, -1e9f};
    for (const MeshVertex& v : vertices) {
        lo = {std::fmin(lo.x, v.p.x), std::fmin(lo.y, v.p.y), std::fmin(lo.z, v.p.z)};
        hi = {std::fmax(hi.x, v.p.x), std::fmax(hi.y, v.p.y), std::fmax(hi.z, v.p.z)};
    }
}

// Skins a stack of rings with quads, each split into two triangles. Rings must be listed from low
// y to high y, because the winding and the computed normals face outwards only in that order.
// Fewer than two rings or three segments adds nothing, which also keeps the divisions by rows - 1
// and segments valid.
void addLoft(MeshData& m, const std::vector<Ring>& rings, int segments, const Xf& xf, bool capBottom,
             bool capTop) {
    if (rings.size() < 2 || segments < 3) return;
    const size_t first = m.vertices.size();
    const int cols = segments + 1; // the seam column repeats the first with u = 1
    const int rows = int(rings.size());
    std::vector<V3> pos(size_t(rows) * cols), nrm(size_t(rows) * cols, V3{});
    for (int i = 0; i < rows; ++i)
        for (int j = 0; j < cols; ++j) {
            // The modulo puts the seam column at exactly the position of column 0, with no
            // rounding gap. With 8 segments there are 9 columns, and column 8 has angle 0 again
            // but u = 1.
            const float a = 2 * kMeshPi * float(j % segments) / float(segments);
            const Ring& r = rings[size_t(i)];
            pos[size_t(i) * cols + j] = {r.cx + r.rx * std::cos(a), r.y, r.cz + r.rz * std::sin(a)};
        }
    auto at = [&](int i, int j) { return size_t(i) * cols + j; };
    // Smooth normals: face normals summed round each vertex, the seam sharing both sides.
    for (int i = 0; i + 1 < rows; ++i)
        for (int j = 0; j < segments; ++j) {
            const size_t a = at(i, j), b = at(i + 1, j), c = at(i, j + 1), d = at(i + 1, j + 1);
            // The cross products are left unnormalised, so larger triangles weigh more in the sum
            // and zero-area ones at a pole add nothing.
            const V3 n1 = cross(pos[b] - pos[a], pos[c] - pos[a]);
            const V3 n2 = cross(pos[d] - pos[b], pos[c] - pos[b]);
            for (size_t k : {a, b, c})
                nrm[k] = nrm[k] + n1;
            for (size_t k : {b, d, c})
                nrm[k] = nrm[k] + n2;
        }
    // Column 0 has only gathered faces from one side and the last column only from the other.
    // Giving both the full sum hides the seam in the shading.
    for (int i = 0; i < rows; ++i) {
        const V3 s = nrm[at(i, 0)] + nrm[at(i, segments)];
        nrm[at(i, 0)] = nrm[at(i, segments)] = s;
    }
    // Degenerate rings (poles) take the direction along the axis.
    for (int i = 0; i < rows; ++i) {
        const Ring& r = rings[size_t(i)];
        if (r.rx > 1e-5f || r.rz > 1e-5f) continue;
        // Only the first ring faces down; a collapsed ring at any later index gets the upward
        // normal. This runs after the seam step so that it overwrites the sums.
        const V3 up = i == 0 ? V3{0, -1, 0} : V3{0, 1, 0};
        for (int j = 0; j < cols; ++j)
            nrm[at(i, j)] = up;
    }
    for (int i = 0; i < rows; ++i)
        for (int j = 0; j < cols; ++j) {
            MeshVertex v;
            v.p = xf.Point(pos[at(i, j)]);
            v.n = normalized(xf.Dir(nrm[at(i, j)]));
            v.u = float(j) / float(segments);
            // v follows the ring index and not the height, so unevenly spaced rings stretch the
            // texture: three rings get 0, 0.5 and 1 wherever they lie.
            v.v = float(i) / float(rows - 1);
            m.vertices.push_back(v);
        }
    for (int i = 0; i + 1 < rows; ++i)
        for (int j = 0; j < segments; ++j) {
            const uint32_t a = uint32_t(first + at(i, j)), b = uint32_t(first + at(i + 1, j)),
                           c = uint32_t(first + at(i, j + 1)), d = uint32_t(first + at(i + 1, j + 1));
            m.triangles.insert(m.triangles.end(), {a, b, c, b, d, c});
        }
    // Closes one end with a fan round a centre vertex. The rim is duplicated with the flat normal
    // so the edge stays sharp, and a ring that has shrunk to a point needs no cap.
    auto cap = [&](int i, bool top) {
        const Ring& r = rings[size_t(i)];
        if (r.rx < 1e-5f && r.rz < 1e-5f) return;
        const V3 n = normalized(xf.Dir(top ? V3{0, 1, 0} : V3{0, -1, 0}));
        const uint32_t centre = uint32_t(m.vertices.size());
        m.vertices.push_back({xf.Point({r.cx, r.y, r.cz}), n, 0.5f, 0.5f});
        for (int j = 0; j < segments; ++j) {
            const V3 p = pos[at(i, j)];
            // Maps the rim onto a circle of radius 0.5 round the texture centre. The small addend
            // avoids a division by zero when a ring is flat along one axis.
            m.vertices.push_back({xf.Point(p), n, 0.5f + 0.5f * (p.x - r.cx) / (r.rx + 1e-6f),
                                  0.5f + 0.5f * (p.z - r.cz) / (r.rz + 1e-6f)});
        }
        for (int j = 0; j < segments; ++j) {
            const uint32_t p0 = centre + 1 + uint32_t(j), p1 = centre + 1 + uint32_t((j + 1) % segments);
            if (top)
                m.triangles.insert(m.triangles.end(), {centre, p1, p0});
            else
                m.triangles.insert(m.triangles.end(), {centre, p0, p1});
        }
    };
    if (capBottom) cap(0, false);
    if (capTop) cap(rows - 1, true);
}

// from and to are heights as fractions of r.y, clamped to -1..1, so 0 to 1 gives the upper half.
// Steps are even in angle rather than height, which keeps the curve smooth near the poles.
void addEllipsoid(MeshData& m, V3 c, V3 r, int segments, int rings, const Xf& xf, float from, float to) {
    std::vector<Ring> rs;
    const float a0 = std::asin(std::fmax(-1.f, std::fmin(1.f, from)));
    const float a1 = std::asin(std::fmax(-1.f, std::fmin(1.f, to)));
    for (int i = 0; i <= rings; ++i) {
        const float a = a0 + (a1 - a0) * float(i) / float(rings);
        // Snaps the radius at a pole to exactly zero, since the float cosine there can come out as
        // a tiny or negative number.
        const float k = std::fabs(std::cos(a)) < 1e-4f ? 0 : std::cos(a);
        rs.push_back({c.y + r.y * std::sin(a), r.x * k, r.z * k, c.x, c.z});
    }
    addLoft(m, rs, segments, xf);
}

// A capsule from a to b with its own radius at each end, built along +y from the origin and then
// aimed and moved into place. The six rings run from y = -ra to y = len + rb, so the domes reach
// beyond both points. If a equals b, aimY falls back to +y and the two domes meet.
void addLimb(MeshData& m, V3 a, V3 b, float ra, float rb, int segments, const Xf& xf) {
    const V3 d = b - a;
    const float len = std::sqrt(dot(d, d));
    std::vector<Ring> rs;
    const int dome = 2;
    for (int i = 0; i <= dome; ++i) { // bottom dome round a
        const float t = -kMeshPi / 2 + (kMeshPi / 2) * float(i) / float(dome);
        rs.push_back({ra * std::sin(t), ra * std::cos(t), ra * std::cos(t)});
    }
    for (int i = 0; i <= dome; ++i) { // top dome round b
        const float t = (kMeshPi / 2) * float(i) / float(dome);
        const float k = i == dome ? 0 : std::cos(t);
        rs.push_back({len + rb * std::sin(t), rb * k, rb * k});
    }
    rs.front().rx = rs.front().rz = 0;
    addLoft(m, rs, segments, xf * translate(a) * aimY(d));
}

// c is the centre and h the half extents, so the box spans c - h to c + h. Each face has four
// corners of its own, which gives it one flat normal.
void addBox(MeshData& m, V3 c, V3 h, const Xf& xf) {
    struct Face {
        V3 n, u, v;
    };
    const Face faces[6] = {{{1, 0, 0}, {0, 0, 1}, {0, 1, 0}}, {{-1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
                           {{0, 1, 0}, {1, 0, 0}, {0, 0, 1}}, {{0, -1, 0}, {0, 0, 1}, {1, 0, 0}},
                           {{0, 0, 1}, {0, 1, 0}, {1, 0, 0}}, {{0, 0, -1}, {1, 0, 0}, {0, 1, 0}}};
    for (const Face& f : faces) {
        const uint32_t base = uint32_t(m.vertices.size());
        // su and sv choose the corner along f.u and f.v. Texture coordinates come from p before
        // xf, so moving or turning the box does not slide its texture.
        auto corner = [&](float su, float sv) {
            const V3 p = {c.x + h.x * (f.n.x + su * f.u.x + sv * f.v.x),
                          c.y + h.y * (f.n.y + su * f.u.y + sv * f.v.y),
                          c.z + h.z * (f.n.z + su * f.u.z + sv * f.v.z)};
            // One texture repeat per metre, so textured props keep their brick or plank size.
            m.vertices.push_back({xf.Point(p), normalized(xf.Dir(f.n)), dot(p, f.u), dot(p, f.v)});
        };
        corner(-1, -1);
        corner(1, -1);
        corner(-1, 1);
        corner(1, 1);
        // u x v = n for every face above, so (0, 1, 2) winds outwards.
        m.triangles.insert(m.triangles.end(), {base, base + 1, base + 2, base + 1, base + 3, base + 2});
    }
}

// y0 and y1 are offsets from base.y, and y0 must be the lower one to suit addLoft's ring order.
void addCylinder(MeshData& m, V3 base, float y0, float y1, float r, int segments, const Xf& xf) {
    addLoft(m, {{base.y + y0, r, r, base.x, base.z}, {base.y + y1, r, r, base.x, base.z}}, segments, xf);
}

namespace {
// The outline moved inwards by d along every edge's normal (a convex outline wound
// counter-clockwise in (z, y)).
std::vector<P2> insetOutline(const std::vector<P2>& o, float d) {
    const size_t n = o.size();
    std::vector<P2> out(n);
    for (size_t i = 0; i < n; ++i) {
        const P2 a = o[(i + n - 1) % n], b = o[i], c = o[(i + 1) % n];
        auto inward = [](P2 p, P2 q) {
            const float ez = q.z - p.z, ey = q.y - p.y, l = std::sqrt(ez * ez + ey * ey);
            // The edge turned a quarter left in (z, y), which points inside for a
            // counter-clockwise outline. A duplicated point gives a zero normal, and the corner
            // then moves d along the other edge's normal.
            return l > 1e-9f ? P2{-ey / l, ez / l} : P2{0, 0};
        };
        const P2 n1 = inward(a, b), n2 = inward(b, c);
        // Along the sum of both normals, as far as keeps each edge d away: d / (1 + cos turn).
        const float k = 1 + n1.z * n2.z + n1.y * n2.y;
        const P2 bis = k > 1e-4f ? P2{n1.z + n2.z, n1.y + n2.y} : n1;
        const float scale = k > 1e-4f ? d / k : d;
        out[i] = {b.z + bis.z * scale, b.y + bis.y * scale};
    }
    return out;
}
} // namespace

// Extrudes a convex outline in (z, y) along x from -hw to hw, with bevelled rims. The outline may
// be wound either way.
void addPrism(MeshData& m, const std::vector<P2>& outline, float hw, float bevel, const Xf& xf) {
    if (outline.size() < 3) return;
    std::vector<P2> o = outline;
    float area = 0;
    for (size_t i = 0; i < o.size(); ++i) {
        const P2 a = o[i], b = o[(i + 1) % o.size()];
        area += a.z * b.y - b.z * a.y;
    }
    // The signed area is negative for a clockwise outline, which is reversed because insetOutline
    // would otherwise push the points outwards.
    if (area < 0) std::reverse(o.begin(), o.end());
    // Leaves a strip of side wall between the bevels: hw = 0.1 with bevel 0.2 is cut to 0.09, so
    // xo is 0.01.
    bevel = std::fmin(bevel, hw * 0.9f);
    const std::vector<P2> in = insetOutline(o, bevel);
    V3 centre{};
    for (const P2& p : o)
        centre = centre + V3{0, p.y, p.z};
    centre = centre * (1.0f / float(o.size()));
    // Each quad flat-shaded on its own four corners, turned to face away from the centre (the
    // block is convex, so that is outwards).
    auto quad = [&](V3 a, V3 b, V3 c, V3 d) {
        V3 n = cross(b - a, c - a);
        // If a and b coincide the first triangle has no area, so the normal is taken from the
        // second one.
        if (dot(n, n) < 1e-14f) n = cross(c - a, d - a);
        const V3 mid = (a + b + c + d) * 0.25f;
        // Swapping b and d reverses the winding while a stays first, so the normal is negated to
        // match.
        if (dot(n, mid - centre) < 0) std::swap(b, d), n = n * -1.0f;
        n = normalized(n);
        const uint32_t base = uint32_t(m.vertices.size());
        const V3 u = normalized(b - a);
        for (V3 p : {a, b, c, d})
            m.vertices.push_back({xf.Point(p), normalized(xf.Dir(n)), dot(p, u), dot(p, cross(n, u))});
        m.triangles.insert(m.triangles.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    };
    auto at = [](const P2& p, float x) { return V3{x, p.y, p.z}; };
    const size_t n = o.size();
    const float xo = hw - bevel;
    for (size_t i = 0; i < n; ++i) {
        const size_t j = (i + 1) % n;
        quad(at(o[i], -xo), at(o[j], -xo), at(o[j], xo), at(o[i], xo));
        if (bevel > 0) {
            quad(at(o[i], xo), at(o[j], xo), at(in[j], hw), at(in[i], hw));
            quad(at(o[i], -xo), at(in[i], -hw), at(in[j], -hw), at(o[j], -xo));
        }
    }
    // The two flat sides, fans from the first corner.
    for (float s : {-1.f, 1.f}) {
        const V3 nrm{s, 0, 0};
        const uint32_t base = uint32_t(m.vertices.size());
        for (const P2& p : in)
            m.vertices.push_back({xf.Point(at(p, s * hw)), normalized(xf.Dir(nrm)), p.z, p.y});
        for (uint32_t k = 1; k + 1 < uint32_t(n); ++k) {
            const V3 a = at(in[0], s * hw), b = at(in[k], s * hw), c = at(in[k + 1], s * hw);
            // The fan's direction suits only one of the two sides, so the order is chosen by
            // comparing the triangle's normal with the side's.
            if (dot(cross(b - a, c - a), nrm) >= 0)
                m.triangles.insert(m.triangles.end(), {base, base + k, base + k + 1});
            else
                m.triangles.insert(m.triangles.end(), {base, base + k + 1, base + k});
        }
    }
}

// Writes positions, normals and texture coordinates as parallel lists, so one index serves all
// three in a face. z is negated in both positions and normals to keep them consistent.
std::string objText(const MeshData& m) {
    std::string out = "# generated by gen_meshes\no " + m.name + "\n";
    char line[128];
    for (const MeshVertex& v : m.vertices) {
        std::snprintf(line, sizeof line, "v %.4f %.4f %.4f\n", double(v.p.x), double(v.p.y), double(-v.p.z));
        out += line;
    }
    for (const MeshVertex& v : m.vertices) {
        std::snprintf(line, sizeof line, "vn %.3f %.3f %.3f\n", double(v.n.x), double(v.n.y), double(-v.n.z));
        out += line;
    }
    for (const MeshVertex& v : m.vertices) {
        std::snprintf(line, sizeof line, "vt %.3f %.3f\n", double(v.u), double(v.v));
        out += line;
    }
    // Mirroring z flips the winding: write (a, c, b) so the file winds counter-clockwise.
    for (size_t i = 0; i + 2 < m.triangles.size(); i += 3) {
        // OBJ indices start at 1. Even nine ten-digit indices make a line of about 100 characters,
        // which fits the buffer.
        const uint32_t a = m.triangles[i] + 1, b = m.triangles[i + 1] + 1, c = m.triangles[i + 2] + 1;
        std::snprintf(line, sizeof line, "f %u/%u/%u %u/%u/%u %u/%u/%u\n", a, a, a, c, c, c, b, b, b);
        out += line;
    }
    return out;
}

} // namespace nf::gen
