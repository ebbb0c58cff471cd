// The character mover: three passes per move, as stairs need them. Up by the step offset
// (and any upward part of the move), sideways with sliding, then down by what was stepped
// up (and any downward part). Landing on ground too steep to walk after a step undoes the
// step, so steep slopes cannot be climbed by stepping.
#include "engine/physics/CharacterController.h"

#include "engine/physics/BulletInternal.h"

#include <algorithm>
#include <cmath>

namespace nf {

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
    const float cosLimit = std::cos(Clamp(slopeLimit, 0.0f, 90.0f) * kDeg2Rad);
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
    // distance actually covered along delta.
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
        if (!Sweep(im, *shape, pos, pos + delta, cb)) {
            pos += delta;
            return len;
        }
        h.hit = true;
        h.normal = cb.normal;
        h.point = cb.point;
        h.collider = cb.collider;
        h.dist = float(cb.m_closestHitFraction) * len;
        Vec3 before = pos;
        pos += dir * h.dist + h.normal * skin;
        // Never let the push off the surface carry us further than asked.
        float along = Dot(pos - before, dir);
        if (along > h.dist) pos -= dir * (along - h.dist);
        return std::max(0.0f, Dot(pos - before, dir));
    };

    const float vert = motion.y;
    const Vec3 horiz(motion.x, 0, motion.z);
    const bool sideways = Length(horiz) > 1e-6f;
    const bool wasGrounded = (flags_ & CollisionBelow) != 0;

    const Vec3 from = pos;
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
                if (step > 0 && h.normal.y < cosLimit && pos.y > from.y + 1e-4f) return ~0u;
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

} // namespace nf
