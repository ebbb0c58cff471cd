/*
 * Keeps a Bullet world in step with the scene's colliders and rigid bodies, and turns Bullet's
 * contacts into enter and exit callbacks. Adding a component just lists it and sets a flag; Sync
 * later gives colliders their Body records, builds Bullet objects and picks up changed fields and
 * transforms. A fixed step runs Sync, PreStep, the simulation, PostStep and Report in that order,
 * as later stages use what earlier ones left. Body records carry the shared state: the values last
 * built, the transform stamp last seen, and the velocity and origin before the step.
 */
#include "engine/physics/PhysicsWorld.h"

#include "engine/physics/BulletInternal.h"
#include "engine/scene/Layers.h"

#include <algorithm>
#include <cmath>

namespace nf {

using namespace physics_detail;

namespace physics_detail {

SceneObject& Body::object() const {
    if (kind == BodyKind::Rigid) return rigidbody->object();
    return colliders[0]->object();
}

bool Body::Dynamic() const {
    return kind == BodyKind::Rigid && rigidbody && !rigidbody->isKinematic;
}

namespace {

// Broadphase pairs: only those that can push something or report a trigger.
struct PairFilter : btOverlapFilterCallback {
    explicit PairFilter(Impl& i) : impl(i) {}
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        Body* a = BodyOf(static_cast<btCollisionObject*>(p0->m_clientObject));
        Body* b = BodyOf(static_cast<btCollisionObject*>(p1->m_clientObject));
        return a && b && impl.PairAllowed(*a, *b);
    }
    Impl& impl;
};

// The layer matrix and flags can change after a pair was made; the narrow phase checks
// again and drops stale contacts.
void NearCallback(btBroadphasePair& pair, btCollisionDispatcher& d, const btDispatcherInfo& info) {
    Body* a = BodyOf(static_cast<btCollisionObject*>(pair.m_pProxy0->m_clientObject));
    Body* b = BodyOf(static_cast<btCollisionObject*>(pair.m_pProxy1->m_clientObject));
    if (a && b && !a->world->impl().PairAllowed(*a, *b)) {
        // Report reads all manifolds the dispatcher holds, so points left here would keep a
        // disallowed pair in `touching`. A pair without an algorithm has no manifolds yet.
        if (pair.m_algorithm) {
            btManifoldArray manifolds;
            pair.m_algorithm->getAllContactManifolds(manifolds);
            for (int i = 0; i < manifolds.size(); ++i)
                manifolds[i]->clearManifold();
        }
        return;
    }
    btCollisionDispatcher::defaultNearCallback(pair, d, info);
}

constexpr float kEnterDistance = 0.005f; // closer than this starts a contact; any point keeps it

} // namespace

Impl::Impl(PhysicsWorld& o) : owner(o) {
    filter = std::make_unique<PairFilter>(*this);
    dw.getPairCache()->setOverlapFilterCallback(filter.get());
    dispatcher.setNearCallback(&NearCallback);
    dw.setGravity(ToBt(o.gravity()));
}

Impl::~Impl() {
    for (auto& b : bodies)
        Unlink(*b);
    for (Collider* c : colliders) {
        Access::BodyOf(*c) = nullptr;
        Access::World(*c) = nullptr;
    }
    for (Rigidbody* r : rigidbodies) {
        Access::BodyOf(*r) = nullptr;
        Access::World(*r) = nullptr;
    }
}

// A set bit means the two layers ignore each other: with bit 5 set in row 3, LayersCollide(3, 5)
// is false. A layer outside 0..31 has no row or bit and counts as colliding.
bool Impl::LayersCollide(int a, int b) const {
    if (a < 0 || a >= 32 || b < 0 || b >= 32) return true;
    return ((Access::Matrix(owner)[a] >> b) & 1u) == 0;
}

// One dynamic body is enough for a pair. Without one, a trigger must be involved and at least one
// side must be moving, so two kinematic solids pass through each other unreported.
bool Impl::PairAllowed(const Body& a, const Body& b) const {
    if (&a == &b || !a.co || !b.co) return false;
    if (a.rigidbody && a.rigidbody == b.rigidbody) return false; // a body's own trigger
    for (const Body* x : {&a, &b})
        if (x->kind == BodyKind::Controller &&
            !static_cast<const CharacterController*>(x->colliders[0])->detectCollisions)
            return false;
    if (!LayersCollide(a.layer(), b.layer())) return false;
    if (a.Dynamic() || b.Dynamic()) return true;
    return (a.trigger || b.trigger) && (a.Moving() || b.Moving());
}

bool Impl::HitTriggers(QueryTriggers q) const {
    return q == QueryTriggers::Collide || (q == QueryTriggers::UseGlobal && owner.queriesHitTriggers);
}

bool Impl::QueryVisible(const Collider& c, LayerMask mask, bool hitTriggers) const {
    if (!mask.Contains(c.object().layer)) return false;
    return !c.isTrigger || hitTriggers;
}

// The record starts without a Bullet object, which Build makes at the next Sync, so code in
// between must accept a null `co`.
Body& Impl::NewBody(BodyKind kind) {
    auto b = std::make_unique<Body>();
    b->kind = kind;
    b->world = &owner;
    b->dirty = true;
    pendingBuild = true;
    bodies.push_back(std::move(b));
    return *bodies.back();
}

void Impl::Unlink(Body& b) {
    if (!b.co) return;
    if (b.kind == BodyKind::Rigid)
        dw.removeRigidBody(static_cast<btRigidBody*>(b.co.get()));
    else
        dw.removeCollisionObject(b.co.get());
    b.co.reset();
}

// Saves the live velocities into the Rigidbody first, because Unlink frees the Bullet object that
// holds them and a later Build starts from the saved values. The last record is swapped into the
// gap, so `bodies` changes order and `b` is gone on return; don't call this while walking
// `bodies`.
void Impl::DestroyBody(Body& b) {
    if (b.kind == BodyKind::Rigid && b.rigidbody) {
        if (auto* r = static_cast<btRigidBody*>(b.co.get())) {
            Access::Velocity(*b.rigidbody) = FromBt(r->getLinearVelocity());
            Access::AngularVelocity(*b.rigidbody) = FromBt(r->getAngularVelocity());
        }
        Access::BodyOf(*b.rigidbody) = nullptr;
    }
    Unlink(b);
    for (Collider* c : b.colliders)
        Access::BodyOf(*c) = nullptr;
    auto it = std::find_if(bodies.begin(), bodies.end(), [&](auto& p) { return p.get() == &b; });
    if (it != bodies.end()) {
        std::swap(*it, bodies.back());
        bodies.pop_back();
    }
}

namespace {
// `bodies`: the world's rigid bodies, which are the only ones the search can find. Every
// collider is assigned again when one comes or goes (a zombie's hand switched by its attack),
// so a world of many colliders and no bodies must not pay a climb for each.
Rigidbody* OwnerBody(Collider& c, const std::vector<Rigidbody*>& bodies) {
    if (bodies.empty() || dynamic_cast<CharacterController*>(&c)) return nullptr;
    // Climbs from the collider's own object to the root, so the nearest usable rigid body wins.
    // One already removed from the world has a null World and is passed over.
    for (SceneObject* o = &c.object(); o; o = o->Parent())
        for (const auto& comp : o->Components())
            if (auto* r = dynamic_cast<Rigidbody*>(comp.get()); r && !r->IsDestroyed() && Access::World(*r))
                return r;
    return nullptr;
}
} // namespace

// Sorts a collider into a record: a controller gets its own, a trigger below a rigid body becomes
// Attached with its own, a solid one joins the body's compound, and one with no rigid body above
// is Static. If kind and rigid body are unchanged it returns early, so running this over the whole
// list leaves settled records alone.
void Impl::Assign(Collider& c) {
    Rigidbody* rb = OwnerBody(c, rigidbodies);
    BodyKind kind = dynamic_cast<CharacterController*>(&c) ? BodyKind::Controller
                    : rb ? (c.isTrigger ? BodyKind::Attached : BodyKind::Rigid)
                         : BodyKind::Static;
    Body* cur = Access::BodyOf(c);
    if (cur && cur->kind == kind && cur->rigidbody == rb) return;
    Detach(c);
    if (kind == BodyKind::Rigid) {
        Body* b = Access::BodyOf(*rb);
        if (!b) {
            b = &NewBody(BodyKind::Rigid);
            b->rigidbody = rb;
            Access::BodyOf(*rb) = b;
        }
        b->colliders.push_back(&c);
        b->dirty = true;
        pendingBuild = true;
        Access::BodyOf(c) = b;
        return;
    }
    Body& b = NewBody(kind);
    b.colliders.push_back(&c);
    b.rigidbody = rb;
    Access::BodyOf(c) = &b;
}

void Impl::Detach(Collider& c) {
    Body* b = Access::BodyOf(c);
    if (!b) return;
    Access::BodyOf(c) = nullptr;
    if (b->kind != BodyKind::Rigid) {
        b->colliders.clear();
        DestroyBody(*b);
        return;
    }
    std::erase(b->colliders, &c);
    // Child indices must match the collider list before anyone queries again.
    if (clearing) {
        b->dirty = true;
        pendingBuild = true;
    } else {
        Build(*b);
    }
}

// Moves a single-collider record to its object's pose. The stamp is taken even without a Bullet
// object, so Sync does not come back for a collider with no shape. During Build the object is not
// in the world yet and has no broadphase handle, hence the test before updating its bounds.
void Impl::Place(Body& b) {
    if (b.colliders.empty()) return;
    Collider& c = *b.colliders[0];
    SceneObject& o = c.object();
    b.stamp = o.TransformStamp();
    if (!b.co) return;
    btTransform t = ToBt(o.Position(), c.ShapeRotation()) * b.offset;
    b.co->setWorldTransform(t);
    b.co->setInterpolationWorldTransform(t);
    if (b.co->getBroadphaseHandle()) dw.updateSingleAabb(b.co.get());
}

void Impl::Build(Body& b) {
    b.dirty = false;
    Vec3 v{0}, w{0};
    if (b.kind == BodyKind::Rigid) {
        // Read before Unlink frees the old object, so a body keeps its motion through a rebuild. A
        // first build takes the velocities stored on the Rigidbody.
        if (auto* r = static_cast<btRigidBody*>(b.co.get())) {
            v = FromBt(r->getLinearVelocity());
            w = FromBt(r->getAngularVelocity());
        } else {
            v = Access::Velocity(*b.rigidbody);
            w = Access::AngularVelocity(*b.rigidbody);
        }
    }
    // The Bullet object goes before the shapes, because it refers to them by raw pointer.
    Unlink(b);
    b.parts.clear();
    b.shape.reset();
    b.mesh.reset();
    b.descs.clear();
    b.scales.clear();
    std::string error;
    auto report = [&](Collider& c) {
        if (!error.empty())
            owner.world().log().Error("physics: " + c.TypeName() + " on '" + c.object().Path() +
                                      "': " + error);
        error.clear();
    };

    if (b.kind != BodyKind::Rigid) {
        Collider& c = *b.colliders[0];
        ShapeDesc d = c.Describe();
        Vec3 s = c.object().LossyScale();
        b.descs = {d};
        b.scales = {s};
        b.trigger = c.isTrigger;
        b.shape = MakeShape(d, s, false, b.offset, &b.mesh, error);
        report(c);
        b.stamp = c.object().TransformStamp();
        // A collider without a usable shape stays out of the world. Its description and scale are
        // already recorded, so Sync tries again when they change instead of logging the same error
        // each step.
        if (!b.shape) return;
        b.co = std::make_unique<btCollisionObject>();
        b.co->setCollisionShape(b.shape.get());
        b.co->setUserPointer(&b);
        int flags = b.kind == BodyKind::Static ? btCollisionObject::CF_STATIC_OBJECT
                                               : btCollisionObject::CF_KINEMATIC_OBJECT;
        if (b.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
        b.co->setCollisionFlags(flags);
        if (b.kind != BodyKind::Static) b.co->setActivationState(DISABLE_DEACTIVATION);
        Place(b);
        dw.addCollisionObject(b.co.get(), 1, -1);
        return;
    }

    Rigidbody& rb = *b.rigidbody;
    SceneObject& ro = rb.object();
    const Vec3 rp = ro.Position();
    const Quat rq = ro.Rotation();
    const Quat inv = Inverse(rq);
    auto compound = std::make_unique<btCompoundShape>(true, int(b.colliders.size()));
    bool alone = false; // one collider placed at the body's own origin
    for (size_t i = 0; i < b.colliders.size(); ++i) {
        Collider& c = *b.colliders[i];
        Access::Child(c) = int(i);
        ShapeDesc d = c.Describe();
        Vec3 s = c.object().LossyScale();
        b.descs.push_back(d);
        b.scales.push_back(s);
        btTransform off;
        auto shape = MakeShape(d, s, true, off, nullptr, error);
        report(c);
        alone = shape && b.colliders.size() == 1 && &c.object() == &ro && off == btTransform::getIdentity();
        if (!shape) shape = std::make_unique<btCompoundShape>(false, 0); // keeps child indices aligned
        // The collider's pose in the body's frame: with an unrotated body at x = 10 and a collider
        // at x = 12, lp.x is 2. Distances stay in world units, since scale goes to MakeShape and
        // not into the child transform.
        Vec3 lp = Rotate(inv, c.object().Position() - rp);
        Quat lq = inv * c.ShapeRotation();
        compound->addChildShape(ToBt(lp, lq) * off, shape.get());
        b.parts.push_back(std::move(shape));
    }
    const bool kinematic = rb.isKinematic;
    // Bullet takes mass 0 as immovable, so a dynamic body with zero or negative mass is raised to
    // 0.0001.
    const float mass = kinematic ? 0.0f : std::max(rb.mass, 1e-4f);
    btVector3 inertia(0, 0, 0);
    if (mass > 0 && compound->getNumChildShapes() > 0) compound->calculateLocalInertia(mass, inertia);
    // A lone collider at the origin is the body's shape itself, which spares Bullet the
    // compound's per-contact child work; inertia and the fast-motion sphere still come from
    // the compound, so they stay as they were.
    btCollisionShape* own = alone ? b.parts[0].get() : compound.get();
    btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, own, inertia);
    auto body = std::make_unique<btRigidBody>(info);
    body->setWorldTransform(ToBt(rp, rq));
    body->setInterpolationWorldTransform(body->getWorldTransform());
    body->setUserPointer(&b);
    if (kinematic)
        body->setCollisionFlags(body->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
    body->setActivationState(DISABLE_DEACTIVATION);
    b.shape = std::move(compound);
    b.co = std::move(body);
    b.trigger = false;
    b.stamp = ro.TransformStamp();
    auto* r = static_cast<btRigidBody*>(b.co.get());
    dw.addRigidBody(r, 1, -1);
    if (!kinematic) {
        r->setLinearVelocity(ToBt(v));
        r->setAngularVelocity(ToBt(w));
        // Fast bodies: a sphere inside the body is swept along each step's motion.
        btVector3 lo, hi;
        b.shape->getAabb(btTransform::getIdentity(), lo, hi);
        btVector3 half = (hi - lo) * 0.5f;
        b.ccdCenter = (hi + lo) * 0.5f;
        b.ccdRadius = std::max(0.0f, float(std::min({half.x(), half.y(), half.z()})) * 0.8f);
    }
    ApplyParams(b);
}

// Copies gravity and constraints to Bullet and records the values used, which Sync compares with
// the fields to notice a change. Frozen axes get factor 0: constraints 4 with freezeRotation set
// becomes 4 | 112 = 116, giving linear factor (1, 0, 1) and angular factor (0, 0, 0).
void Impl::ApplyParams(Body& b) {
    auto* r = static_cast<btRigidBody*>(b.co.get());
    Rigidbody& rb = *b.rigidbody;
    b.builtMass = rb.mass;
    b.builtKinematic = rb.isKinematic;
    if (!r) return;
    if (rb.useGravity) {
        r->setFlags(r->getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
        r->setGravity(dw.getGravity());
    } else {
        // Without the flag a later SetGravity would give this body the world's gravity again,
        // since Bullet passes a new value on to its bodies.
        r->setFlags(r->getFlags() | BT_DISABLE_WORLD_GRAVITY);
        r->setGravity(btVector3(0, 0, 0));
    }
    b.builtGravity = rb.useGravity;
    int c = rb.constraints;
    r->setLinearFactor(btVector3((c & FreezePositionX) ? 0 : 1, (c & FreezePositionY) ? 0 : 1,
                                 (c & FreezePositionZ) ? 0 : 1));
    if (rb.freezeRotation) c |= FreezeRotation;
    r->setAngularFactor(btVector3((c & FreezeRotationX) ? 0 : 1, (c & FreezeRotationY) ? 0 : 1,
                                  (c & FreezeRotationZ) ? 0 : 1));
    b.builtConstraints = c;
}

// Works in three stages: assign colliders to records, build dirty records and, when `full`,
// compare each record with its components and rebuild or move it. Assignment comes first because
// it creates and dirties records. With `full` false, field and transform edits on settled records
// wait.
void Impl::Sync(bool full) {
    if (structureDirty) {
        structureDirty = false;
        auto list = colliders;
        for (Collider* c : list)
            Assign(*c);
        // A rigid body with no solid collider still gets a record, so gravity, forces and
        // velocities act on it.
        for (Rigidbody* r : rigidbodies)
            if (!Access::BodyOf(*r)) {
                Body& b = NewBody(BodyKind::Rigid);
                b.rigidbody = r;
                Access::BodyOf(*r) = &b;
            }
    }
    if (pendingBuild) {
        pendingBuild = false;
        for (size_t i = 0; i < bodies.size(); ++i)
            if (bodies[i]->dirty) Build(*bodies[i]);
    }
    if (!full) return;

    for (size_t i = 0; i < bodies.size(); ++i) {
        Body& b = *bodies[i];
        if (b.kind != BodyKind::Rigid) {
            Collider& c = *b.colliders[0];
            if (c.isTrigger != b.trigger && b.kind == BodyKind::Attached) {
                // Assign would create and destroy records in the middle of this loop, so the
                // change is left to the Sync(false) at the end.
                structureDirty = true; // a body's trigger turned solid: joins the compound
                continue;
            }
            if (c.isTrigger != b.trigger || !(c.Describe() == b.descs[0]) ||
                c.object().LossyScale() != b.scales[0])
                Build(b);
            else if (c.object().TransformStamp() != b.stamp)
                Place(b);
            continue;
        }
        Rigidbody& rb = *b.rigidbody;
        bool rebuild = rb.mass != b.builtMass || rb.isKinematic != b.builtKinematic;
        for (size_t k = 0; k < b.colliders.size() && !rebuild; ++k) {
            Collider& c = *b.colliders[k];
            if (c.isTrigger) {
                structureDirty = true;
                break;
            }
            rebuild = !(c.Describe() == b.descs[k]) || c.object().LossyScale() != b.scales[k];
        }
        if (rebuild) {
            Build(b);
            continue;
        }
        auto* r = static_cast<btRigidBody*>(b.co.get());
        if (!r) continue;
        // Must be combined as in ApplyParams; otherwise a body with freezeRotation would look
        // changed at each Sync.
        int c = rb.constraints | (rb.freezeRotation ? int(FreezeRotation) : 0);
        if (rb.useGravity != b.builtGravity || c != b.builtConstraints) ApplyParams(b);
        SceneObject& o = rb.object();
        // A different stamp means something other than PostStep's own write moved the object, so
        // the body jumps there with its velocity kept.
        if (o.TransformStamp() != b.stamp) {
            b.stamp = o.TransformStamp();
            btTransform t = ToBt(o.Position(), o.Rotation());
            r->setWorldTransform(t);
            // A kinematic body keeps its old interpolation transform, since Bullet derives its
            // velocity from the gap between the two.
            if (!rb.isKinematic) r->setInterpolationWorldTransform(t);
            dw.updateSingleAabb(r);
        }
    }
    // Goes one level deep: Sync(false) returns before the pass that can set the flag again.
    if (structureDirty) Sync(false);
}

// Records velocity and origin before the solver changes them, for Report's relative velocity and
// for ClampFastMotion. Static, attached and kinematic records keep zero, so collision callbacks
// count them as still. Stored forces are cleared even when the body is kinematic, so they last one
// step and don't pile up until it turns dynamic.
void Impl::PreStep(float) {
    for (auto& bp : bodies) {
        Body& b = *bp;
        b.preStepVelocity = Vec3(0);
        if (b.kind == BodyKind::Controller)
            b.preStepVelocity = static_cast<CharacterController*>(b.colliders[0])->velocity();
        if (b.kind != BodyKind::Rigid) continue;
        Rigidbody& rb = *b.rigidbody;
        auto* r = static_cast<btRigidBody*>(b.co.get());
        Vec3& f = Access::Force(rb);
        Vec3& t = Access::Torque(rb);
        if (r && !rb.isKinematic) {
            b.preStepVelocity = FromBt(r->getLinearVelocity());
            b.preStepOrigin = r->getWorldTransform().getOrigin();
            r->applyCentralForce(ToBt(f));
            r->applyTorque(ToBt(t));
        }
        f = t = Vec3(0);
    }
}

// Moves a body that went further than its own size in one step back to where a sphere
// inside it first met something solid; the next step's contacts then stop it.
void Impl::ClampFastMotion(Body& b) {
    auto* r = static_cast<btRigidBody*>(b.co.get());
    if (b.ccdRadius <= 0) return;
    btTransform t = r->getWorldTransform();
    btVector3 motion = t.getOrigin() - b.preStepOrigin;
    // At 100 units per second and a 0.02 step the motion is 2. With a radius of 0.4 that is swept,
    // while a motion below 0.4 is left to ordinary contacts. A hit at fraction 0.25 puts the
    // origin 0.5 along the path; velocity and the new rotation stay as they are.
    if (motion.length() < b.ccdRadius) return;
    btVector3 c = t.getBasis() * b.ccdCenter;
    Vec3 from = FromBt(b.preStepOrigin + c), to = FromBt(t.getOrigin() + c);
    SweepCallback cb(*this, LayerMask::All(), false);
    cb.self = r;
    cb.selfLayer = b.layer();
    cb.skipSeparating = true;
    btSphereShape sphere(b.ccdRadius);
    if (!Sweep(*this, sphere, from, to, cb)) return;
    t.setOrigin(b.preStepOrigin + motion * cb.m_closestHitFraction);
    r->setWorldTransform(t);
    r->setInterpolationWorldTransform(t);
}

void Impl::PostStep(float dt) {
    for (auto& bp : bodies) {
        Body& b = *bp;
        if (b.kind != BodyKind::Rigid || !b.co || b.rigidbody->isKinematic) continue;
        auto* r = static_cast<btRigidBody*>(b.co.get());
        Rigidbody& rb = *b.rigidbody;
        // Drag 2 with a 0.02 step keeps 0.96 of the velocity. Above 50 the factor would turn
        // negative and reverse the body, so it is held at 0.
        r->setLinearVelocity(r->getLinearVelocity() * std::max(0.0f, 1 - rb.drag * dt));
        r->setAngularVelocity(r->getAngularVelocity() * std::max(0.0f, 1 - rb.angularDrag * dt));
        ClampFastMotion(b);
        const btTransform& t = r->getWorldTransform();
        SceneObject& o = rb.object();
        o.SetPositionAndRotation(FromBt(t.getOrigin()), FromBt(t.getRotation()));
        // Taken after the write above, so the next Sync does not mistake the step's own result for
        // a move by game code.
        b.stamp = o.TransformStamp();
    }
    for (auto& bp : bodies)
        if (bp->kind == BodyKind::Attached && bp->colliders[0]->object().TransformStamp() != bp->stamp)
            Place(*bp);
}

namespace {
SceneObject* TransformOf(Collider& c) {
    Rigidbody* r = c.attachedRigidbody();
    return r ? &r->object() : &c.object();
}

// Calls f on the live components of the collider's object and of its rigid body's object. When
// both are one object the second slot stays null, so no component hears an event twice. IsLive is
// tested right before each call, so a component switched off by an earlier callback is skipped.
template <class F> void ForTargets(Collider& self, F&& f) {
    SceneObject* objs[2] = {&self.object(), nullptr};
    if (Rigidbody* r = self.attachedRigidbody(); r && &r->object() != &self.object()) objs[1] = &r->object();
    for (SceneObject* o : objs) {
        if (!o) continue;
        auto comps = o->Components(); // callbacks may add or remove components
        for (auto& c : comps)
            if (c->IsLive()) f(*c);
    }
}
} // namespace

void Impl::SendTrigger(Collider& self, Collider& other, bool enter) {
    ForTargets(self, [&](Component& c) {
        if (enter)
            c.OnTriggerEnter(other);
        else
            c.OnTriggerExit(other);
    });
}

void Impl::SendCollision(Collider& self, Collider& other, const std::vector<ContactPoint>& pts, Vec3 relVel) {
    Collision col;
    col.collider = &other;
    col.rigidbody = other.attachedRigidbody();
    col.transform = TransformOf(other);
    col.relativeVelocity = relVel;
    col.contacts = pts;
    ForTargets(self, [&](Component& c) { c.OnCollisionEnter(col); });
}

// Collects contact points into runs, sorts the runs by pair and walks them beside `touching`, the
// sorted pairs of the last report, to find which contacts are new and which have ended. Events are
// gathered first and sent last, because callbacks may add or remove colliders and so change the
// lists walked here.
void Impl::Report() {
    // Every contact point as (pair, manifold, point), in manifold order; runs of one pair.
    std::vector<PointRef>& refs = reportPoints;
    std::vector<PointRun>& runs = reportRuns;
    refs.clear();
    runs.clear();
    const int n = dispatcher.getNumManifolds();
    for (int i = 0; i < n; ++i) {
        btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
        const int np = m->getNumContacts();
        if (np == 0) continue;
        Body* A = BodyOf(m->getBody0());
        Body* B = BodyOf(m->getBody1());
        if (!A || !B) continue;
        for (int j = 0; j < np; ++j) {
            const btManifoldPoint& pt = m->getContactPoint(j);
            Collider* ca = A->Resolve(pt.m_index0);
            Collider* cb = B->Resolve(pt.m_index1);
            if (!ca || !cb || ca == cb) continue;
            const PairKey key = MakeKey(ca, cb);
            const float dist = float(pt.getDistance());
            const bool trigger = ca->isTrigger || cb->isTrigger;
            const int at = int(refs.size());
            refs.push_back({key, i, j});
            // A manifold with three points of one pair, then one with a single point of another,
            // gives runs [0, 3) and [3, 4). A pair has several runs when its points alternate with
            // another's, hence the merging below.
            if (!runs.empty() && runs.back().end == at && runs.back().key == key) {
                PointRun& r = runs.back();
                r.end = at + 1;
                r.minDist = std::min(r.minDist, dist);
                r.trigger = trigger;
            } else {
                runs.push_back({key, at, at + 1, dist, trigger});
            }
        }
    }
    // Runs of one pair side by side, in the order their points came.
    std::sort(runs.begin(), runs.end(), [](const PointRun& x, const PointRun& y) {
        return x.key < y.key || (x.key == y.key && x.begin < y.begin);
    });

    struct Event {
        bool enter;
        bool trigger;
        Collider* a;
        Collider* b;
        Vec3 relVel{0};                // for a
        std::vector<ContactPoint> pts; // seen from a
    };
    std::vector<Event> events;
    std::vector<Touch>& next = reportNext;
    next.clear();
    // Contact points of a new contact, seen from key.a; the manifolds are still as the step
    // left them.
    auto gather = [&](size_t first, size_t last, Event& ev) {
        bool velSet = false;
        for (size_t g = first; g < last; ++g)
            for (int k = runs[g].begin; k < runs[g].end; ++k) {
                const PointRef& ref = refs[size_t(k)];
                btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(ref.manifold);
                const btManifoldPoint& pt = m->getContactPoint(ref.point);
                Body* A = BodyOf(m->getBody0());
                Body* B = BodyOf(m->getBody1());
                // The key's first collider may be on either side of the manifold. Bullet's normal
                // points toward A, so it is negated when key.a is on B, and the point is taken
                // from the other collider's surface.
                const bool aFirst = ref.key.a == A->Resolve(pt.m_index0);
                ContactPoint cp;
                cp.thisCollider = ref.key.a;
                cp.otherCollider = ref.key.b;
                cp.separation = float(pt.getDistance());
                Vec3 nB = FromBt(pt.m_normalWorldOnB); // from B toward A
                cp.normal = aFirst ? nB : -nB;
                cp.point = FromBt(aFirst ? pt.getPositionWorldOnB() : pt.getPositionWorldOnA());
                ev.pts.push_back(cp);
                if (!velSet) {
                    velSet = true;
                    // PreStep's values are used because the solver has changed the live ones by
                    // now. If a moved at 3 along an axis and b at -1, relVel is -4 there.
                    Vec3 va = A->preStepVelocity, vb = B->preStepVelocity;
                    ev.relVel = aFirst ? vb - va : va - vb;
                }
            }
    };
    size_t t = 0; // walks `touching` alongside
    for (size_t g = 0; g < runs.size();) {
        const PairKey key = runs[g].key;
        size_t last = g;
        float minDist = 1e9f;
        bool trigger = false;
        for (; last < runs.size() && runs[last].key == key; ++last) {
            minDist = std::min(minDist, runs[last].minDist);
            trigger = runs[last].trigger;
        }
        while (t < touching.size() && touching[t].key < key)
            ++t;
        // Entering needs a closer touch than staying, so a jittering pair does not enter again and
        // again. A new pair at 0.01 is ignored, at 0.004 it enters, and back at 0.01 it is kept
        // without an event until no contact point is left.
        if (t < touching.size() && touching[t].key == key) {
            next.push_back({key, trigger});
        } else if (minDist < kEnterDistance) {
            next.push_back({key, trigger});
            Event& ev = events.emplace_back();
            ev.enter = true;
            ev.trigger = trigger;
            ev.a = key.a;
            ev.b = key.b;
            gather(g, last, ev);
        }
        g = last;
    }
    for (size_t i = 0, k = 0; i < touching.size(); ++i) {
        while (k < next.size() && next[k].key < touching[i].key)
            ++k;
        const bool kept = k < next.size() && next[k].key == touching[i].key;
        // Triggers report an exit, while solid pairs leave `touching` silently. The flag stored at
        // the last report decides, as a vanished pair has no points to read it from.
        if (!kept && touching[i].trigger)
            events.push_back({false, true, touching[i].key.a, touching[i].key.b, Vec3(0), {}});
    }
    // Swapped before the callbacks, since RemoveCollider edits `touching` when one of them removes
    // a collider.
    touching.swap(next);
    if (events.empty()) return;

    // RemoveCollider clears the World pointer, so events for a collider removed by an earlier
    // callback are dropped, even between the two halves of one event.
    auto alive = [](Collider* c) { return Access::World(*c) != nullptr; };
    for (Event& ev : events) {
        if (!alive(ev.a) || !alive(ev.b)) continue;
        if (ev.trigger) {
            SendTrigger(*ev.a, *ev.b, ev.enter);
            if (alive(ev.a) && alive(ev.b)) SendTrigger(*ev.b, *ev.a, ev.enter);
            continue;
        }
        SendCollision(*ev.a, *ev.b, ev.pts, ev.relVel);
        if (!alive(ev.a) || !alive(ev.b)) continue;
        std::vector<ContactPoint> flipped = ev.pts;
        for (ContactPoint& p : flipped) {
            std::swap(p.thisCollider, p.otherCollider);
            p.normal = -p.normal;
        }
        SendCollision(*ev.b, *ev.a, flipped, -ev.relVel);
    }
}

} // namespace physics_detail

// ---------------------------------------------------------------------------------------

PhysicsWorld::PhysicsWorld(World& world) : world_(&world), impl_(std::make_unique<Impl>(*this)) {}
PhysicsWorld::~PhysicsWorld() = default;

void PhysicsWorld::SetGravity(Vec3 g) {
    gravity_ = g;
    impl_->dw.setGravity(ToBt(g));
}

int PhysicsWorld::LayerFromName(std::string_view name) {
    return nf::LayerFromName(name);
}

// Names with no layer are skipped without an error, and an empty list gives an empty mask. Layers
// 3 and 5 give 8 | 32 = 40.
LayerMask PhysicsWorld::MaskFromNames(std::initializer_list<std::string_view> names) {
    uint32_t bits = 0;
    for (auto n : names)
        if (int l = nf::LayerFromName(n); l >= 0) bits |= 1u << l;
    return LayerMask(bits);
}

LayerMask PhysicsWorld::MaskFromNames(const std::vector<std::string>& names) {
    uint32_t bits = 0;
    for (auto& n : names)
        if (int l = nf::LayerFromName(n); l >= 0) bits |= 1u << l;
    return LayerMask(bits);
}

void PhysicsWorld::IgnoreLayerCollision(int a, int b, bool ignore) {
    if (a < 0 || a >= 32 || b < 0 || b >= 32) {
        world_->log().Error("physics: IgnoreLayerCollision: layer out of range (" + std::to_string(a) + ", " +
                            std::to_string(b) + ")");
        return;
    }
    if (ignore) {
        // Both rows are written so that LayersCollide answers alike for (a, b) and (b, a).
        ignoreMatrix_[a] |= 1u << b;
        ignoreMatrix_[b] |= 1u << a;
    } else {
        ignoreMatrix_[a] &= ~(1u << b);
        ignoreMatrix_[b] &= ~(1u << a);
    }
}

bool PhysicsWorld::GetIgnoreLayerCollision(int a, int b) const {
    return !impl_->LayersCollide(a, b);
}

void PhysicsWorld::SyncTransforms() {
    impl_->Sync(true);
}

void PhysicsWorld::FixedStep(float dt) {
    impl_->clearing = false;
    impl_->Sync(true);
    impl_->PreStep(dt);
    // With zero substeps Bullet advances once by exactly dt, instead of splitting or saving up
    // time by a fixed step of its own.
    impl_->dw.stepSimulation(dt, 0);
    impl_->PostStep(dt);
    impl_->Report();
}

// While this is set, Detach defers rebuilding and RemoveCollider sends no trigger exits, so
// tearing down a scene doesn't rebuild a compound for each collider that goes. The next
// AddCollider, AddBody or FixedStep ends it.
void PhysicsWorld::OnClear() {
    impl_->clearing = true;
}

void PhysicsWorld::AddCollider(Collider& c) {
    impl_->clearing = false;
    Access::World(c) = this;
    impl_->colliders.push_back(&c);
    impl_->structureDirty = true;
}

// Pairs leave `touching` first, so the next Report doesn't meet a collider that has gone. Exits
// are sent last, once the collider is off the lists, and each receiver is checked because an
// earlier callback may have removed it.
void PhysicsWorld::RemoveCollider(Collider& c) {
    Impl& im = *impl_;
    std::vector<Collider*> exits;
    std::erase_if(im.touching, [&](const Impl::Touch& t) {
        if (t.key.a != &c && t.key.b != &c) return false;
        if (t.trigger) exits.push_back(t.key.a == &c ? t.key.b : t.key.a);
        return true;
    });
    im.Detach(c);
    std::erase(im.colliders, &c);
    Access::World(c) = nullptr;
    if (im.clearing) return;
    // The ones still there learn that it left; the leaving one is being switched off.
    for (Collider* o : exits)
        if (Access::World(*o)) im.SendTrigger(*o, c, false);
}

void PhysicsWorld::AddBody(Rigidbody& rb) {
    impl_->clearing = false;
    Access::World(rb) = this;
    impl_->rigidbodies.push_back(&rb);
    impl_->structureDirty = true;
}

// With World null, OwnerBody passes this body over, and the flag makes the next Sync reassign its
// colliders, to a rigid body higher up or as static ones. DestroyBody saves the velocities, so a
// body added again can resume with them.
void PhysicsWorld::RemoveBody(Rigidbody& rb) {
    Impl& im = *impl_;
    std::erase(im.rigidbodies, &rb);
    Access::World(rb) = nullptr;
    if (Body* b = Access::BodyOf(rb)) im.DestroyBody(*b);
    im.structureDirty = true;
}

} // namespace nf
