#include "game/enemies/ZombiesAi.h"

#include "engine/anim/Animator.h"
#include "engine/app/SettingsService.h"
#include "engine/audio/AudioSource.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Collider.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/scene/World.h"
#include "game/conventions/Conventions.h"
#include "game/world/BloodMarks.h"

namespace nf {

void ZombiesAi::RegisterType() {
    TypeRegistry::Get()
        .Add<ZombiesAi>("ZombiesAi")
        .Field("agent", &ZombiesAi::agent)
        .Field("anim", &ZombiesAi::anim)
        .Field("player", &ZombiesAi::player)
        .Field("stopingDistance", &ZombiesAi::stopingDistance)
        .Field("hands", &ZombiesAi::hands)
        .Field("audioSource", &ZombiesAi::audioSource)
        .Field("attackSound", &ZombiesAi::attackSound)
        .Field("hitPoints", &ZombiesAi::hitPoints)
        .Field("i", &ZombiesAi::i)
        .Field("hand", &ZombiesAi::hand)
        // Explosions send a number; the message layer rounds it half to even for us.
        .Handler<&ZombiesAi::PlayerDamage>(msg::PlayerDamage.str())
        // Called by the attack clip's events around each swing.
        .Handler<&ZombiesAi::EnableColliders>(event::EnableColliders)
        .Handler<&ZombiesAi::DisableColliders>(event::DisableColliders);
}

void ZombiesAi::Start() {
    agent = MakeRef(GetComponent<NavMeshAgent>());
    anim = MakeRef(GetComponent<Animator>());
    audioSource = MakeRef(GetComponent<AudioSource>());
    player = MakeRef(world().FindWithTag(tag::Player));
}

void ZombiesAi::Update() {
    if (SceneObject* p = player.get()) {
        // The crowd keeps its detail round the player: a horde's far side costs less.
        if (auto* nav = world().service<NavMeshService>()) nav->SetFocus(p->Position());
        const float d = Distance(object().Position(), p->Position());
        if (d <= kAttackReach) {
            if (hitPoints > 0) Attack();
        } else if (hitPoints > 0) {
            Chase();
        }
    }
    // Checked even without a player: a zombie placed with no hit points still dies and counts.
    if (hitPoints <= 0) StartRoutine(Death());
}

void ZombiesAi::Chase() {
    SceneObject* p = player.get();
    if (!p) return;
    const Vec3 target = p->Position();
    const Vec3 self = object().Position();
    // Turn about the vertical axis only, so a player above or below does not tilt the body.
    if (Vec3 flat{target.x - self.x, 0, target.z - self.z}; Length(flat) > 0)
        object().SetRotation(LookRotation(flat));
    if (NavMeshAgent* a = agent.get(); a && a->IsLive()) a->SetDestination(target);
    if (Animator* an = anim.get()) {
        an->SetBool("attack", false);
        an->SetBool("walk", true);
    }
}

void ZombiesAi::Attack() {
    // The sum is kept when the zombie leaves reach, so short attacks add up to a growl.
    i += time().deltaTime;
    if (i >= kAttackSoundEvery) {
        if (AudioSource* s = audioSource.get()) s->PlayOneShot(attackSound);
        i = 0;
    }
    if (NavMeshAgent* a = agent.get()) a->stoppingDistance = stopingDistance;
    if (Animator* an = anim.get()) {
        an->SetBool("attack", true);
        an->SetBool("walk", false);
    }
}

void ZombiesAi::PlayerDamage(int damage) {
    if (hitPoints >= 0) hitPoints -= damage;
}

void ZombiesAi::EnableColliders() {
    if (Collider* c = hand.get()) c->SetEnabled(true);
}

void ZombiesAi::DisableColliders() {
    if (Collider* c = hand.get()) c->SetEnabled(false);
}

Routine ZombiesAi::Death() {
    world().Destroy(object(), kRemoveAfter);
    if (Animator* an = anim.get()) {
        an->SetTrigger("Death");
        an->SetBool("attack", false);
        an->SetBool("walk", false);
    }
    // Switching ourselves off ends the per-frame step, so this routine starts once; the
    // component stays in the scene until removal, which the mission count relies on.
    if (NavMeshAgent* a = agent.get()) a->SetEnabled(false);
    SetEnabled(false);
    // Under the chest: the death pose lays the body on its back, head behind the feet.
    LeaveBloodPool(world(), object().Position() - object().Forward() * 0.35f, object().id());
    if (auto* body = GetComponent<CapsuleCollider>()) body->SetEnabled(false);
    if (SceneObject* h = hands.get())
        if (auto* c = h->GetComponent<CapsuleCollider>()) c->SetEnabled(false);
    if (auto* settings = world().service<SettingsService>()) {
        settings->SetInt(key::ZombieCounter, settings->GetInt(key::ZombieCounter) + 1);
        settings->SetInt(key::TotalCoins, settings->GetInt(key::TotalCoins) + kCoinsPerKill);
    }
    co_await NextFrame();
}

} // namespace nf
