// The character mover: three passes per move, as stairs need them. Up by the step offset
// (and any upward part of the move), sideways with sliding, then down by what was stepped
// up (and any downward part). Landing on ground too steep to walk after a step undoes the
// step, so steep slopes cannot be climbed by stepping.
#include "engine/physics/CharacterController.h"

#include "engine/physics/BulletInternal.h"
#include "engine/scene/TypeRegistry.h"

#include <algorithm>
#include <cmath>

namespace nf {

void CharacterController::RegisterType() {
    TypeRegistry::Get()
        .Add<CharacterController>("CharacterController")
        .Base<Collider>()
        .Field("slopeLimit", &CharacterController::slopeLimit)
        .Field("stepOffset", &CharacterController::stepOffset)
        .Field("skinWidth", &CharacterController::skinWidth)
        .Field("center", &CharacterController::center)
        .Field("radius", &CharacterController::radius)
        .Field("height", &CharacterController::height)
        .Field("detectCollisions", &CharacterController::detectCollisions);
}

using namespace physics_detail;

namespace {

struct MoveHit {
    bool hit = false;
    Vec3 normal{0}, point{0};
    Collider* collider = nullptr;
    float dist = 0; // along the move until touching
};

struct PushOut : btCollisionWorld::ContactResultCallback {
    PushOut(const Impl& i, const btCollisionObject* s, int l) : im(i), self(s), layer(l) {}
    bool needsCollision(btBroadphaseProxy* p) const override {
        if (!BodyVisible(im, p, LayerMask::All(), false, self)) return false;
        return im.LayersCollide(layer, BodyOf(static_cast<btCollisionObject*>(p->m_clientObject))->layer());
    }
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                             const btCollisionObjectWrapper*, int, int) override {
        float d = float(cp.getDistance());
        if (d >= -1e-4f) return 0;
        Vec3 n = FromBt(cp.m_normalWorldOnB);
        if (w0->getCollisionObject() != self) n = -n;
        if (-d > depth) {
            depth = -d;
            push = n * -d;
        }
        return 0;
    }
    const Impl& im;
    const btCollisionObject* self;
    int layer;
    float depth = 0;
    Vec3 push{0};
};

// The normal of the surface under a contact point, read by a short ray just past the point:
// the capsule's round bottom meets a ledge's edge at a slant though the ledge is flat.
struct SurfaceRay : btCollisionWorld::ClosestRayResultCallback {
    SurfaceRay(const Impl& i, const btCollisionObject* s, int l, btVector3 a, btVector3 b)
        : ClosestRayResultCallback(a, b), im(i), self(s), layer(l) {}
    bool needsCollision(btBroadphaseProxy* p) const override {
        if (!BodyVisible(im, p, LayerMask::All(), false, self)) return false;
        return im.LayersCollide(layer, BodyOf(static_cast<btCollisionObject*>(p->m_clientObject))->layer());
    }
    const Impl& im;
    const btCollisionObject* self;
    int layer;
};

Vec3 SurfaceNormal(Impl& im, const btCollisionObject* self, int layer, Vec3 point, Vec3 capsule,
                   Vec3 fallback) {
    Vec3 out = Normalized(Vec3(point.x - capsule.x, 0, point.z - capsule.z));
    Vec3 from = point + out * 0.02f + Vec3(0, 0.05f, 0);
    Vec3 to = from - Vec3(0, 0.2f, 0);
    SurfaceRay ray(im, self, layer, ToBt(from), ToBt(to));
    im.dw.rayTest(ToBt(from), ToBt(to), ray);
    if (!ray.hasHit()) return fallback;
    return Normalized(FromBt(ray.m_hitNormalWorld));
}

} // namespace

uint32_t CharacterController::Move(Vec3 motion) {
    PhysicsWorld* pw = world().service<PhysicsWorld>();
    Body* b = physics_detail::Access::BodyOf(*this);
    if (!pw || !IsLive()) return flags_ = CollisionNone;
    Impl& im = pw->impl();
    im.Sync(false);
    b = physics_detail::Access::BodyOf(*this);
    if (!b) return flags_ = CollisionNone;
    SceneObject& o = object();
    if (!(Describe() == b->descs[0]) || o.LossyScale() != b->scales[0])
        im.Build(*b);
    else if (o.TransformStamp() != b->stamp)
        im.Place(*b);
    if (!b->co) return flags_ = CollisionNone;

    auto* shape = static_cast<btConvexShape*>(b->shape.get());
    const Vec3 start = o.Position();
    const Vec3 offs = FromBt(b->offset.getOrigin());
    const float skin = std::max(skinWidth, 1e-3f);
    const float cosLimit = Cos(Clamp(slopeLimit, 0.0f, 90.0f) * kDeg2Rad);
    const int layer = o.layer;
    btCollisionObject* co = b->co.get();

    auto setPlace = [&](Vec3 capsule) {
        btTransform t(btQuaternion::getIdentity(), ToBt(capsule));
        co->setWorldTransform(t);
    };

    Vec3 pos = start + offs; // capsule centre
    // Get out of anything we were left inside (spawned, grown, or something moved into us).
    for (int i = 0; i < 4; ++i) {
        setPlace(pos);
        PushOut cb(im, co, layer);
        im.dw.contactTest(co, cb);
        if (cb.depth <= 0) break;
        pos += cb.push * 1.001f;
    }

    std::vector<ControllerColliderHit> hits;
    const Vec3 moveDir = Normalized(motion);
    float travelled = 0;
    auto record = [&](const MoveHit& h) {
        if (!h.collider) return;
        for (auto& x : hits)
            if (x.collider == h.collider) return;
        ControllerColliderHit c;
        c.controller = this;
        c.collider = h.collider;
        c.rigidbody = h.collider->attachedRigidbody();
        c.transform = c.rigidbody ? &c.rigidbody->object() : &h.collider->object();
        c.point = h.point;
        c.normal = h.normal;
        c.moveDirection = moveDir;
        c.moveLength = travelled;
        hits.push_back(c);
    };
    // Sweeps from pos by delta; stops a skin's width off what it meets. Returns the
    // distance covered.
    auto moveBy = [&](Vec3 delta, MoveHit& h) -> float {
        h = {};
        float len = Length(delta);
        if (len < 1e-6f) return 0;
        Vec3 dir = delta / len;
        SweepCallback cb(im, LayerMask::All(), false);
        cb.self = co;
        cb.selfLayer = layer;
        cb.skipStartOverlap = false;
        cb.skipSeparating = true;
        setPlace(pos);
        // A skin further than asked, so ending up within a skin of a surface counts as touching it.
        const float reach = len + skin;
        if (!Sweep(im, *shape, pos, pos + dir * reach, cb)) {
            pos += delta;
            return len;
        }
        h.hit = true;
        h.normal = cb.normal;
        h.point = cb.point;
        h.collider = cb.collider;
        h.dist = float(cb.m_closestHitFraction) * reach;
        // Stop short along the move so the gap to the surface is a skin's width; backing
        // off along the normal instead would lift the capsule up steep slopes.
        float facing = std::max(-Dot(dir, h.normal), 0.1f);
        float moved = Clamp(h.dist - skin / facing, 0.0f, len);
        pos += dir * moved;
        return moved;
    };

    const float vert = motion.y;
    const Vec3 horiz(motion.x, 0, motion.z);
    const bool sideways = Length(horiz) > 1e-6f;
    const bool wasGrounded = (flags_ & CollisionBelow) != 0;

    const Vec3 from = pos;
    auto* capsule = static_cast<btCapsuleShape*>(b->shape.get());
    const float halfExtent = float(capsule->getHalfHeight() + capsule->getRadius());
    auto run = [&](float step) -> uint32_t {
        uint32_t flags = CollisionNone;
        hits.clear();
        travelled = 0;
        // Up.
        float upWanted = std::max(vert, 0.0f) + step;
        float stepUsed = 0;
        if (upWanted > 0) {
            MoveHit h;
            float moved = moveBy(Vec3(0, upWanted, 0), h);
            float vertDone = std::min(moved, std::max(vert, 0.0f));
            stepUsed = std::max(0.0f, moved - vertDone);
            if (vert > 0) travelled += vertDone;
            if (h.hit && vert > 0 && moved < vert - 1e-5f) {
                flags |= CollisionAbove;
                record(h);
            }
        }
        // Sideways, sliding along what is met.
        Vec3 remaining = horiz;
        for (int i = 0; i < 5 && Length(remaining) > 1e-5f; ++i) {
            MoveHit h;
            float len = Length(remaining);
            float moved = moveBy(remaining, h);
            travelled += moved;
            if (!h.hit) break;
            record(h);
            Vec3 left = remaining * std::max(0.0f, 1 - moved / len);
            Vec3 n = h.normal;
            if (n.y >= cosLimit) {
                left -= n * Dot(left, n); // walkable: follow it, up or down
            } else {
                flags |= n.y < -0.7f ? CollisionAbove : CollisionSides;
                Vec3 nh = Normalized(Vec3(n.x, 0, n.z)); // too steep: acts as a wall
                if (Length(nh) == 0) nh = n;
                float into = Dot(left, nh);
                if (into < 0) left -= nh * into;
            }
            remaining = left;
        }
        // Down.
        float down = stepUsed + std::max(-vert, 0.0f);
        if (down > 0) {
            MoveHit h;
            float moved = moveBy(Vec3(0, -down, 0), h);
            if (vert < 0) travelled += std::max(0.0f, moved - stepUsed);
            if (h.hit) {
                record(h);
                if (h.normal.y > 0.05f) flags |= CollisionBelow;
                if (h.normal.y < -0.7f) flags |= CollisionAbove;
                // A step may end only on walkable ground no higher than the step offset.
                if (step > 0 && pos.y > from.y + 1e-4f &&
                    (h.point.y > from.y - halfExtent + step + 0.01f ||
                     (h.normal.y < cosLimit &&
                      SurfaceNormal(im, co, layer, h.point, pos, h.normal).y < cosLimit)))
                    return ~0u;
            }
        }
        return flags;
    };

    float step = (sideways && wasGrounded) ? std::max(stepOffset, 0.0f) : 0.0f;
    uint32_t flags = run(step);
    if (flags == ~0u) { // stepped onto something too steep: do it again without the step
        pos = from;
        flags = run(0);
    }

    o.SetPosition(pos - offs);
    im.Place(*b);
    const float dt = time().deltaTime;
    velocity_ = dt > 0 ? (o.Position() - start) / dt : Vec3(0);
    flags_ = flags;

    auto comps = o.Components();
    for (const ControllerColliderHit& h : hits)
        for (auto& c : comps)
            if (c->IsLive()) c->OnControllerColliderHit(h);
    return flags;
}

ShapeDesc CharacterController::Describe() const {
    ShapeDesc d;
    d.kind = ShapeKind::Capsule;
    d.center = center;
    d.radius = radius;
    d.height = height;
    d.direction = 1;
    d.fitRadius = true;
    return d;
}

Vec3 CharacterController::ClosestPoint(Vec3 p) const {
    return ClosestPointOnCapsule(Describe(), p);
}

} // namespace nf
