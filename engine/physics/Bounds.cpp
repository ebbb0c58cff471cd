/*
 * Point, overlap and culling tests for axis-aligned boxes, where growing a box goes through its
 * corners and back to centre and half-size.
 */
#include "engine/physics/Bounds.h"

#include <cmath>

namespace nf {

bool Bounds::Contains(Vec3 p) const {
    Vec3 lo = min(), hi = max();
    return p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y && p.z >= lo.z && p.z <= hi.z;
}

Vec3 Bounds::ClosestPoint(Vec3 p) const {
    return glm::clamp(p, min(), max());
}

float Bounds::SqrDistance(Vec3 p) const {
    Vec3 d = p - ClosestPoint(p);
    return glm::dot(d, d);
}

bool Bounds::Intersects(const Bounds& o) const {
    // Centres 0 and 3 with extents 1 and 2 give 3 <= 3, a touch.
    Vec3 d = glm::abs(center - o.center);
    Vec3 r = extents + o.extents;
    return d.x <= r.x && d.y <= r.y && d.z <= r.z;
}

// A default box is the origin point, so growing one keeps the origin inside.
void Bounds::Encapsulate(Vec3 p) {
    *this = FromMinMax(glm::min(min(), p), glm::max(max(), p));
}

void Bounds::Encapsulate(const Bounds& o) {
    *this = FromMinMax(glm::min(min(), o.min()), glm::max(max(), o.max()));
}

bool TestPlanesAABB(const Plane planes[6], const Bounds& b) {
    for (int i = 0; i < 6; ++i) {
        const Plane& pl = planes[i];
        // The box's reach toward the plane's normal; outside only when even that is behind.
        float reach = glm::dot(b.extents, glm::abs(pl.normal));
        // Planes are tested singly, so a box outside near a corner can still pass.
        if (pl.GetDistanceToPoint(b.center) + reach < 0) return false;
    }
    return true;
}

} // namespace nf
