#include "game/weapons/Projectile.h"

#include "engine/assets/SceneLoader.h"
#include "engine/core/Time.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/scene/World.h"

namespace nf {

// A template sets the mask and the two effects; speed, fall factor and lifetime are fixed or come
// from SetUp, so they are state.
void Projectile::RegisterType() {
    using P = Projectile;
    TypeRegistry::Get()
        .Add<P>("Projectile")
        .State("projectileSpeed", &P::projectileSpeed)
        .State("projectileGravity", &P::projectileGravity)
        .State("destroyAfter", &P::destroyAfter)
        .State("newPos", &P::newPos)
        .State("oldPos", &P::oldPos)
        .State("moveDir", &P::moveDir)
        .Field("layerMask", &P::layerMask)
        .State("timer", &P::timer)
        .Field("smoke", &P::smoke)
        .Field("explosion", &P::explosion);
}

void Projectile::SetUp(std::span<const float> info) {
    myTransform = MakeRef(&object());
    timer = destroyAfter;
    // A shorter list keeps the defaults for what it leaves out.
    if (info.size() > 0) projectileSpeed = info[0];
    if (info.size() > 1) projectileGravity = info[1];
    moveDir = object().Forward();
    newPos = oldPos = object().Position();
}

void Projectile::Update() {
    const float dt = time().deltaTime;
    SceneObject& self = object();
    newPos += moveDir * (dt * projectileSpeed);
    const Vec3 d = newPos - oldPos;
    const float dist = Length(d);
    if (dist > 0) {
        RaycastHit hit;
        if (world().GetOrAddService<PhysicsWorld>().Raycast(oldPos, d / dist, hit, dist, layerMask)) {
            // Where the projectile stands at the start of the frame: up to one step short of the hit.
            if (explosion) Instantiate(world(), *explosion.get(), self.Position(), kIdentity);
            DestroyProjectile();
        }
    }
    // From before the move: the next ray starts two moves back, so the rays overlap.
    oldPos = self.Position();
    self.SetPosition(newPos);
    moveDir.y -= projectileGravity * dt;
    timer -= dt;
    if (timer <= 0) DestroyProjectile();
}

void Projectile::DestroyProjectile() {
    if (ended_) return;
    ended_ = true;
    if (SceneObject* s = smoke.get()) s->SetParent(nullptr, true);
    world().Destroy(object());
}

} // namespace nf
