/*
 * Describes the player's components to the shared TypeRegistry: each gets a string name, the
 * members that scenes may set and the messages it answers. RegisterPlayerTypes is the entry point
 * and calls the file-local helpers in turn; a helper chains Field and Handler calls onto each type
 * it adds. The strings are written separately from the member names, so renaming a C++ member
 * leaves scene data alone, while changing a string cuts it off from scenes that use the old one.
 */
#include "game/RegisterGame.h"
#include "game/conventions/Conventions.h"

#include "engine/anim/Animation.h"
#include "engine/assets/SceneLoader.h"
#include "engine/audio/AudioSource.h"
#include "engine/physics/CharacterController.h"
#include "engine/render/Components.h"
#include "engine/render/Texture.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/GuiStyle.h"
#include "game/player/BreathAnim.h"
#include "game/player/CursorHit.h"
#include "game/player/Delayeffect.h"
#include "game/player/FPSController.h"
#include "game/player/FlashLight.h"
#include "game/player/FootSteps.h"
#include "game/player/HeadLook.h"
#include "game/player/HealthScript.h"
#include "game/player/Ladder.h"
#include "game/player/LockCursor.h"
#include "game/player/MouseLook.h"
#include "game/player/PlayerSpawner.h"
#include "game/player/PoolTrigger.h"
#include "game/player/StabilizeKickback.h"
#include "game/player/USE.h"
#include "game/player/UseLadder.h"

namespace nf {

namespace {

// Scene settings and the state other components read; the controller's private working
// values stay out of scene files.
void RegisterFPSController() {
    // PoolTrigger sends msg::PlayerInWater with its own height, and the handler at the end of this
    // chain is where the controller receives it. OnLadder and OffLadder need no entry, because
    // UseLadder calls them directly through its fpscontroller reference.
    TypeRegistry::Get()
        .Add<FPSController>("FPSController")
        .Field("proneSpeed", &FPSController::proneSpeed)
        .Field("crouchSpeed", &FPSController::crouchSpeed)
        .Field("walkSpeed", &FPSController::walkSpeed)
        .Field("runSpeed", &FPSController::runSpeed)
        .Field("jumpSpeed", &FPSController::jumpSpeed)
        .Field("baseGravity", &FPSController::baseGravity)
        .Field("proneGravity", &FPSController::proneGravity)
        .Field("normalFDTreshold", &FPSController::normalFDTreshold)
        .Field("proneFDTreshold", &FPSController::proneFDTreshold)
        .Field("fallDamageMultiplier", &FPSController::fallDamageMultiplier)
        .Field("slideSpeed", &FPSController::slideSpeed)
        .Field("antiBumpFactor", &FPSController::antiBumpFactor)
        .Field("antiBunnyHopFactor", &FPSController::antiBunnyHopFactor)
        .Field("airControl", &FPSController::airControl)
        .Field("run", &FPSController::run)
        .Field("canRun", &FPSController::canRun)
        .Field("cameraGO", &FPSController::cameraGO)
        .Field("grounded", &FPSController::grounded)
        .Field("speed", &FPSController::speed)
        .Field("slideLimit", &FPSController::slideLimit)
        .Field("rayDistance", &FPSController::rayDistance)
        .Field("normalHeight", &FPSController::normalHeight)
        .Field("crouchHeight", &FPSController::crouchHeight)
        .Field("proneHeight", &FPSController::proneHeight)
        .Field("state", &FPSController::state)
        .Field("adjustAnimSpeed", &FPSController::adjustAnimSpeed)
        .Field("onLadder", &FPSController::onLadder)
        .Field("useladder", &FPSController::useladder)
        .Field("hs", &FPSController::hs)
        .Field("wm", &FPSController::wm)
        .Field("footsteps", &FPSController::footsteps)
        .Field("crouchProneSpeed", &FPSController::crouchProneSpeed)
        .Field("velMagnitude", &FPSController::velMagnitude)
        .Field("controller", &FPSController::controller)
        .Field("walkRunAnim", &FPSController::walkRunAnim)
        .Field("cameraAnimations", &FPSController::cameraAnimations)
        .Field("runAnimation", &FPSController::runAnimation)
        .Field("idleAnimation", &FPSController::idleAnimation)
        .Field("underWater", &FPSController::underWater)
        .Field("swimming", &FPSController::swimming)
        .Field("blur", &FPSController::blur)
        .Field("aSource", &FPSController::aSource)
        .Field("waterSource", &FPSController::waterSource)
        .Field("enterPool", &FPSController::enterPool)
        .Field("enterPoolSplash", &FPSController::enterPoolSplash)
        .Field("bodyHitSound", &FPSController::bodyHitSound)
        .Field("inhale", &FPSController::inhale)
        .Field("fallEffect", &FPSController::fallEffect)
        .Field("fallEffectWep", &FPSController::fallEffectWep)
        .Field("waterSplash", &FPSController::waterSplash)
        .Handler<&FPSController::PlayerInWater>(msg::PlayerInWater.str());
}

// Ladders, water volumes and footsteps; the working values stay out of scene files.
void RegisterLaddersWaterAndSteps() {
    auto& r = TypeRegistry::Get();
    // climbDir is left out because Start works it out from the box. With col unset, Start returns
    // early and climbDir stays zero.
    r.Add<Ladder>("Ladder").Field("col", &Ladder::col);
    // climbDownThreshold is not listed, so a scene cannot tune it here and it keeps its default of
    // -0.4. The latched ladder and the move vectors are filled in by the trigger callbacks and
    // LadderUpdate.
    r.Add<UseLadder>("UseLadder")
        .Field("climbSpeed", &UseLadder::climbSpeed)
        .Field("mainCamera", &UseLadder::mainCamera)
        .Field("controller", &UseLadder::controller)
        .Field("fpscontroller", &UseLadder::fpscontroller);
    // Has no fields: the water height it reports is the position of its own object, so moving the
    // object is the way to set it.
    r.Add<PoolTrigger>("PoolTrigger");
    r.Add<FootSteps>("FootSteps")
        .Field("concrete", &FootSteps::concrete)
        .Field("grass", &FootSteps::grass)
        .Field("wood", &FootSteps::wood)
        .Field("dirt", &FootSteps::dirt)
        .Field("metal", &FootSteps::metal)
        .Field("soundsGO", &FootSteps::soundsGO)
        .Field("cc", &FootSteps::cc)
        .Field("fpscontroller", &FootSteps::fpscontroller)
        .Handler<&FootSteps::JumpLand>(event::JumpLand);
}

void RegisterHealthScript() {
    // With regeneration on, Start overwrites hitPoints with maxHitPoints, so a stored hitPoints
    // counts only when regeneration is off. maxHitPoints defaults to 0 and has to be set, or Medic
    // cuts any positive total down to 0. The flash timer, the overlay opacity, the rest position
    // for the shake and the score reference are run-time state and stay out. Each handler is bound
    // to a method with its own argument type: int for PlayerDamage and Medic, float for
    // PlayerFallDamage and Shake.
    TypeRegistry::Get()
        .Add<HealthScript>("HealthScript")
        .Field("healthText", &HealthScript::healthText)
        .Field("_healthBar", &HealthScript::_healthBar)
        .Field("gameOver", &HealthScript::gameOver)
        .Field("hitPoints", &HealthScript::hitPoints)
        .Field("maxHitPoints", &HealthScript::maxHitPoints)
        .Field("regeneration", &HealthScript::regeneration)
        .Field("regenerationSpeed", &HealthScript::regenerationSpeed)
        .Field("aSource", &HealthScript::aSource)
        .Field("painSound", &HealthScript::painSound)
        .Field("fallDamageSound", &HealthScript::fallDamageSound)
        .Field("deadReplacement", &HealthScript::deadReplacement)
        .Field("mySkin", &HealthScript::mySkin)
        .Field("damageTexture", &HealthScript::damageTexture)
        .Field("camShake", &HealthScript::camShake)
        .Handler<&HealthScript::PlayerDamage>(msg::PlayerDamage.str())
        .Handler<&HealthScript::Medic>(msg::Medic.str())
        .Handler<&HealthScript::PlayerFallDamage>(event::PlayerFallDamage)
        .Handler<&HealthScript::Shake>(msg::Shake.str());
}

void RegisterMouseLook() {
    // The names and numbers repeat the enum in MouseLook.h by hand, so a new mode or a changed
    // value must be entered in both places.
    RegisterEnum<MouseLook::RotationAxes>("MouseLook.RotationAxes",
                                          {{"MouseXAndY", 0}, {"MouseX", 1}, {"MouseY", 2}});
    // A stored rotationX or rotationY is the angle the look starts from, still subject to the
    // limits. Stored offsets act once, because Update clears them after use. The camera reference
    // and the original rotation are missing here since Start sets both.
    TypeRegistry::Get()
        .Add<MouseLook>("MouseLook")
        .Field("axes", &MouseLook::axes)
        .Field("sensitivityX", &MouseLook::sensitivityX)
        .Field("sensitivityY", &MouseLook::sensitivityY)
        .Field("minimumX", &MouseLook::minimumX)
        .Field("maximumX", &MouseLook::maximumX)
        .Field("minimumY", &MouseLook::minimumY)
        .Field("maximumY", &MouseLook::maximumY)
        .Field("offsetY", &MouseLook::offsetY)
        .Field("offsetX", &MouseLook::offsetX)
        .Field("rotationX", &MouseLook::rotationX)
        .Field("rotationY", &MouseLook::rotationY)
        .Handler<&MouseLook::SetRotation>(msg::SetRotation.str());
}

void RegisterAids() {
    auto& r = TypeRegistry::Get();
    // layerMask defaults to no layers, so the ray finds nothing until a scene sets it. A stored
    // showGui lasts only until the first Update, which writes it on both branches. The last hit is
    // reset every frame and is not listed.
    r.Add<USE>("USE")
        .Field("maxRayDistance", &USE::maxRayDistance)
        .Field("layerMask", &USE::layerMask)
        .Field("mySkin", &USE::mySkin)
        .Field("showGui", &USE::showGui);
    r.Add<LockCursor>("LockCursor");
    r.Add<FlashLight>("FlashLight")
        .Field("linkedLight", &FlashLight::linkedLight)
        .Handler<&FlashLight::LightOff>(event::LightOff);
    r.Add<BreathAnim>("BreathAnim")
        .Field("anim", &BreathAnim::anim)
        .Field("breathAnim", &BreathAnim::breathAnim)
        .Field("idleAnim", &BreathAnim::idleAnim);
    // myTransform has no fallback to the component's own object: left unset, LateUpdate does
    // nothing.
    r.Add<StabilizeKickback>("StabilizeKickback")
        .Field("returnSpeed", &StabilizeKickback::returnSpeed)
        .Field("myTransform", &StabilizeKickback::myTransform);
    r.Add<Delayeffect>("Delayeffect")
        .Field("amount", &Delayeffect::amount)
        .Field("maxAmount", &Delayeffect::maxAmount)
        .Field("smooth", &Delayeffect::smooth);
    // The order of spwanPosition matters, since the mission number is the index: mission 2 uses
    // the third entry. currentMission is left out because Start reads it from the settings;
    // without a settings service it stays 0 and picks the first entry. A number outside the list
    // leaves the player where the scene put it.
    r.Add<PlayerSpawner>("PlayerSpawner")
        .Field("playerPos", &PlayerSpawner::playerPos)
        .Field("spwanPosition", &PlayerSpawner::spwanPosition);

    // This and the next are plain records, described through RecordBuilder and not added to the
    // registry as components the way HeadLook is below.
    RecordBuilder<BendingSegment>("BendingSegment")
        .Field("firstTransform", &BendingSegment::firstTransform)
        .Field("lastTransform", &BendingSegment::lastTransform)
        .Field("thresholdAngleDifference", &BendingSegment::thresholdAngleDifference)
        .Field("bendingMultiplier", &BendingSegment::bendingMultiplier)
        .Field("maxAngleDifference", &BendingSegment::maxAngleDifference)
        .Field("maxBendingAngle", &BendingSegment::maxBendingAngle)
        .Field("responsiveness", &BendingSegment::responsiveness);
    RecordBuilder<NonAffectedJoints>("NonAffectedJoints")
        .Field("joint", &NonAffectedJoints::joint)
        .Field("effect", &NonAffectedJoints::effect);
    r.Add<HeadLook>("HeadLook")
        .Field("segments", &HeadLook::segments)
        .Field("nonAffectedJoints", &HeadLook::nonAffectedJoints)
        .Field("headLookVector", &HeadLook::headLookVector)
        .Field("headUpVector", &HeadLook::headUpVector)
        .Field("target", &HeadLook::target)
        .Field("effect", &HeadLook::effect);
    r.Add<CursorHit>("CursorHit")
        .Field("headLookVehicle", &CursorHit::headLookVehicle)
        .Field("headLookHelicopter", &CursorHit::headLookHelicopter);
}

} // namespace

void RegisterPlayerTypes() {
    // The helpers are visible only in this file, so a new one registers nothing until it is called
    // from here.
    RegisterMouseLook();
    RegisterAids();
    RegisterHealthScript();
    RegisterFPSController();
    RegisterLaddersWaterAndSteps();
}

} // namespace nf
