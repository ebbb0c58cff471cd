/*
 * Two ways in, a tagged collider entering the trigger and the delayed message, meet in one
 * function that the activated flag lets through once, however many countdowns are running.
 */
#include "game/world/LandMineDamage.h"

#include "engine/assets/SceneLoader.h"
#include "engine/physics/Collider.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/scene/World.h"
#include "game/conventions/Conventions.h"

namespace nf {

void LandMineDamage::RegisterType() {
    TypeRegistry::Get()
        .Add<LandMineDamage>("LandMineDamage")
        .Field("explosion", &LandMineDamage::explosion)
        .Field("activated", &LandMineDamage::activated)
        .Handler<&LandMineDamage::ApplyDamage>(msg::ApplyDamage.str());
}

void LandMineDamage::OnTriggerEnter(Collider& other) {
    const std::string& t = other.object().tag;
    if (t == tag::Enemy || t == tag::Player) Explosion();
}

Routine LandMineDamage::ApplyDamage() {
    co_await Wait(0.2);
    Explosion();
}

void LandMineDamage::Explosion() {
    // The mine may still get a touch or an expiring countdown between the Destroy call and its
    // actual removal, and this stops a second explosion.
    if (activated) return;
    activated = true;
    if (explosion) Instantiate(world(), *explosion.get(), object().Position(), object().Rotation());
    // Any routine still waiting ends with the mine.
    world().Destroy(object());
}

} // namespace nf
