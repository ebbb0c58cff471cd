/*
 * Turns the mover's contacts into step and landing sounds that depend on the surface.
 * OnControllerColliderHit stores the touched tag in curMat and, when a step is allowed, looks the
 * tag up in a static table and starts the routine for the current gait. Those routines only pick
 * clips, volume and wait for Step, which keeps the step flag down during the wait so that further
 * contacts cannot stack sounds. JumpLand reads the same tag and table but ignores the flag, so a
 * landing can sound over a step.
 */
#include "game/player/FootSteps.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Random.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/TypeRegistry.h"
#include "game/conventions/Conventions.h"
#include "game/player/FPSController.h"

#include <string_view>

namespace nf {

void FootSteps::RegisterType() {
    TypeRegistry::Get()
        .Add<FootSteps>("FootSteps")
        .Field("concrete", &FootSteps::concrete)
        .Field("grass", &FootSteps::grass)
        .Field("wood", &FootSteps::wood)
        .Field("dirt", &FootSteps::dirt)
        .Field("metal", &FootSteps::metal)
        .Field("audioStepLengthCrouch", &FootSteps::audioStepLengthCrouch)
        .Field("audioStepLengthWalk", &FootSteps::audioStepLengthWalk)
        .Field("audioStepLengthRun", &FootSteps::audioStepLengthRun)
        .Field("minWalkSpeed", &FootSteps::minWalkSpeed)
        .Field("maxWalkSpeed", &FootSteps::maxWalkSpeed)
        .Field("audioVolumeCrouch", &FootSteps::audioVolumeCrouch)
        .Field("audioVolumeWalk", &FootSteps::audioVolumeWalk)
        .Field("audioVolumeRun", &FootSteps::audioVolumeRun)
        .State("step", &FootSteps::step)
        .Field("soundsGO", &FootSteps::soundsGO)
        .Field("cc", &FootSteps::cc)
        .Field("fpscontroller", &FootSteps::fpscontroller)
        .State("curMat", &FootSteps::curMat)
        .Handler<&FootSteps::JumpLand>(event::JumpLand);
}

namespace {

// Bodies lighter than this get shoved when walked into.
constexpr float kShoveMassLimit = 10;
// Units/s added per contact along the horizontal move direction, whatever the body's mass:
// direction (1, -0.5, 0) adds (5, 0, 0).
constexpr float kShove = 5;
// Contacts whose normal rises less than this are walls or steep faces: no step.
constexpr float kFloorNormalY = 0.3f;
constexpr float kSlowest = 0.5f; // units/s; at or below, no step at all

// The values index Surface::routines, so this order and the order inside each table row must stay
// the same.
enum Gait { kCrouch, kWalk, kRun };

// One row of the surface table. Its member pointers belong to no object, so one static table
// serves every FootSteps and is applied through this->*.
struct Surface {
    std::string_view tag;
    FootSteps::Clips FootSteps::*clips;
    float landingGap; // s between the two landing sounds
    Routine (FootSteps::*routines[3])();
};

} // namespace

// The step routines are private; the table lives here with access to them.
struct FootStepsSurfaces {
    static const Surface* Find(std::string_view tag) {
        using F = FootSteps;
        static const Surface kTable[] = {
            {tag::Untagged,
             &F::concrete,
             0.1f,
             {&F::CrouchOnConcrete, &F::WalkOnConcrete, &F::RunOnConcrete}},
            {tag::Concrete,
             &F::concrete,
             0.1f,
             {&F::CrouchOnConcrete, &F::WalkOnConcrete, &F::RunOnConcrete}},
            {tag::Grass, &F::grass, 0.12f, {&F::CrouchOnGrass, &F::WalkOnGrass, &F::RunOnGrass}},
            {tag::Wood, &F::wood, 0.12f, {&F::CrouchOnWood, &F::WalkOnWood, &F::RunOnWood}},
            {tag::Dirt, &F::dirt, 0.11f, {&F::CrouchOnDirt, &F::WalkOnDirt, &F::RunOnDirt}},
            {tag::Metal, &F::metal, 0.12f, {&F::CrouchOnMetal, &F::WalkOnMetal, &F::RunOnMetal}},
        };
        for (const Surface& s : kTable)
            if (s.tag == tag) return &s;
        return nullptr; // any other tag: silence
    }
};

// A step routine cut off during its wait would leave the flag false and block later steps, so
// enabling frees it.
void FootSteps::OnEnable() {
    step = true;
}

void FootSteps::OnControllerColliderHit(const ControllerColliderHit& hit) {
    CharacterController* body = cc.get();
    const float speed = body ? Length(body->velocity()) : 0;
    // Stored before the returns below, so JumpLand knows the surface even when this contact makes
    // no step, as while prone.
    if (hit.collider) curMat = hit.collider->object().tag; // walls and ceilings too

    if (Rigidbody* rb = hit.rigidbody; rb && !rb->isKinematic && rb->mass < kShoveMassLimit) {
        const Vec3 m = hit.moveDirection;
        rb->SetVelocity(rb->velocity() + Vec3(m.x, 0, m.z) * kShove);
    }

    if (const FPSController* fps = fpscontroller.get(); fps && fps->state == FPSController::kProne) return;
    if (!step || !body || !body->isGrounded() || hit.normal.y <= kFloorNormalY) return;
    const Surface* surface = FootStepsSurfaces::Find(curMat);
    if (!surface || (this->*surface->clips).empty()) return;

    Gait gait;
    // With the default limits 5 and 9, a speed of 10 runs, 6 walks and 4 crouches. Speed alone
    // decides; the controller's crouching state is not asked.
    if (speed > maxWalkSpeed)
        gait = kRun;
    else if (speed < maxWalkSpeed && speed > minWalkSpeed)
        gait = kWalk;
    else if (speed < minWalkSpeed && speed > kSlowest)
        gait = kCrouch;
    else
        return; // standing still, or exactly on a boundary
    StartRoutine((this->*surface->routines[gait])());
}

// The flag drops before the sound and rises again after the wait, so the wait sets the rhythm:
// 0.45 s for a default walk, even if the clip is longer or no source is linked.
Routine FootSteps::Step(const Clips* clips, float volume, float wait) {
    step = false;
    PlayRandom(*clips, volume);
    co_await Wait(wait);
    step = true;
}

void FootSteps::PlayRandom(const Clips& clips, float volume) {
    AudioSource* src = soundsGO.get();
    if (!src || clips.empty()) return;
    // The empty list is refused above because it has no index to draw. The range must leave out
    // its upper bound: three clips need 0, 1 or 2.
    src->PlayOneShot(clips[size_t(random().Range(0, int(clips.size())))], volume);
}

Routine FootSteps::JumpLand() {
    const AudioSource* src = soundsGO.get();
    if (!src || !src->IsLive()) co_return;
    // Looked up once before the wait, so both sounds come from the same list even if a new contact
    // changes curMat during the gap.
    const Surface* surface = FootStepsSurfaces::Find(curMat);
    if (!surface) co_return;
    const Clips& clips = this->*surface->clips;
    PlayRandom(clips, 0.5f);
    co_await Wait(surface->landingGap);
    PlayRandom(clips, 0.4f);
}

// This and the routines below are plain functions that return Step's routine. They read volume and
// length when called, so changed settings apply from the next step.
Routine FootSteps::CrouchOnConcrete() {
    return Step(&concrete, audioVolumeCrouch, audioStepLengthCrouch);
}
Routine FootSteps::WalkOnConcrete() {
    return Step(&concrete, audioVolumeWalk, audioStepLengthWalk);
}
Routine FootSteps::RunOnConcrete() {
    return Step(&concrete, audioVolumeRun, audioStepLengthRun);
}
Routine FootSteps::CrouchOnGrass() {
    return Step(&grass, audioVolumeCrouch, audioStepLengthCrouch);
}
Routine FootSteps::WalkOnGrass() {
    return Step(&grass, audioVolumeWalk, audioStepLengthWalk);
}
Routine FootSteps::RunOnGrass() {
    return Step(&grass, audioVolumeRun, audioStepLengthRun);
}
Routine FootSteps::CrouchOnWood() {
    return Step(&wood, audioVolumeCrouch, audioStepLengthCrouch);
}
Routine FootSteps::WalkOnWood() {
    return Step(&wood, audioVolumeWalk, audioStepLengthWalk);
}
Routine FootSteps::RunOnWood() {
    return Step(&wood, audioVolumeRun, audioStepLengthRun);
}
Routine FootSteps::CrouchOnDirt() {
    return Step(&dirt, audioVolumeCrouch, audioStepLengthCrouch);
}
Routine FootSteps::WalkOnDirt() {
    return Step(&dirt, audioVolumeWalk, audioStepLengthWalk);
}
Routine FootSteps::RunOnDirt() {
    return Step(&dirt, audioVolumeRun, audioStepLengthRun);
}
Routine FootSteps::CrouchOnMetal() {
    return Step(&metal, audioVolumeCrouch, audioStepLengthCrouch);
}
Routine FootSteps::WalkOnMetal() {
    return Step(&metal, audioVolumeWalk, audioStepLengthWalk);
}
Routine FootSteps::RunOnMetal() {
    return Step(&metal, audioVolumeRun, audioStepLengthRun);
}

} // namespace nf
