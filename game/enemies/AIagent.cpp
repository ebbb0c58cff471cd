/*
 * Runs a soldier as a state machine with one coroutine per active state. Update refreshes the
 * shared inputs, the distance to the player and isSeen, using one of three sight tests. The
 * patrol, chase and attack routines read those inputs once per pass and hand over through
 * ChangeState, which stops the running routine and starts the next. A sighting turns patrol into
 * chase, closeness turns chase into attack, and distance or lost sight leads back.
 */
#include "game/enemies/AIagent.h"

#include "engine/anim/Animator.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Camera.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/scene/World.h"
#include "game/conventions/Conventions.h"

#include <cmath>
#include <string>

namespace nf {

void AIagent::RegisterType() {
    RegisterEnum<AIagent::STATES>("STATES",
                                  {{"IDLE", 0}, {"PATROL", 1}, {"CHASE", 2}, {"ATTACK", 3}, {"DIE", 4}});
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

// The three references are looked up here, replacing whatever the scene stored in them.
void AIagent::Start() {
    agent = MakeRef(GetComponent<NavMeshAgent>());
    player = MakeRef(world().FindWithTag(tag::Player));
    anim = MakeRef(GetComponent<Animator>());
    // Patrol whatever the scene set: a soldier placed in another state walks one leg start
    // and then stands, its patrol ending at the first check.
    StartRoutine(AiPatrol());
}

// Only one sight test runs per frame: the ray fan wins over the camera test, and that over the
// angle test. With none switched on, isSeen keeps its value. Without a player, distance keeps its
// last value.
void AIagent::Update() {
    if (SceneObject* p = player.get()) distance = Distance(object().Position(), p->Position());
    if (isRayCast)
        isSeen = LineOfSight();
    else if (isCamEye)
        CameraFunction();
    else if (isAngle)
        isSeen = FovDetect();
}

void AIagent::ChangeState(STATES newState) {
    // Ends the calling routine too, at its next wait.
    StopAllRoutines();
    // Set before the new routine starts, because each routine quits as soon as it finds
    // CurrentState is not its own.
    CurrentState = newState;
    switch (newState) {
    case STATES::PATROL:
        StartRoutine(AiPatrol());
        break;
    case STATES::CHASE:
        StartRoutine(AiChase());
        break;
    case STATES::ATTACK:
        StartRoutine(Attack());
        break;
    // These states run no routine, so nothing here leads out of them; another ChangeState call has
    // to.
    case STATES::IDLE:
    case STATES::DIE:
        break;
    }
}

// True only when the ray's hit within sightDST carries the Player tag. A hit on something else,
// such as a wall, counts as not seen.
bool AIagent::CastFan(Vec3 origin, Vec3 direction, const char* which) {
    auto* physics = world().service<PhysicsWorld>();
    if (!physics) return false;
    RaycastHit hit;
    if (!physics->Raycast(origin, direction, hit, sightDST)) return false;
    if (!hit.collider || hit.collider->object().tag != tag::Player) return false;
    log().Info(which);
    return true;
}

// Sweeps two rays per step sideways across the eye's view and stops at the first that hits the
// player. With startj -1, targetj 1 and increamtj 0.5, j takes -1, -0.5, 0, 0.5 and 1, so at most
// ten rays are cast. An empty range returns before the step is checked.
bool AIagent::LineOfSight() {
    if (startj > targetj) return false;
    // Written as a negation so that a NaN step is refused as well.
    if (!(increamtj > 0)) {
        // The sweep would never reach targetj: refuse the fan rather than hang the frame.
        if (!refusedStep_)
            log().Error("AIagent on \"" + object().Path() +
                        "\": increamtj must be greater than 0; ray fan off");
        // Remembered so the error is logged once and not on every frame.
        refusedStep_ = true;
        return false;
    }
    SceneObject* eye = eyePostion.get();
    if (!eye) return false;
    for (float j = startj; j <= targetj;) {
        const Vec3 origin = eye->Position() + axis::up * heightMultiplier;
        const Vec3 f = eye->Forward();
        const Vec3 r = eye->Right();
        if (CastFan(origin, Normalized(f + Vec3(_x, _y, _z) + j * r), "Green")) return true;
        if (CastFan(origin, Normalized(f + Vec3(x, y, z) + j * r), "Red")) return true;
        // A step too small to move j at its magnitude would also never end.
        const float next = j + increamtj;
        if (!(next > j)) break;
        j = next;
    }
    return false;
}

// Sees by testing the bounds of anObject's collider against the camera's view volume; walls in
// between do not matter. If the camera, object or collider is missing, isSeen keeps its last
// value.
void AIagent::CameraFunction() {
    Camera* c = cam.get();
    if (!c) return;
    c->CalculateFrustumPlanes(planes);
    SceneObject* watched = anObject.get();
    anObjCollider = MakeRef(watched ? watched->GetComponent<Collider>() : nullptr);
    Collider* col = anObjCollider.get();
    if (!col) return;
    if (TestPlanesAABB(planes, col->bounds())) {
        isSeen = true;
        log().Info(watched->name + " has been detected!");
    } else {
        isSeen = false;
        log().Info("Nothing has been detected");
    }
}

// Needs three things: a Player-tagged collider within maxRadius, target within maxAngle of
// forward, and a ray that reaches target with nothing hit before it. The tag is checked on the
// collider found, but angle and ray are measured to target.
bool AIagent::FovDetect() {
    // Refilled with empty references, so entries past count never hold colliders from an earlier
    // frame.
    colliderObjects.assign(kFovBuffer, {});
    auto* physics = world().service<PhysicsWorld>();
    if (!physics) {
        count = 0;
        return false;
    }
    const Vec3 self = object().Position();
    Collider* found[kFovBuffer] = {};
    count = physics->OverlapSphereNonAlloc(self, maxRadius, found, kFovBuffer, LayerMask::All());
    for (int k = 0; k < count; ++k)
        colliderObjects[size_t(k)] = MakeRef(found[k]);
    if (count == 0) return false;
    for (int k = 0; k < count; ++k) {
        if (!found[k] || found[k]->object().tag != tag::Player) continue;
        SceneObject* t = target.get();
        if (!t) continue;
        const Vec3 toTarget = t->Position() - self;
        angle = Angle(object().Forward(), toTarget);
        if (angle < maxAngle) {
            RaycastHit hit;
            if (physics->Raycast(self, toTarget, hit, maxRadius) && hit.transform == t) return true;
        }
    }
    return false;
}

// Picks a point around where the soldier stands now, not around its starting place, so patrols can
// wander off over time.
Vec3 AIagent::RandomPointsOnMesh() {
    const Vec3 self = object().Position();
    const Vec3 c = self + random().InsideUnitSphere() * radiseOfMovement;
    Vec3 out;
    auto* nav = world().service<NavMeshService>();
    // A failed sampling leaves the soldier's own place as the point: it stands out the leg.
    if (nav && nav->SamplePosition(c, radiseOfMovement, out)) return out;
    return self;
}

void AIagent::SetAgentOn(bool on) {
    if (NavMeshAgent* a = agent.get()) a->SetEnabled(on);
}

// Dropped silently while the agent is missing or not live; the patrol and chase loops therefore
// repeat their request on later passes.
void AIagent::SetDestination(Vec3 p) {
    if (NavMeshAgent* a = agent.get(); a && a->IsLive()) a->SetDestination(p);
}

// Walks in timed legs: head for a point for kLegSeconds, stand for a random pause, then take the
// next point.
Routine AIagent::AiPatrol() {
    log().Info("Patrolling");
    Vec3 point = RandomPointsOnMesh();
    SetDestination(point);
    float timer = 0;
    const float Endtimer = kLegSeconds;
    if (NavMeshAgent* a = agent.get()) a->speed = kPatrolSpeed;
    for (;;) {
        if (CurrentState != STATES::PATROL) co_return;
        Animator* an = anim.get();
        NavMeshAgent* a = agent.get();
        if (an) {
            an->SetBool("Idle", false);
            if (a) an->SetFloat("MoveSpeed", a->speed);
        }
        timer += time().deltaTime;
        SetDestination(point);
        if (isSeen) {
            log().Info("Chase");
            ChangeState(STATES::CHASE);
            // Still runs after ChangeState, since this routine is stopped only at its next wait.
            if (NavMeshAgent* ag = agent.get()) ag->speed = kChaseSpeed;
            co_return;
        }
        if (timer < Endtimer) {
            co_await NextFrame();
            continue;
        }
        // The leg is over, arrived or not; the next point is handed over after the pause.
        point = RandomPointsOnMesh();
        // The agent is off for the whole pause, and isSeen is not read until it ends, so a
        // sighting is acted on only afterwards.
        SetAgentOn(false);
        if (an) an->SetBool("Idle", true);
        const int pause = random().Range(1, 5);
        log().Info(std::to_string(pause));
        co_await Wait(pause);
        // Looked up again because the animator may have gone during the wait.
        if (Animator* an2 = anim.get()) an2->SetBool("Idle", false);
        SetAgentOn(true);
        timer = 0;
        co_await NextFrame();
    }
}

// Follows the player's current position. Sight is checked before distance, so a player in range
// but unseen is not attacked.
Routine AIagent::AiChase() {
    for (;;) {
        if (CurrentState != STATES::CHASE) co_return;
        NavMeshAgent* a = agent.get();
        if (Animator* an = anim.get()) {
            an->SetBool("Fire", false);
            if (a) an->SetFloat("MoveSpeed", a->speed);
        }
        if (SceneObject* p = player.get()) SetDestination(p->Position());
        if (a) a->stoppingDistance = kChaseStopping;
        if (!isSeen) {
            // The agent heads on for where the player was; a sighting meanwhile does not cut
            // the wait short.
            co_await Wait(kGiveUpSeconds);
            log().Info("Returning to Patrol");
            ChangeState(STATES::PATROL);
            co_return;
        }
        if (distance < attackingState) {
            ChangeState(STATES::ATTACK);
            co_return;
        }
        co_await NextFrame();
    }
}

// Turns to the player and fires from a standstill. Only distance ends it; isSeen is not read.
Routine AIagent::Attack() {
    for (;;) {
        if (CurrentState != STATES::ATTACK) co_return;
        if (SceneObject* p = player.get()) {
            const Vec3 self = object().Position();
            const Vec3 at = p->Position();
            // Height is left out to keep the soldier upright, and a zero-length direction is
            // skipped because it gives no heading.
            if (Vec3 flat{at.x - self.x, 0, at.z - self.z}; Length(flat) > 0)
                object().SetRotation(LookRotation(flat));
        }
        if (Animator* an = anim.get()) an->SetBool("Fire", true);
        log().Info("Attacking");
        SetAgentOn(false);
        // Chase enters below attackingState and this leaves above it. With a value of 10, a
        // distance of exactly 10 changes neither state.
        if (distance > attackingState) {
            log().Info("Return to Chase State");
            // The chase routine never switches the agent on itself, so it must be on before the
            // handover.
            SetAgentOn(true);
            ChangeState(STATES::CHASE);
            co_return;
        }
        co_await NextFrame();
    }
}

} // namespace nf
