/*
 * Turns a collider's ShapeDesc into a Bullet shape and answers bounds and closest-point queries
 * about it. Enabling a collider hands it to the PhysicsWorld and disabling takes it back, while
 * MakeShape does the building. The queries work from the object's current transform and the
 * description instead of asking Bullet. CapsuleSize serves both sides, so a change to the scaling
 * rules there keeps shape and queries in step.
 */
#include "engine/physics/Collider.h"

#include "engine/physics/BulletInternal.h"
#include "engine/scene/TypeRegistry.h"

#include <algorithm>
#include <cmath>

namespace nf {

void Collider::RegisterType() {
    TypeRegistry::Get().Add<Collider>("Collider").Field("isTrigger", &Collider::isTrigger);
}

using namespace physics_detail;

namespace {
Vec3 AxisOf(int dir) {
    return dir == 0 ? axis::right : dir == 2 ? axis::forward : axis::up;
}

// Scaled capsule radius and half-length of the inner segment.
void CapsuleSize(const ShapeDesc& d, Vec3 scale, float& r, float& halfSeg) {
    // Length scales by the axis component, radius by the larger of the other two. With radius 0.5,
    // height 2, direction 1 and scale (2, 1, 1), r is 1 and halfSeg is max(1 - 1, 0) = 0, which is
    // a sphere.
    Vec3 s = glm::abs(scale);
    int dir = Clamp(d.direction, 0, 2);
    float a = dir == 0 ? s.x : dir == 1 ? s.y : s.z;
    float o = dir == 0 ? std::max(s.y, s.z) : dir == 1 ? std::max(s.x, s.z) : std::max(s.x, s.y);
    r = std::max(d.radius * o, 1e-4f);
    // Without the fit, a radius above half the height makes the capsule taller than asked. Radius
    // 0.5 with height 0.6 gives 0.3 here, but would otherwise stand 1 unit tall.
    if (d.fitRadius) r = std::min(r, std::max(d.height * a * 0.5f, 1e-4f));
    halfSeg = std::max(d.height * a * 0.5f - r, 0.0f);
}
} // namespace

namespace physics_detail {

// Returns null and fills error when a mesh cannot be used. The offset is the shape's place
// relative to the object, in scaled units but before rotation.
std::unique_ptr<btCollisionShape> MakeShape(const ShapeDesc& d, Vec3 scale, bool forceConvex,
                                            btTransform& offset,
                                            std::unique_ptr<btStridingMeshInterface>* meshOut,
                                            std::string& error) {
    offset = btTransform::getIdentity();
    Vec3 s = glm::abs(scale);
    // The centre takes the signed scale, so mirroring an object moves it to the other side; sizes
    // use the absolute scale because they must not go negative.
    offset.setOrigin(ToBt(d.center * scale));
    switch (d.kind) {
    case ShapeKind::Box: {
        Vec3 half = glm::max(glm::abs(d.size * s) * 0.5f, Vec3(1e-4f));
        auto box = std::make_unique<btBoxShape>(ToBt(half));
        // Bullet counts a box's margin within its half extents, so it has to stay below the
        // thinnest one: a half side of 0.01 gets 0.005, not 0.04.
        box->setMargin(std::min(0.04f, 0.5f * std::min({half.x, half.y, half.z})));
        return box;
    }
    case ShapeKind::Sphere:
        return std::make_unique<btSphereShape>(std::max(d.radius * MaxAbs(s), 1e-4f));
    case ShapeKind::Capsule: {
        float r, h;
        CapsuleSize(d, s, r, h);
        int dir = Clamp(d.direction, 0, 2);
        // Bullet's capsule height is the distance between the cap centres, hence twice the half
        // segment and no radius.
        if (dir == 0) return std::make_unique<btCapsuleShapeX>(r, 2 * h);
        if (dir == 2) return std::make_unique<btCapsuleShapeZ>(r, 2 * h);
        return std::make_unique<btCapsuleShape>(r, 2 * h);
    }
    case ShapeKind::Mesh: {
        // Meshes ignore the centre; their scale is baked into each vertex below.
        offset.setOrigin(btVector3(0, 0, 0));
        if (!d.mesh || d.mesh->vertices.empty()) {
            error = "no mesh";
            return nullptr;
        }
        const CollisionMesh& m = *d.mesh;
        if (d.convex || forceConvex) {
            auto hull = std::make_unique<btConvexHullShape>();
            for (Vec3 v : m.vertices)
                hull->addPoint(ToBt(v * scale), false);
            // The points were added without updating the box each time, so it must be computed
            // once here.
            hull->recalcLocalAabb();
            return hull;
        }
        if (m.indices.size() < 3 || m.indices.size() % 3 != 0) {
            error = "mesh needs whole triangles";
            return nullptr;
        }
        // A null meshOut is how a caller says the shape has to be able to move.
        if (!meshOut) {
            error = "a triangle mesh cannot move; set convex";
            return nullptr;
        }
        auto tri = std::make_unique<btTriangleMesh>();
        for (size_t i = 0; i + 2 < m.indices.size(); i += 3) {
            uint32_t a = m.indices[i], b = m.indices[i + 1], c = m.indices[i + 2];
            if (a >= m.vertices.size() || b >= m.vertices.size() || c >= m.vertices.size()) {
                error = "triangle " + std::to_string(i / 3) + " names a vertex that is not there";
                return nullptr;
            }
            tri->addTriangle(ToBt(m.vertices[a] * scale), ToBt(m.vertices[b] * scale),
                             ToBt(m.vertices[c] * scale));
        }
        // The shape keeps a bare pointer to the triangle data, so the caller must hold meshOut for
        // as long as the shape lives.
        auto shape = std::make_unique<btBvhTriangleMeshShape>(tri.get(), true);
        *meshOut = std::move(tri);
        return shape;
    }
    }
    return nullptr;
}

} // namespace physics_detail

void Collider::OnEnable() {
    physics_ = &world().GetOrAddService<PhysicsWorld>();
    physics_->AddCollider(*this);
}

void Collider::OnDisable() {
    if (physics_) physics_->RemoveCollider(*this);
    physics_ = nullptr;
}

Quat Collider::ShapeRotation() const {
    return object().Rotation();
}

// A collider already in a body answers from that body. Otherwise the nearest live Rigidbody
// counts, starting at the collider's own object and going up; a character controller has none.
Rigidbody* Collider::attachedRigidbody() const {
    if (body_) return body_->rigidbody;
    if (dynamic_cast<const CharacterController*>(this)) return nullptr;
    for (SceneObject* o = &object(); o; o = o->Parent())
        if (auto* r = o->GetComponent<Rigidbody>(); r && r->IsLive()) return r;
    return nullptr;
}

void Collider::CapsuleSegment(const ShapeDesc& d, Vec3& a, Vec3& b, float& r) const {
    Vec3 scale = object().LossyScale();
    float h;
    CapsuleSize(d, scale, r, h);
    Quat q = ShapeRotation();
    Vec3 c = object().Position() + Rotate(q, d.center * scale);
    Vec3 ax = Rotate(q, AxisOf(Clamp(d.direction, 0, 2)));
    a = c - ax * h;
    b = c + ax * h;
}

Bounds Collider::bounds() const {
    ShapeDesc d = Describe();
    Vec3 scale = object().LossyScale();
    Quat q = ShapeRotation();
    Vec3 pos = object().Position();
    switch (d.kind) {
    case ShapeKind::Box: {
        glm::mat3 m = glm::mat3_cast(q);
        Vec3 half = glm::abs(d.size * scale) * 0.5f;
        Vec3 e{0};
        // Each column of m is a rotated box axis, and the extents add up their absolute shares. A
        // unit cube turned 45 degrees about y reaches 0.707 along x and z instead of 0.5.
        for (int i = 0; i < 3; ++i)
            e += glm::abs(m[i]) * half[i];
        return {pos + Rotate(q, d.center * scale), e};
    }
    case ShapeKind::Sphere: {
        float r = d.radius * MaxAbs(scale);
        return {pos + Rotate(q, d.center * scale), Vec3(r)};
    }
    case ShapeKind::Capsule: {
        Vec3 a, b;
        float r;
        CapsuleSegment(d, a, b, r);
        return Bounds::FromMinMax(glm::min(a, b) - Vec3(r), glm::max(a, b) + Vec3(r));
    }
    case ShapeKind::Mesh: {
        if (!d.mesh || d.mesh->vertices.empty()) return {pos, Vec3(0)};
        // Starts inside out so the first vertex sets both corners.
        Vec3 lo(1e30f), hi(-1e30f);
        for (Vec3 v : d.mesh->vertices) {
            Vec3 w = pos + Rotate(q, v * scale);
            lo = glm::min(lo, w);
            hi = glm::max(hi, w);
        }
        return Bounds::FromMinMax(lo, hi);
    }
    }
    return {pos, Vec3(0)};
}

// The fallback works on the axis-aligned box, so for a rotated shape the result can lie off its
// surface.
Vec3 Collider::ClosestPoint(Vec3 p) const {
    return bounds().ClosestPoint(p);
}

namespace {
Vec3 ClosestOnSegment(Vec3 a, Vec3 b, Vec3 p) {
    Vec3 ab = b - a;
    float len2 = Dot(ab, ab);
    // A capsule squeezed to a sphere has equal end points; t is then 0, avoiding a division by
    // zero.
    float t = len2 > 0 ? Clamp01(Dot(p - a, ab) / len2) : 0.0f;
    return a + ab * t;
}
} // namespace

Vec3 Collider::PushToRadius(Vec3 core, Vec3 p, float r) {
    Vec3 d = p - core;
    float len = Length(d);
    return len <= r ? p : core + d * (r / len);
}

Vec3 Collider::ClosestPointOnCapsule(const ShapeDesc& d, Vec3 p) const {
    Vec3 a, b;
    float r;
    CapsuleSegment(d, a, b, r);
    return PushToRadius(ClosestOnSegment(a, b, p), p, r);
}

} // namespace nf
