/*
 * Holds a group of zombies switched off from Awake until Release, which Update calls once the
 * delay is over or a member has lost hit points. The members' starting hit points, noted in Awake,
 * are the measure for that.
 */
#include "game/enemies/ZombieWave.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/TypeRegistry.h"
#include "game/enemies/ZombiesAi.h"

#include <string>

namespace nf {

void ZombieWave::RegisterType() {
    TypeRegistry::Get()
        .Add<ZombieWave>("ZombieWave")
        .Field("delay", &ZombieWave::delay)
        .State("released", &ZombieWave::released)
        .State("elapsed", &ZombieWave::elapsed);
}

namespace {
void SetAwake(ZombiesAi& z, bool on) {
    z.SetEnabled(on);
    if (NavMeshAgent* a = z.GetComponent<NavMeshAgent>()) a->SetEnabled(on);
}
} // namespace

// Before any zombie of the group starts, so none of them takes a step early.
void ZombieWave::Awake() {
    members_.clear();
    for (ZombiesAi* z : object().GetComponentsInChildren<ZombiesAi>(/*includeInactive=*/true)) {
        members_.push_back({MakeRef(z), z->hitPoints});
        // A group already released is still listed, but its zombies are left running.
        if (!released) SetAwake(*z, false);
    }
}

void ZombieWave::Update() {
    if (released) return;
    elapsed += time().deltaTime;
    bool hurt = false;
    // Compared with the noted value, not with zero, so a single point of damage wakes the whole
    // group.
    for (const Member& m : members_)
        if (const ZombiesAi* z = m.zombie.get(); z && z->hitPoints < m.hitPoints) hurt = true;
    if (elapsed >= delay || hurt) Release();
}

void ZombieWave::Release() {
    if (released) return;
    // Set before the members wake; it also stops the waiting in Update.
    released = true;
    log().Info("Wave " + object().name + " arrives");
    for (const Member& m : members_)
        if (ZombiesAi* z = m.zombie.get()) SetAwake(*z, true);
}

} // namespace nf
