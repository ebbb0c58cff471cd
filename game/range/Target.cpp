#include "game/range/Target.h"

#include "engine/core/Time.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/TypeRegistry.h"
#include "game/flow/ScoreManager.h"
#include "game/range/TargetManager.h"

#include <cmath>

namespace nf {

void Target::RegisterType() {
    TypeRegistry::Get()
        .Add<Target>("Target")
        .Field("hitPoints", &Target::hitPoints)
        .State("baseHitPoints", &Target::baseHitPoints)
        .Field("targetrotation", &Target::targetrotation)
        .Field("showTarget", &Target::showTarget)
        .Field("pivot", &Target::pivot)
        .Field("scoreManager", &Target::scoreManager)
        .Field("targetManager", &Target::targetManager)
        .Field("resetTime", &Target::resetTime)
        .State("trainingMode", &Target::trainingMode);
}

namespace {
constexpr int kHeadPoints = 250;
constexpr int kBodyPoints = 100;
constexpr float kSameRotationDot = 0.999999f;
} // namespace

Quat Target::Down() {
    return kIdentity;
}

Quat Target::Up() {
    return Euler(0, -90, 0);
}

bool Target::SameRotation(Quat a, Quat b) {
    // The slerp takes the short way and may settle on -goal, which is the goal all the same; a
    // signed test would turn such a pivot for ever.
    return std::abs(glm::dot(glm::normalize(a), glm::normalize(b))) > kSameRotationDot;
}

void Target::FinalDamage(float damage, bool head) {
    if (hitPoints < 0 || !showTarget) return;
    ScoreManager* score = scoreManager.get();
    if (score) StartRoutine(score->DrawCrosshair());
    const float before = hitPoints;
    hitPoints -= damage;
    // A harmless hit (a box with multiplier 0) never brings a target down, not even one that was
    // left at exactly 0 and is rising again.
    if (hitPoints > 0 || damage <= 0) return;
    StartRoutine(TargetDown());
    const int points = head && damage >= before ? kHeadPoints : kBodyPoints;
    if (score) score->addScore(points);
    TargetManager* range = targetManager.get();
    if (range && range->state == TargetManager::kRunning) range->SetScore(points, head);
}

Routine Target::TurnPivot() {
    // The routine may belong to the range manager, so this target can go while it waits.
    const Ref<Target> self = MakeRef(this);
    for (;;) {
        if (!self) co_return;
        SceneObject* p = pivot.get();
        if (!p || SameRotation(p->LocalRotation(), targetrotation)) co_return;
        // A frozen frame (time scale 0) leaves the pivot exactly where it is.
        const float share = time().deltaTime * smooth;
        if (share > 0) p->SetLocalRotation(Slerp(p->LocalRotation(), targetrotation, share));
        co_await NextFrame();
    }
}

Routine Target::TargetDown() {
    const Ref<Target> self = MakeRef(this);
    showTarget = false;
    targetrotation = Down();
    co_await TurnPivot();
    if (!self) co_return;
    if (trainingMode) {
        // In the results phase the target stays down until the range is idle again.
        TargetManager* range = targetManager.get();
        if (range && range->state == TargetManager::kRunning) range->NextTarget();
    } else {
        StartRoutine(ResetTarget());
    }
}

Routine Target::TargetUp() {
    const Ref<Target> self = MakeRef(this);
    showTarget = true;
    targetrotation = Up();
    co_await TurnPivot();
    if (!self) co_return;
    hitPoints = baseHitPoints;
}

Routine Target::ResetTarget() {
    const Ref<Target> self = MakeRef(this);
    co_await Wait(resetTime);
    if (!self) co_return;
    if (!trainingMode) StartRoutine(TargetUp()); // a run that began meanwhile keeps it down
}

} // namespace nf
