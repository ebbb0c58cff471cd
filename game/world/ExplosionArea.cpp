#include "game/world/ExplosionArea.h"

#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/SceneObject.h"

#include <algorithm>

namespace nf {

namespace {
constexpr float kUpwardsModifier = 3; // the push acts as if the centre lay this much lower
} // namespace

float ExplosionDamageAt(const Collider& c, Vec3 centre, float radius, float damage) {
    const float d = Length(c.ClosestPointOnBounds(centre) - centre);
    // A zero radius reaches nothing rather than dividing by zero.
    const float t = radius > 0 ? std::clamp(d / radius, 0.0f, 1.0f) : 1.0f;
    return (1 - t) * damage;
}

std::vector<Ref<Collider>> CollidersInBlast(World& world, Vec3 centre, float radius) {
    std::vector<Ref<Collider>> out;
    for (Collider* c : world.GetOrAddService<PhysicsWorld>().OverlapSphere(centre, radius))
        out.push_back(MakeRef(c));
    return out;
}

void PushBodiesInBlast(World& world, Vec3 centre, float radius, float power) {
    for (const Ref<Collider>& c : CollidersInBlast(world, centre, radius)) {
        if (!c) continue;
        if (Rigidbody* rb = c->object().GetComponent<Rigidbody>())
            rb->AddExplosionForce(power, centre, radius, kUpwardsModifier, ForceMode::Force);
    }
}

} // namespace nf
