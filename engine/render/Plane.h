#pragma once
// Planes and the box test used for view culling. Header only and free of GL, so queries
// elsewhere in the engine can test bounds against a camera's view planes.

#include "engine/core/math.h"

namespace nf {

// The points p with Dot(normal, p) + distance == 0; the normal side is "inside".
struct Plane {
    Vec3 normal{0, 1, 0};
    float distance = 0;

    float GetDistanceToPoint(Vec3 p) const { return glm::dot(normal, p) + distance; }
    bool GetSide(Vec3 p) const { return GetDistanceToPoint(p) > 0; }
};

// True when the axis-aligned box (min, max) is inside or crosses every plane's inner side.
// Conservative like any plane-box test: a box near a frustum corner may pass while outside.
inline bool TestPlanesBox(const Plane* planes, int count, Vec3 min, Vec3 max) {
    for (int i = 0; i < count; ++i) {
        const Plane& p = planes[i];
        // The box corner furthest along the normal.
        Vec3 far{p.normal.x >= 0 ? max.x : min.x, p.normal.y >= 0 ? max.y : min.y,
                 p.normal.z >= 0 ? max.z : min.z};
        if (p.GetDistanceToPoint(far) < 0) return false;
    }
    return true;
}

} // namespace nf
