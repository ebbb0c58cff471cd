/*
 * Applies a configurable blast once, at start: messages first, then the push, then sound and
 * removal. Unlike Explosion, it sends its messages up the hierarchy, so a script on a parent hears
 * of hits on its child colliders. PlaySounds also schedules the removal, so it has to run even for
 * a silent explosion.
 */
#include "game/world/Explosion2.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Random.h"
#include "engine/physics/Collider.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/scene/World.h"
#include "game/conventions/Conventions.h"
#include "game/world/ExplosionArea.h"

namespace nf {

void Explosion2::RegisterType() {
    TypeRegistry::Get()
        .Add<Explosion2>("Explosion2")
        .Field("explosionRadius", &Explosion2::explosionRadius)
        .Field("explosionPower", &Explosion2::explosionPower)
        .Field("explosionDamage", &Explosion2::explosionDamage)
        .Field("explosionTimeout", &Explosion2::explosionTimeout)
        .Field("explosionSounds", &Explosion2::explosionSounds)
        .Field("aSource", &Explosion2::aSource);
}

void Explosion2::Start() {
    const Vec3 c = object().Position();
    for (const Ref<Collider>& col : CollidersInBlast(world(), c, explosionRadius)) {
        if (!col) continue;
        const float damage = ExplosionDamageAt(*col, c, explosionRadius, explosionDamage);
        // Each message may remove or switch off what it reaches; the handle tells.
        Ref<SceneObject> target = MakeRef(&col->object());
        // The target is tested before each message, since the one before may have removed it. A
        // parent with two colliders in range gets the set twice, once per collider.
        for (const MessageName* m : {&msg::ApplyDamage, &msg::PlayerDamage, &msg::Shake})
            if (target) target->SendMessageUpwards(*m, MessageArg(damage));
    }
    PushBodiesInBlast(world(), c, explosionRadius, explosionPower);
    PlaySounds();
}

void Explosion2::PlaySounds() {
    if (!explosionSounds.empty() && aSource) {
        const int i = random().Range(0, int(explosionSounds.size()));
        aSource->clip = explosionSounds[size_t(i)];
        aSource->Play();
    }
    // Outside the condition, so the object goes even without sounds or a source.
    world().Destroy(object(), explosionTimeout);
}

} // namespace nf
