#include "engine/nav/NavSceneGeometry.h"

#include "engine/assets/SceneLoader.h"
#include "engine/assets/SceneSettings.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace nf {

namespace {

Vec3 AxisVector(int dir) {
    return dir == 0 ? Vec3(1, 0, 0) : dir == 2 ? Vec3(0, 0, 1) : Vec3(0, 1, 0);
}

// Mirrors the physics module's sizing: the box scales per axis, the sphere by the largest
// axis, the capsule's radius by the larger of the two axes across it.
void AddCollider(const Collider& c, NavGeometry& out) {
    const ShapeDesc d = c.Describe();
    const SceneObject& o = c.object();
    const Vec3 scale = o.LossyScale();
    const Vec3 absScale = glm::abs(scale);
    const Quat q = c.ShapeRotation();
    const Vec3 centre = o.Position() + Rotate(q, d.center * scale);
    switch (d.kind) {
    case ShapeKind::Box:
        out.AddBox(centre, glm::abs(d.size * scale) * 0.5f, q, true);
        return;
    case ShapeKind::Sphere: {
        const float r = std::abs(d.radius) * std::max({absScale.x, absScale.y, absScale.z});
        out.AddBox(centre, Vec3(r), q, true);
        return;
    }
    case ShapeKind::Capsule: {
        const int dir = std::clamp(d.direction, 0, 2);
        const float along = dir == 0 ? absScale.x : dir == 1 ? absScale.y : absScale.z;
        const float across = dir == 0   ? std::max(absScale.y, absScale.z)
                             : dir == 1 ? std::max(absScale.x, absScale.z)
                                        : std::max(absScale.x, absScale.y);
        const float r = std::abs(d.radius) * across;
        const float halfLength = std::max(std::abs(d.height) * along * 0.5f, r);
        const Vec3 half = Vec3(r) + AxisVector(dir) * (halfLength - r);
        out.AddBox(centre, half, q, true);
        return;
    }
    case ShapeKind::Mesh: {
        if (!d.mesh || d.mesh->vertices.empty()) return;
        const CollisionMesh& m = *d.mesh;
        const int base = int(out.vertices.size());
        const auto n = uint32_t(m.vertices.size());
        for (Vec3 v : m.vertices)
            out.vertices.push_back(o.Position() + Rotate(q, v * scale));
        for (size_t i = 0; i + 2 < m.indices.size(); i += 3) {
            const uint32_t a = m.indices[i], b = m.indices[i + 1], e = m.indices[i + 2];
            if (a >= n || b >= n || e >= n) continue;
            out.indices.insert(out.indices.end(), {base + int(a), base + int(b), base + int(e)});
        }
        return;
    }
    }
}

bool IsStatic(const Collider& c) {
    if (c.isTrigger || !c.IsLive()) return false;
    if (dynamic_cast<const CharacterController*>(&c)) return false;
    // Whatever walks the mesh is not ground: an enemy's own body would carve a hole where it
    // stood at the build and leave an invisible pillar there after it moved or died.
    if (c.object().GetComponentInParent<NavMeshAgent>()) return false;
    const Rigidbody* rb = c.attachedRigidbody();
    return !rb || rb->isKinematic;
}

// IsStatic for a hidden object: nothing is live yet, so switched-on flags and the forecast
// stand in for liveness.
bool WillBeStatic(const Collider& c, const ScenePreview& preview) {
    if (c.isTrigger || !c.enabled() || c.IsDestroyed()) return false;
    if (!preview.Contains(c.object()) || !preview.WillBeActive(c.object())) return false;
    if (dynamic_cast<const CharacterController*>(&c)) return false;
    if (c.object().GetComponentInParent<NavMeshAgent>()) return false;
    for (const SceneObject* o = &c.object(); o; o = o->Parent())
        if (const auto* rb = o->GetComponent<Rigidbody>(); rb && rb->enabled() && !rb->IsDestroyed())
            return rb->isKinematic;
    return true;
}

} // namespace

void AddPlannedColliderGeometry(World& world, const ScenePreview& preview, NavGeometry& out) {
    for (Component* k : world.AllComponents())
        if (auto* c = dynamic_cast<Collider*>(k); c && WillBeStatic(*c, preview)) AddCollider(*c, out);
}

void AddStaticColliderGeometry(World& world, NavGeometry& out) {
    for (Collider* c : world.FindObjectsOfType<Collider>())
        if (IsStatic(*c)) AddCollider(*c, out);
}

NavBuildSettings NavSettingsFromScene(World& world, NavBuildSettings base) {
    const SceneSettings* scene = world.service<SceneSettings>();
    if (!scene) return base;
    struct Key {
        const char* name;
        float* value;
        float lo, hi; // open at lo, closed at hi
    };
    const Key keys[] = {
        {kNavAgentRadiusKey, &base.agentRadius, 0, 1e4f}, {kNavAgentHeightKey, &base.agentHeight, 0, 1e4f},
        {kNavMaxClimbKey, &base.agentMaxClimb, 0, 1e4f},  {kNavMaxSlopeKey, &base.agentMaxSlope, 0, 90},
        {kNavCellSizeKey, &base.cellSize, 0.01f, 100},    {kNavCellHeightKey, &base.cellHeight, 0.01f, 100},
    };
    for (const Key& k : keys) {
        if (!scene->Has(k.name)) continue;
        const double v = scene->Number(k.name, std::nan(""));
        // A zero radius or climb is allowed: an agent that is a point, or never climbs.
        const bool zeroOk = k.value == &base.agentRadius || k.value == &base.agentMaxClimb;
        if (std::isfinite(v) && (v > k.lo || (zeroOk && v == 0)) && v <= k.hi) {
            *k.value = float(v);
        } else {
            char buf[64];
            std::snprintf(buf, sizeof buf, "%g", double(*k.value));
            world.log().Error(std::string("scene settings: ") + k.name +
                              ": expected a number in range; keeping " + buf);
        }
    }
    return base;
}

} // namespace nf
