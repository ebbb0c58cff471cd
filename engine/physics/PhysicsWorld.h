#pragma once
// The physics of one world: colliders, rigid bodies and the character mover on Bullet,
// stepped at the world's fixed step, with queries and the collision and trigger callbacks
// delivered after each step. Nothing of Bullet shows here.

#include "engine/physics/Bounds.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/scene/World.h"

#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace nf {

class Collider;
class Rigidbody;
class CharacterController;
namespace physics_detail {
struct Impl;
struct Access;
} // namespace physics_detail

class PhysicsWorld : public WorldService {
public:
    explicit PhysicsWorld(World& world);
    ~PhysicsWorld() override;

    World& world() const { return *world_; }

    Vec3 gravity() const { return gravity_; }
    void SetGravity(Vec3 g);
    bool queriesHitTriggers = true; // what QueryTriggers::UseGlobal means

    // Layers: names come from the scene's layer table.
    static int LayerFromName(std::string_view name); // -1 when unknown
    static LayerMask MaskFromNames(std::initializer_list<std::string_view> names);
    static LayerMask MaskFromNames(const std::vector<std::string>& names);
    void IgnoreLayerCollision(int a, int b, bool ignore = true);
    bool GetIgnoreLayerCollision(int a, int b) const;

    // Queries. Directions need not be unit length; a zero direction hits nothing. A ray or
    // sweep that starts inside a collider does not hit that collider.
    bool Raycast(Vec3 origin, Vec3 direction, RaycastHit& hit, float maxDistance = kInfinity,
                 LayerMask mask = kDefaultRaycastLayers, QueryTriggers triggers = QueryTriggers::UseGlobal);
    bool Raycast(Vec3 origin, Vec3 direction, float maxDistance = kInfinity,
                 LayerMask mask = kDefaultRaycastLayers, QueryTriggers triggers = QueryTriggers::UseGlobal);
    std::vector<RaycastHit> RaycastAll(Vec3 origin, Vec3 direction, float maxDistance = kInfinity,
                                       LayerMask mask = kDefaultRaycastLayers,
                                       QueryTriggers triggers = QueryTriggers::UseGlobal); // nearest first
    bool SphereCast(Vec3 origin, float radius, Vec3 direction, RaycastHit& hit, float maxDistance = kInfinity,
                    LayerMask mask = kDefaultRaycastLayers,
                    QueryTriggers triggers = QueryTriggers::UseGlobal);
    std::vector<Collider*> OverlapSphere(Vec3 center, float radius, LayerMask mask = LayerMask::All(),
                                         QueryTriggers triggers = QueryTriggers::UseGlobal);
    // Fills at most `size` entries and returns how many it filled. When more colliders overlap,
    // the ones nearest the centre (by their closest point) fill the buffer, nearest first.
    int OverlapSphereNonAlloc(Vec3 center, float radius, Collider** results, int size,
                              LayerMask mask = LayerMask::All(),
                              QueryTriggers triggers = QueryTriggers::UseGlobal);

    // Brings Bullet up to date with the scene (new colliders, moved statics). Queries and
    // steps do this themselves; exposed for tools and tests that move objects between steps.
    void SyncTransforms();

    // WorldService.
    void FixedStep(float dt) override;
    void OnObjectDestroyed(SceneObject&) override {}
    void OnClear() override;

    // Registration by the components.
    void AddCollider(Collider& c);
    void RemoveCollider(Collider& c);
    void AddBody(Rigidbody& rb);
    void RemoveBody(Rigidbody& rb);

    physics_detail::Impl& impl() { return *impl_; }

private:
    friend struct physics_detail::Access;
    World* world_;
    Vec3 gravity_{0, -9.81f, 0};
    uint32_t ignoreMatrix_[32] = {};
    std::unique_ptr<physics_detail::Impl> impl_;
};

} // namespace nf
