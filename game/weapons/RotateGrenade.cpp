#include "game/weapons/RotateGrenade.h"

#include "engine/assets/SceneLoader.h"
#include "engine/core/Time.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/scene/World.h"

namespace nf {

void RotateGrenade::RegisterType() {
    TypeRegistry::Get()
        .Add<RotateGrenade>("RotateGrenade")
        .Field("explosionPrefab", &RotateGrenade::explosionPrefab)
        .State("rotationSpeed", &RotateGrenade::rotationSpeed);
}

void RotateGrenade::Update() {
    object().Rotate(Vec3{rotationSpeed * time().deltaTime, 0, 0});
}

void RotateGrenade::OnCollisionEnter(const Collision& collision) {
    if (exploded_) return;
    exploded_ = true;
    Vec3 point = object().Position();
    Vec3 normal = axis::up;
    if (!collision.contacts.empty()) {
        point = collision.contacts.front().point;
        normal = collision.contacts.front().normal;
    }
    if (explosionPrefab)
        Instantiate(world(), *explosionPrefab.get(), point, FromToRotation(axis::up, normal));
    world().Destroy(object());
}

} // namespace nf
