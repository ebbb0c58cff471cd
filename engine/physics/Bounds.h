#pragma once
// Axis-aligned boxes in world space and the plane test cameras use to cull against them.

#include "engine/core/math.h"

namespace nf {

struct Bounds {
    Vec3 center{0};
    Vec3 extents{0}; // half the size on each axis

    Bounds() = default;
    Bounds(Vec3 c, Vec3 e) : center(c), extents(e) {}
    static Bounds FromMinMax(Vec3 lo, Vec3 hi) { return {(lo + hi) * 0.5f, (hi - lo) * 0.5f}; }

    Vec3 min() const { return center - extents; }
    Vec3 max() const { return center + extents; }
    Vec3 size() const { return extents * 2.0f; }
    bool Contains(Vec3 p) const;     // boundary included
    Vec3 ClosestPoint(Vec3 p) const; // p itself when inside
    float SqrDistance(Vec3 p) const;
    bool Intersects(const Bounds& o) const; // touching counts
    void Encapsulate(Vec3 p);
    void Encapsulate(const Bounds& o);
};

// A plane as normal . x + distance = 0; the positive side is the inside of a view volume.
struct Plane {
    Vec3 normal{0, 1, 0};
    float distance = 0;
    float GetDistanceToPoint(Vec3 p) const { return glm::dot(normal, p) + distance; }
};

// True when the box lies inside all six planes or crosses one of them.
bool TestPlanesAABB(const Plane planes[6], const Bounds& b);

} // namespace nf
