#pragma once
// Engine-private: the Bullet side of PhysicsWorld. Only physics .cpp files include this.

#include "engine/physics/CharacterController.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/SceneObject.h"

#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace nf::physics_detail {

inline btVector3 ToBt(Vec3 v) {
    return {v.x, v.y, v.z};
}
inline Vec3 FromBt(const btVector3& v) {
    return {float(v.x()), float(v.y()), float(v.z())};
}
inline btQuaternion ToBt(Quat q) {
    return {q.x, q.y, q.z, q.w};
}
inline Quat FromBt(const btQuaternion& q) {
    return Quat(float(q.w()), float(q.x()), float(q.y()), float(q.z()));
}
inline btTransform ToBt(Vec3 p, Quat q) {
    return btTransform(ToBt(q), ToBt(p));
}

enum class BodyKind {
    Static,     // one collider, follows its object when code moves it
    Attached,   // one trigger collider riding on a rigid body's object
    Controller, // the character mover's capsule
    Rigid       // a rigid body with its solid colliders as one compound
};

struct Body {
    BodyKind kind = BodyKind::Static;
    PhysicsWorld* world = nullptr;
    std::vector<Collider*> colliders;      // Rigid: compound child order; others: exactly one
    Rigidbody* rigidbody = nullptr;        // Rigid only
    std::unique_ptr<btCollisionObject> co; // a btRigidBody for Rigid; empty when no shape could be made
    std::unique_ptr<btCollisionShape> shape;
    std::vector<std::unique_ptr<btCollisionShape>> parts; // owned sub-shapes
    std::unique_ptr<btStridingMeshInterface> mesh;
    std::vector<ShapeDesc> descs; // as built, per collider
    std::vector<Vec3> scales;
    uint64_t stamp = 0;                              // object's transform stamp when last placed
    btTransform offset = btTransform::getIdentity(); // single-collider bodies: shape offset from object
    Vec3 preStepVelocity{0};
    // Rigid: fast-motion sweep (Bullet's own skips compound shapes).
    btVector3 preStepOrigin{0, 0, 0};
    btVector3 ccdCenter{0, 0, 0}; // local
    float ccdRadius = 0;
    bool dirty = false; // rebuild before the next step or query
    bool trigger = false;
    // Rigid: the component's settings as last given to Bullet.
    float builtMass = 0;
    bool builtKinematic = false;
    bool builtGravity = true;
    int builtConstraints = 0;

    SceneObject& object() const;
    int layer() const { return object().layer; }
    bool Moving() const { return kind != BodyKind::Static; }
    bool Dynamic() const;
    Collider* Resolve(int childIndex) const {
        if (colliders.empty()) return nullptr;
        if (kind == BodyKind::Rigid && childIndex >= 0 && size_t(childIndex) < colliders.size())
            return colliders[size_t(childIndex)];
        return colliders[0];
    }
};

inline Body* BodyOf(const btCollisionObject* o) {
    return o ? static_cast<Body*>(o->getUserPointer()) : nullptr;
}

struct PairKey {
    Collider* a;
    Collider* b;
    bool operator<(const PairKey& o) const { return a != o.a ? a < o.a : b < o.b; }
    bool operator==(const PairKey& o) const { return a == o.a && b == o.b; }
};
inline PairKey MakeKey(Collider* x, Collider* y) {
    return x < y ? PairKey{x, y} : PairKey{y, x};
}

struct Impl {
    explicit Impl(PhysicsWorld& owner);
    ~Impl();

    PhysicsWorld& owner;
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld dw{&dispatcher, &broadphase, &solver, &config};
    std::unique_ptr<btOverlapFilterCallback> filter;

    std::vector<Collider*> colliders; // registered (live) colliders
    std::vector<Rigidbody*> rigidbodies;
    std::vector<std::unique_ptr<Body>> bodies;
    bool structureDirty = false;
    bool pendingBuild = false; // some body has dirty set
    bool clearing = false;

    // Pairs in contact after the last step, sorted by key, with whether each is a trigger pair.
    struct Touch {
        PairKey key;
        bool trigger;
    };
    std::vector<Touch> touching;
    // Report's per-step scratch, kept to reuse its storage.
    struct PointRef {
        PairKey key;
        int manifold, point;
    };
    struct PointRun { // consecutive points of one pair
        PairKey key;
        int begin, end;
        float minDist;
        bool trigger;
    };
    std::vector<PointRef> reportPoints;
    std::vector<PointRun> reportRuns;
    std::vector<Touch> reportNext;

    // Layer matrix, read by the filters.
    bool LayersCollide(int a, int b) const;
    bool PairAllowed(const Body& a, const Body& b) const;
    bool QueryVisible(const Collider& c, LayerMask mask, bool hitTriggers) const; // layer and trigger only
    bool HitTriggers(QueryTriggers q) const;

    void Sync(bool full);
    void Assign(Collider& c);
    void Detach(Collider& c);
    Body& NewBody(BodyKind kind);
    void DestroyBody(Body& b);
    void Build(Body& b);
    void Unlink(Body& b); // removes the Bullet object
    void Place(Body& b);  // single-collider bodies: object transform -> Bullet
    void ApplyParams(Body& b);
    void PreStep(float dt);
    void PostStep(float dt);
    void ClampFastMotion(Body& b);
    void Report();
    void SendTrigger(Collider& self, Collider& other, bool enter);
    void SendCollision(Collider& self, Collider& other, const std::vector<ContactPoint>& pts, Vec3 relVel);
};

// Builds one collider's shape with the object's scale baked in. `offset` receives the
// shape's place relative to the collider's object (rotation and translation only).
std::unique_ptr<btCollisionShape> MakeShape(const ShapeDesc& d, Vec3 scale, bool forceConvex,
                                            btTransform& offset,
                                            std::unique_ptr<btStridingMeshInterface>* meshOut,
                                            std::string& error);

struct Access {
    static Body*& BodyOf(Collider& c) { return c.body_; }
    static int& Child(Collider& c) { return c.child_; }
    static Body*& BodyOf(Rigidbody& r) { return r.body_; }
    static PhysicsWorld*& World(Collider& c) { return c.physics_; }
    static PhysicsWorld*& World(Rigidbody& r) { return r.physics_; }
    static Vec3& Force(Rigidbody& r) { return r.force_; }
    static Vec3& Torque(Rigidbody& r) { return r.torque_; }
    static Vec3& Velocity(Rigidbody& r) { return r.velocity_; }
    static Vec3& AngularVelocity(Rigidbody& r) { return r.angularVelocity_; }
    static const uint32_t* Matrix(const PhysicsWorld& w) { return w.ignoreMatrix_; }
};

inline btRigidBody* RigidOf(const Rigidbody& rb, Body* b) {
    (void)rb;
    return b && b->co ? static_cast<btRigidBody*>(b->co.get()) : nullptr;
}

// Body-level filter shared by every query: colliders of one-collider bodies are checked
// here; a compound's children are checked per hit.
inline bool BodyVisible(const Impl& im, const btBroadphaseProxy* p, LayerMask mask, bool triggers,
                        const btCollisionObject* self) {
    auto* co = static_cast<const btCollisionObject*>(p->m_clientObject);
    if (co == self) return false;
    Body* b = BodyOf(co);
    if (!b || b->colliders.empty()) return false;
    if (b->kind == BodyKind::Rigid) return true;
    if (b->kind == BodyKind::Controller &&
        !static_cast<const CharacterController*>(b->colliders[0])->detectCollisions)
        return false;
    return im.QueryVisible(*b->colliders[0], mask, triggers);
}

inline int ChildIndex(const btCollisionWorld::LocalShapeInfo* info) {
    return info ? info->m_triangleIndex : -1;
}

// Closest hit of a convex sweep. Shared with the character mover.
struct SweepCallback : btCollisionWorld::ConvexResultCallback {
    SweepCallback(const Impl& i, LayerMask m, bool t) : im(i), mask(m), triggers(t) {}
    bool needsCollision(btBroadphaseProxy* p) const override {
        if (!BodyVisible(im, p, mask, triggers, self)) return false;
        if (selfLayer >= 0) {
            Body* b = BodyOf(static_cast<btCollisionObject*>(p->m_clientObject));
            if (!im.LayersCollide(selfLayer, b->layer())) return false;
        }
        return true;
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
        if (skipStartOverlap && r.m_hitFraction <= 0) return m_closestHitFraction;
        Body* b = BodyOf(r.m_hitCollisionObject);
        Collider* c = b->Resolve(ChildIndex(r.m_localShapeInfo));
        if (!c || (b->kind == BodyKind::Rigid && !im.QueryVisible(*c, mask, triggers)))
            return m_closestHitFraction;
        btVector3 n = normalInWorldSpace
                          ? r.m_hitNormalLocal
                          : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        Vec3 nn = Normalized(FromBt(n));
        if (skipSeparating && Dot(nn, direction) >= -0.1f) return m_closestHitFraction; // away or grazing
        if (r.m_hitFraction >= m_closestHitFraction && found) return m_closestHitFraction;
        found = true;
        m_closestHitFraction = r.m_hitFraction;
        collider = c;
        normal = nn;
        point = FromBt(r.m_hitPointLocal);
        return r.m_hitFraction;
    }
    const Impl& im;
    LayerMask mask;
    bool triggers;
    const btCollisionObject* self = nullptr;
    int selfLayer = -1; // when set, the layer matrix applies
    bool skipStartOverlap = true;
    bool skipSeparating = false;
    Vec3 direction{0};
    bool found = false;
    Collider* collider = nullptr;
    Vec3 normal{0}, point{0};
};

inline bool Sweep(Impl& im, const btConvexShape& shape, Vec3 from, Vec3 to, SweepCallback& cb) {
    cb.direction = Normalized(to - from);
    btTransform a(btQuaternion::getIdentity(), ToBt(from)), b(btQuaternion::getIdentity(), ToBt(to));
    im.dw.convexSweepTest(&shape, a, b, cb, 0);
    return cb.found;
}

} // namespace nf::physics_detail
