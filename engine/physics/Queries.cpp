// Ray casts, sphere casts and sphere overlaps of PhysicsWorld.
#include "engine/physics/BulletInternal.h"

#include <algorithm>
#include <cmath>

namespace nf {

using namespace physics_detail;

namespace {

// The collider must not be null. The hit's transform is the object of the attached rigidbody when
// there is one, otherwise the collider's own.
RaycastHit MakeHit(Collider* c, Vec3 point, Vec3 normal, float distance) {
    RaycastHit h;
    h.point = point;
    h.normal = Normalized(normal);
    h.distance = distance;
    h.collider = c;
    h.rigidbody = c->attachedRigidbody();
    h.transform = h.rigidbody ? &h.rigidbody->object() : &c->object();
    return h;
}

// Collects hits for both ray queries. With all false it keeps one hit and shortens the ray to it;
// with all true it keeps the nearest hit of each collider.
struct RayCallback : btCollisionWorld::RayResultCallback {
    RayCallback(const Impl& i, LayerMask m, bool t, bool a, Vec3 f, Vec3 to)
        : im(i), mask(m), triggers(t), all(a), from(f), span(to - f) {}
    // Filters whole bodies before the exact ray test. A Rigid body can still pass here and have
    // the collider that was struck rejected in addSingleResult.
    bool needsCollision(btBroadphaseProxy* p) const override {
        return BodyVisible(im, p, mask, triggers, nullptr);
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        // Returning the current fraction unchanged leaves the ray's length alone, so colliders
        // beyond a rejected one can still be hit.
        if (r.m_hitFraction <= 0) return m_closestHitFraction; // the ray starts inside it
        Body* b = BodyOf(r.m_collisionObject);
        Collider* c = b->Resolve(ChildIndex(r.m_localShapeInfo));
        if (!c || (b->kind == BodyKind::Rigid && !im.QueryVisible(*c, mask, triggers)))
            return m_closestHitFraction;
        // A local normal only needs the body's rotation, so the basis is applied without the
        // translation.
        btVector3 n = normalInWorldSpace
                          ? r.m_hitNormalLocal
                          : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        float f = float(r.m_hitFraction);
        // The fraction runs along the whole span, so 0.25 of an 8 unit ray gives a distance of 2.
        RaycastHit h = MakeHit(c, from + span * f, FromBt(n), f * Length(span));
        m_collisionObject = r.m_collisionObject;
        if (all) {
            // One collider can report several times, for instance from several triangles. Reports
            // at 5 and then 3 leave a single entry at 3.
            auto it = std::find_if(hits.begin(), hits.end(), [&](auto& x) { return x.collider == c; });
            if (it == hits.end())
                hits.push_back(h);
            else if (h.distance < it->distance)
                *it = h;
            // The fraction is not lowered here, because a shorter ray would make Bullet drop the
            // colliders behind this one.
            return m_closestHitFraction;
        }
        // Lowering the fraction makes Bullet skip anything farther, so a later report is nearer
        // and may simply replace the stored hit.
        m_closestHitFraction = r.m_hitFraction;
        hits.assign(1, h);
        return r.m_hitFraction;
    }
    const Impl& im;
    LayerMask mask;
    bool triggers, all;
    Vec3 from, span;
    std::vector<RaycastHit> hits;
};

// Computes the end point of a ray or sweep, or returns false and leaves it unset. The negated
// comparisons also reject NaN, which a plain <= 0 test would let through.
bool RayEnds(Vec3 origin, Vec3 direction, float maxDistance, Vec3& to) {
    float len = Length(direction);
    if (!(len > 0) || !(maxDistance > 0) || !std::isfinite(len)) return false;
    // A direction that is already unit length is used as given: rescaling it moves the ray's
    // end by a last bit, which changes which grazing edge hits Bullet reports.
    const Vec3 unit = std::fabs(len - 1.0f) <= 1e-7f ? direction : direction / len;
    // The cap turns the default infinite distance into a finite end point; infinity times a zero
    // component would be NaN. Nothing beyond 100000 units is found, whatever maxDistance says.
    to = origin + unit * std::min(maxDistance, 1e5f);
    return true;
}

} // namespace

bool PhysicsWorld::Raycast(Vec3 origin, Vec3 direction, RaycastHit& hit, float maxDistance, LayerMask mask,
                           QueryTriggers triggers) {
    Vec3 to;
    if (!RayEnds(origin, direction, maxDistance, to)) return false;
    // Must come before the ray test, so that colliders added or moved since the last step are seen
    // where they are now.
    impl_->Sync(false);
    RayCallback cb(*impl_, mask, impl_->HitTriggers(triggers), false, origin, to);
    impl_->dw.rayTest(ToBt(origin), ToBt(to), cb);
    // On a miss the caller's hit is left as it was.
    if (cb.hits.empty()) return false;
    hit = cb.hits[0];
    return true;
}

bool PhysicsWorld::Raycast(Vec3 origin, Vec3 direction, float maxDistance, LayerMask mask,
                           QueryTriggers triggers) {
    RaycastHit h;
    return Raycast(origin, direction, h, maxDistance, mask, triggers);
}

std::vector<RaycastHit> PhysicsWorld::RaycastAll(Vec3 origin, Vec3 direction, float maxDistance,
                                                 LayerMask mask, QueryTriggers triggers) {
    Vec3 to;
    if (!RayEnds(origin, direction, maxDistance, to)) return {};
    impl_->Sync(false);
    RayCallback cb(*impl_, mask, impl_->HitTriggers(triggers), true, origin, to);
    impl_->dw.rayTest(ToBt(origin), ToBt(to), cb);
    // Bullet reports in no order of distance. Hits at equal distance keep the order they were
    // reported in.
    std::stable_sort(cb.hits.begin(), cb.hits.end(),
                     [](auto& a, auto& b) { return a.distance < b.distance; });
    // The vector is a member of a local, so without the move it would be copied.
    return std::move(cb.hits);
}

bool PhysicsWorld::SphereCast(Vec3 origin, float radius, Vec3 direction, RaycastHit& hit, float maxDistance,
                              LayerMask mask, QueryTriggers triggers) {
    Vec3 to;
    if (!RayEnds(origin, direction, maxDistance, to) || !(radius > 0)) return false;
    impl_->Sync(false);
    btSphereShape sphere(radius);
    SweepCallback cb(*impl_, mask, impl_->HitTriggers(triggers));
    if (!Sweep(*impl_, sphere, origin, to, cb)) return false;
    // The distance is how far the sphere's centre travels, not how far away the contact point is.
    // A fraction of 0.25 over 20 units gives 5, even though the surface touched may lie up to a
    // radius farther on.
    hit = MakeHit(cb.collider, cb.point, cb.normal, float(cb.m_closestHitFraction) * Distance(origin, to));
    return true;
}

namespace {
// Gathers each collider touching the query object once, in the order Bullet reports them.
struct OverlapCallback : btCollisionWorld::ContactResultCallback {
    OverlapCallback(const Impl& i, LayerMask m, bool t, const btCollisionObject* q)
        : im(i), mask(m), triggers(t), query(q) {}
    bool needsCollision(btBroadphaseProxy* p) const override {
        return BodyVisible(im, p, mask, triggers, query);
    }
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int index0,
                             const btCollisionObjectWrapper* w1, int, int index1) override {
        // Bullet also reports points that are close but still apart, with a positive distance.
        // Exact touching, at 0, counts as overlap.
        if (cp.getDistance() > 0) return 0;
        // The query sphere can arrive on either side of the pair, so it is recognised by its
        // address and the other side is the one examined.
        const bool firstIsQuery = w0->getCollisionObject() == query;
        const btCollisionObjectWrapper* other = firstIsQuery ? w1 : w0;
        int index = firstIsQuery ? index1 : index0;
        // A negative index names no child in the contact itself, so the one carried by the wrapper
        // is used to resolve the collider.
        if (index < 0) index = other->m_index;
        Body* b = BodyOf(other->getCollisionObject());
        if (!b) return 0;
        Collider* c = b->Resolve(index);
        if (!c || (b->kind == BodyKind::Rigid && !im.QueryVisible(*c, mask, triggers))) return 0;
        if (std::find(found.begin(), found.end(), c) == found.end()) found.push_back(c);
        return 0;
    }
    const Impl& im;
    LayerMask mask;
    bool triggers;
    const btCollisionObject* query;
    std::vector<Collider*> found;
};

// Shared by both sphere overlap queries. The sphere and its collision object live on the stack and
// are never added to the world; they only need to outlast contactTest.
std::vector<Collider*> Overlap(Impl& im, Vec3 center, float radius, LayerMask mask, bool triggers) {
    if (!(radius > 0)) return {};
    im.Sync(false);
    btSphereShape sphere(radius);
    btCollisionObject q;
    q.setCollisionShape(&sphere);
    q.setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(center)));
    OverlapCallback cb(im, mask, triggers, &q);
    im.dw.contactTest(&q, cb);
    return std::move(cb.found);
}
} // namespace

std::vector<Collider*> PhysicsWorld::OverlapSphere(Vec3 center, float radius, LayerMask mask,
                                                   QueryTriggers triggers) {
    return Overlap(*impl_, center, radius, mask, impl_->HitTriggers(triggers));
}

int PhysicsWorld::OverlapSphereNonAlloc(Vec3 center, float radius, Collider** results, int size,
                                        LayerMask mask, QueryTriggers triggers) {
    if (!results || size <= 0) return 0;
    auto all = Overlap(*impl_, center, radius, mask, impl_->HitTriggers(triggers));
    // A short buffer keeps the colliders nearest the centre, not the first Bullet reports: those
    // are the ground and walls of the level, which would crowd out what stands close by.
    if (int(all.size()) > size) {
        // Ranks by the closest point rather than the collider's position, so a large floor
        // underfoot counts as near. With size 2 and distances 4, 0 and 1, the colliders at 0 and 1
        // are kept.
        std::vector<std::pair<float, Collider*>> byDistance;
        byDistance.reserve(all.size());
        for (Collider* c : all)
            byDistance.emplace_back(Distance(center, c->ClosestPoint(center)), c);
        std::stable_sort(byDistance.begin(), byDistance.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        // Writing the order back lets the copy below serve both cases.
        for (size_t i = 0; i < all.size(); ++i)
            all[i] = byDistance[i].second;
    }
    // When everything fits, the entries stay in Bullet's order and are not sorted by distance.
    // Slots past the returned count are not written.
    int n = std::min(size, int(all.size()));
    for (int i = 0; i < n; ++i)
        results[i] = all[size_t(i)];
    return n;
}

} // namespace nf
