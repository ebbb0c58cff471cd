/*
 * Enters the enemy components into the type registry, so that their members and some of their
 * methods can be reached by string name. Each chain starts with Add for one class and then pairs
 * names with member pointers; values go in through Field or State, and methods that answer
 * messages or animation events through Handler. The chains don't depend on each other's results,
 * and no component is created here.
 */
#include "game/RegisterGame.h"

#include "engine/anim/Animator.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/Collider.h"
#include "engine/render/Camera.h"
#include "engine/scene/TypeRegistry.h"
#include "game/conventions/Conventions.h"
#include "game/enemies/AIagent.h"
#include "game/enemies/Aihands.h"
#include "game/enemies/ZombieFeedback.h"
#include "game/enemies/ZombieWave.h"
#include "game/enemies/ZombiesAi.h"

namespace nf {

// The string and the member pointer on a line are independent: renaming the C++ member leaves the
// registered name as it was, while editing the string changes the name the registry knows.
void RegisterEnemyTypes() {
    // The attack reach, sound interval, removal delay and coins per kill are class constants
    // without an entry here, so they can't be set by name. "hands" is the object and "hand" its
    // collider, two separate entries.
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

    TypeRegistry::Get().Add<Aihands>("Aihands").Field("damage", &Aihands::damage);
    // Bound to msg::ApplyDamage, where ZombiesAi is bound to msg::PlayerDamage.
    TypeRegistry::Get()
        .Add<ZombieFeedback>("ZombieFeedback")
        .Field("killScore", &ZombieFeedback::killScore)
        .State("counted", &ZombieFeedback::counted)
        .Handler<&ZombieFeedback::ApplyDamage>(msg::ApplyDamage.str());
    // The delay is a Field, while the values that change as the wave runs, released and elapsed,
    // are State.
    TypeRegistry::Get()
        .Add<ZombieWave>("ZombieWave")
        .Field("delay", &ZombieWave::delay)
        .State("released", &ZombieWave::released)
        .State("elapsed", &ZombieWave::elapsed);

    // The pairs are written by hand, so a value added to or renumbered in STATES must be changed
    // here too.
    RegisterEnum<AIagent::STATES>("STATES",
                                  {{"IDLE", 0}, {"PATROL", 1}, {"CHASE", 2}, {"ATTACK", 3}, {"DIE", 4}});
    // The names follow the members' spelling letter for letter: "stoppingDistance" has two p's
    // here but one in ZombiesAi, and "_x" and "x" are different entries.
    TypeRegistry::Get()
        .Add<AIagent>("AIagent")
        .Field("CurrentState", &AIagent::CurrentState)
        .Field("isCamEye", &AIagent::isCamEye)
        .Field("isRayCast", &AIagent::isRayCast)
        .Field("isAngle", &AIagent::isAngle)
        .Field("player", &AIagent::player)
        .Field("agent", &AIagent::agent)
        .Field("anim", &AIagent::anim)
        .Field("radiseOfMovement", &AIagent::radiseOfMovement)
        .Field("distance", &AIagent::distance)
        .Field("attackingState", &AIagent::attackingState)
        .Field("stoppingDistance", &AIagent::stoppingDistance)
        .Field("eyePostion", &AIagent::eyePostion)
        .Field("heightMultiplier", &AIagent::heightMultiplier)
        .Field("sightDST", &AIagent::sightDST)
        .Field("_x", &AIagent::_x)
        .Field("_y", &AIagent::_y)
        .Field("_z", &AIagent::_z)
        .Field("_heightMultiplier", &AIagent::_heightMultiplier)
        .Field("x", &AIagent::x)
        .Field("y", &AIagent::y)
        .Field("z", &AIagent::z)
        .Field("startj", &AIagent::startj)
        .Field("targetj", &AIagent::targetj)
        .Field("increamtj", &AIagent::increamtj)
        .Field("isSeen", &AIagent::isSeen)
        .Field("moveSpeed", &AIagent::moveSpeed)
        .Field("anObject", &AIagent::anObject)
        .Field("anObjCollider", &AIagent::anObjCollider)
        .Field("cam", &AIagent::cam)
        .Field("maxRadius", &AIagent::maxRadius)
        .Field("maxAngle", &AIagent::maxAngle)
        .Field("colliderObjects", &AIagent::colliderObjects)
        .Field("count", &AIagent::count)
        .Field("PlayerInView", &AIagent::PlayerInView)
        .Field("target", &AIagent::target)
        .Field("angle", &AIagent::angle);
}

} // namespace nf
