#include "apps/nightfront/BotMinefield.h"
#include "apps/nightfront/BotAim.h"

#include "engine/physics/Collider.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/World.h"
#include "game/world/LandMineDamage.h"

namespace nf {

namespace {
constexpr float kMineClearance = 8;  // units; a mine's blast reaches 6, the bot keeps a margin
constexpr float kBarrelBeside = 2.5; // units from a zombie at which a barrel is worth a shot

// Mines have a trigger volume; barrels are solid.
bool IsMine(const LandMineDamage& m) {
    const Collider* c = m.object().GetComponent<Collider>();
    return c && c->isTrigger;
}
float FlatDistance(Vec3 a, Vec3 b) {
    return Length(Vec3{a.x - b.x, 0, a.z - b.z});
}
} // namespace

bool StepTowardsMine(const World& world, Vec3 from, Vec3 step) {
    const Vec3 to = from + Vec3{step.x, 0, step.z};
    for (const LandMineDamage* m : world.FindObjectsOfType<LandMineDamage>()) {
        if (m->activated || !IsMine(*m)) continue;
        const Vec3 at = m->object().Position();
        const float next = FlatDistance(to, at);
        if (next < kMineClearance && next < FlatDistance(from, at)) return true;
    }
    return false;
}

bool BarrelBeside(const World& world, Vec3 zombie, Vec3& aimAt) {
    for (const LandMineDamage* m : world.FindObjectsOfType<LandMineDamage>()) {
        if (m->activated || IsMine(*m)) continue;
        const Vec3 at = m->object().Position();
        if (FlatDistance(at, zombie) > kBarrelBeside) continue;
        const Collider* c = m->object().GetComponent<Collider>();
        aimAt = c ? c->bounds().center : at;
        return true;
    }
    return false;
}

} // namespace nf
