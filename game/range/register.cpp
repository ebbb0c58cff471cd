/*
 * Describes the range's component types to the type registry, pairing each name string with the
 * member it stands for. The messages Action and ApplyDamage are bound to methods here as well.
 */
#include "game/RegisterGame.h"
#include "game/conventions/Conventions.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/ui/GuiStyle.h"
#include "game/flow/ScoreManager.h"
#include "game/range/ObjectDamage.h"
#include "game/range/Target.h"
#include "game/range/TargetManager.h"

namespace nf {

void RegisterRangeTypes() {
    auto& r = TypeRegistry::Get();
    // Bookkeeping is registered beside the settings, but given values do not last: Start puts
    // state back to idle, and StartTraining sets timer and the counters afresh.
    r.Add<TargetManager>("TargetManager")
        .Field("allTargets", &TargetManager::allTargets)
        .Field("hitpoints", &TargetManager::hitpoints)
        .Field("timer", &TargetManager::timer)
        .Field("duration", &TargetManager::duration)
        .Field("trainingScore", &TargetManager::trainingScore)
        .Field("kills", &TargetManager::kills)
        .Field("headshots", &TargetManager::headshots)
        .Field("state", &TargetManager::state)
        .Field("aSource", &TargetManager::aSource)
        .Field("countdownSound", &TargetManager::countdownSound)
        .Field("mySkin", &TargetManager::mySkin)
        .Handler<&TargetManager::Action>(msg::Action.str());
    // No handler: hits come in through ObjectDamage, which calls FinalDamage directly. The turning
    // speed `smooth` is not registered and keeps its class value.
    r.Add<Target>("Target")
        .Field("hitPoints", &Target::hitPoints)
        .Field("baseHitPoints", &Target::baseHitPoints)
        .Field("targetrotation", &Target::targetrotation)
        .Field("showTarget", &Target::showTarget)
        .Field("pivot", &Target::pivot)
        .Field("scoreManager", &Target::scoreManager)
        .Field("targetManager", &Target::targetManager)
        .Field("resetTime", &Target::resetTime)
        .Field("trainingMode", &Target::trainingMode);
    // The handler receives the unscaled damage; the multiplier is applied inside it, before the
    // target is called.
    r.Add<ObjectDamage>("ObjectDamage")
        .Field("mainDamageReceiver", &ObjectDamage::mainDamageReceiver)
        .Field("multiplier", &ObjectDamage::multiplier)
        .Field("head", &ObjectDamage::head)
        .Handler<&ObjectDamage::ApplyDamage>(msg::ApplyDamage.str());
}

} // namespace nf
