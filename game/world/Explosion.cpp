/*
 * Applies one blast at start: damage to each collider's own object, then a push, then a delayed
 * removal. The push queries the sphere again, so it works on what the damage has left.
 */
#include "game/world/Explosion.h"

#include "engine/physics/Collider.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/scene/World.h"
#include "game/conventions/Conventions.h"
#include "game/world/ExplosionArea.h"

namespace nf {

void Explosion::RegisterType() {
    TypeRegistry::Get().Add<Explosion>("Explosion");
}

void Explosion::Start() {
    const Vec3 p = object().Position();
    for (const Ref<Collider>& col : CollidersInBlast(world(), p, explosionRadius)) {
        if (!col) continue;
        // With the fixed settings, a box whose nearest point is 2 units away takes (1 - 2/5) * 100
        // = 60.
        const float damage = ExplosionDamageAt(*col, p, explosionRadius, explosionDamage);
        col->object().SendMessage(msg::ApplyDamage, MessageArg(damage));
    }
    // After every message: a body that also takes damage is damaged first, pushed afterwards.
    PushBodiesInBlast(world(), p, explosionRadius, explosionPower);
    world().Destroy(object(), explosionTimeout);
}

} // namespace nf
