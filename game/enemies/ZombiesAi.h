#pragma once
// A zombie: walks after the player on the navigation mesh and, within a fixed reach, attacks
// (the strike itself is the hand's trigger, see Aihands). Whole-number hit points; at 0 or
// below it plays its death, stops moving and colliding, adds to the stored kill counter and
// coin total, and is removed 3 s later.

#include "engine/scene/Component.h"
#include "engine/scene/Field.h"

namespace nf {

class NavMeshAgent;
class Animator;
class AudioSource;
struct AudioClip;
class Collider;

class ZombiesAi : public Component {
public:
    static void RegisterType();

    Ref<NavMeshAgent> agent;      // set at start: the agent on this object
    Ref<Animator> anim;           // set at start: "walk", "attack" flags, "Death" trigger
    Ref<SceneObject> player;      // set at start: the object tagged "Player"
    float stopingDistance = 0;    // units; the agent's stopping distance while attacking
    Ref<SceneObject> hands;       // the hand object; its capsule goes off at death
    Ref<AudioSource> audioSource; // set at start: the source on this object
    Asset<AudioClip> attackSound; // one-shot every 2 s of accumulated attack time
    int hitPoints = 0;            // dies at 0 or below; the scene sets it
    float i = 0;        // s of attack time toward the next attack sound; never reset on leaving reach
    Ref<Collider> hand; // the hand's trigger, switched by the attack clip's events

    // Damage from a shot (called directly) or an explosion (message); ignored once below 0.
    void PlayerDamage(int damage);
    void Chase();
    void Attack();
    void EnableColliders();
    void DisableColliders();
    Routine Death();

    void Start() override;
    void Update() override;

    static constexpr float kAttackReach = 2.5f;      // units; fixed, not a setting
    static constexpr float kAttackSoundEvery = 2.0f; // s of attack time
    static constexpr float kRemoveAfter = 3.0f;      // s from death to removal
    static constexpr int kCoinsPerKill = 50;
};

} // namespace nf
