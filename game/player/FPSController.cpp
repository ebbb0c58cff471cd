/*
 * Drives the player's body: each Update turns input into one velocity, `moveDirection`, and passes
 * it to the character controller. A ladder takes over the whole frame; otherwise the ground branch
 * or the airborne branch, which also serves swimming, sets the velocity before stance, body height
 * and gravity are applied. What Move reports as `grounded` picks the branch of the next frame.
 * LateUpdate has to follow, since it stores the height that the fall measurement compares with and
 * sets the buoyancy for the next water frame. OnLadder, OffLadder and PlayerInWater switch the
 * states that Update tests.
 */
#include "game/player/FPSController.h"

#include "engine/anim/Animation.h"
#include "engine/app/InputService.h"
#include "engine/app/Options.h"
#include "engine/assets/SceneLoader.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Random.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/BlurEffect.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/scene/World.h"
#include "game/conventions/Conventions.h"
#include "game/player/HealthScript.h"
#include "game/player/UseLadder.h"

#include <cmath>

namespace nf {

// Settings load from scenes; the working values (State) are dumped and hashed but refused in files.
void FPSController::RegisterType() {
    TypeRegistry::Get()
        .Add<FPSController>("FPSController")
        .Field("proneSpeed", &FPSController::proneSpeed)
        .Field("crouchSpeed", &FPSController::crouchSpeed)
        .Field("walkSpeed", &FPSController::walkSpeed)
        .Field("runSpeed", &FPSController::runSpeed)
        .Field("jumpSpeed", &FPSController::jumpSpeed)
        .State("gravity", &FPSController::gravity)
        .Field("baseGravity", &FPSController::baseGravity)
        .Field("proneGravity", &FPSController::proneGravity)
        .Field("normalFDTreshold", &FPSController::normalFDTreshold)
        .Field("proneFDTreshold", &FPSController::proneFDTreshold)
        .State("fallingDamageThreshold", &FPSController::fallingDamageThreshold)
        .Field("fallDamageMultiplier", &FPSController::fallDamageMultiplier)
        .Field("slideSpeed", &FPSController::slideSpeed)
        .Field("antiBumpFactor", &FPSController::antiBumpFactor)
        .Field("antiBunnyHopFactor", &FPSController::antiBunnyHopFactor)
        .Field("airControl", &FPSController::airControl)
        .State("run", &FPSController::run)
        .State("canRun", &FPSController::canRun)
        .Field("cameraGO", &FPSController::cameraGO)
        .State("moveDirection", &FPSController::moveDirection)
        .State("grounded", &FPSController::grounded)
        .State("speed", &FPSController::speed)
        .State("fallDistance", &FPSController::fallDistance)
        .State("falling", &FPSController::falling)
        .Field("slideLimit", &FPSController::slideLimit)
        .Field("rayDistance", &FPSController::rayDistance)
        .Field("contactPoint", &FPSController::contactPoint)
        .State("jumpTimer", &FPSController::jumpTimer)
        .Field("normalHeight", &FPSController::normalHeight)
        .Field("crouchHeight", &FPSController::crouchHeight)
        .Field("proneHeight", &FPSController::proneHeight)
        .State("state", &FPSController::state)
        .Field("adjustAnimSpeed", &FPSController::adjustAnimSpeed)
        .State("onLadder", &FPSController::onLadder)
        .Field("useladder", &FPSController::useladder)
        .State("currentPosition", &FPSController::currentPosition)
        .State("lastPosition", &FPSController::lastPosition)
        .State("highestPoint", &FPSController::highestPoint)
        .Field("hs", &FPSController::hs)
        .Field("wm", &FPSController::wm)
        .Field("footsteps", &FPSController::footsteps)
        .Field("crouchProneSpeed", &FPSController::crouchProneSpeed)
        .State("distanceToObstacle", &FPSController::distanceToObstacle)
        .State("sliding", &FPSController::sliding)
        .State("velMagnitude", &FPSController::velMagnitude)
        .Field("controller", &FPSController::controller)
        .Field("walkRunAnim", &FPSController::walkRunAnim)
        .Field("cameraAnimations", &FPSController::cameraAnimations)
        .Field("runAnimation", &FPSController::runAnimation)
        .Field("idleAnimation", &FPSController::idleAnimation)
        .State("underWater", &FPSController::underWater)
        .State("swimming", &FPSController::swimming)
        .State("swimAccel", &FPSController::swimAccel)
        .State("underWaterTimer", &FPSController::underWaterTimer)
        .Field("blur", &FPSController::blur)
        .State("waterLevel", &FPSController::waterLevel)
        .State("underwaterLevel", &FPSController::underwaterLevel)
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

namespace {
const MessageName kJumpLand{"JumpLand"};

// Water: the player floats with its position this far above the water's reference height,
// and its head is under at this height or lower.
constexpr float kFloatAbove = 0.9f;
constexpr float kHeadUnderAbove = 0.4f;
constexpr float kStrokeSpeed = 6; // units/s at the start of a stroke
// A stroke fades from 6 to 1 in (6 - 1) / 4 = 1.25 s, which is the rhythm of strokes while the
// button stays held.
constexpr float kStrokeFade = 4;  // units/s lost per second; a new stroke at 1
constexpr float kPaddleSpeed = 2; // units/s without strokes
constexpr float kBreathHold = 15; // s under water before the first drowning damage
constexpr float kDrowningEvery = 3;
constexpr int kDrowningDamage = 10;
constexpr float kInhaleAfter = 5; // s under water after which surfacing gasps

// Free height needed to stand up, and to rise from prone to a crouch.
constexpr float kStandClearance = 1.6f;
constexpr float kCrouchClearance = 1.0f;

// An unset animation player is skipped, so a body without one still moves.
void CrossFade(const Ref<Animation>& a, std::string_view clip) {
    if (Animation* anim = a.get()) anim->CrossFade(clip);
}
} // namespace

void FPSController::Start() {
    myTransform = MakeRef(&object());
    CharacterController* cc = controller.get();
    if (cc) {
        // Both values replace what the scene loaded for these fields. A controller 2 high gives a
        // ray of 2.1, and a slopeLimit of 45 gives a slide limit of 44.8, so sliding starts just
        // before the controller's own limit.
        rayDistance = cc->height * 0.5f + 1.1f;
        slideLimit = cc->slopeLimit - 0.2f;
    }
    if (Animation* anim = walkRunAnim.get()) {
        anim->wrapMode = WrapMode::Loop;
        for (std::string_view clip :
             {std::string_view("Walk"), std::string_view("Run"), std::string_view(idleAnimation)})
            if (AnimationState* st = anim->State(clip)) st->wrapMode = WrapMode::Loop;
        // Nothing plays until Update has chosen a clip from the actual movement.
        anim->Stop();
    }
    if (Animation* cam = cameraAnimations.get())
        if (AnimationState* st = cam->State(runAnimation)) st->speed = 0.8f;
}

void FPSController::Update() {
    CharacterController* cc = controller.get();
    if (!cc) return; // nothing to move
    const Input& in = world().GetOrAddService<InputService>().input();
    const float dt = time().deltaTime;
    SceneObject& self = object();

    velMagnitude = Length(cc->velocity());
    const float h = in.GetAxis(axis_name::Horizontal);
    const float v = in.GetAxis(axis_name::Vertical);
    // Two full axes at once would make a vector 1.414 long; 0.7071 brings it back to 1, so walking
    // diagonally is no faster than walking straight.
    const float f = (h != 0 && v != 0) ? 0.7071f : 1.0f;

    if (onLadder) {
        // The ladder component climbs us; the bookkeeping makes leaving the ladder start a
        // fresh fall measurement from where it was left.
        if (UseLadder* ladder = useladder.get()) ladder->LadderUpdate();
        highestPoint = self.Position().y;
        run = false;
        fallDistance = 0;
        grounded = false;
        CrossFade(walkRunAnim, idleAnimation);
        CrossFade(cameraAnimations, idleAnimation);
        // Leaving here skips the stance keys, gravity and the Move below, so in this method only
        // LadderUpdate can move the body.
        return;
    }
    // Unlike the ladder, swimming does not return: clearing `grounded` sends it through the
    // airborne branch, which calls SwimMoves, and on to the common Move.
    if (swimming) {
        // Water moves are airborne moves, lying flat, with no fall to measure.
        grounded = false;
        highestPoint = self.Position().y;
        run = false;
        fallDistance = 0;
        state = kProne;
        CrossFade(walkRunAnim, idleAnimation);
        CrossFade(cameraAnimations, idleAnimation);
    }

    if (grounded) {
        // Ends the `proneGravity` that pressing Prone in the air sets further down; that pull
        // lasts until the body is on the ground again.
        gravity = baseGravity;
        PhysicsWorld* pw = world().service<PhysicsWorld>();
        RaycastHit probe;
        // When the ray finds nothing, `hit` and `sliding` keep the values of the last frame that
        // did.
        if (pw && pw->Raycast(self.Position(), -axis::up, probe, rayDistance, kDefaultRaycastLayers,
                              QueryTriggers::Ignore)) {
            hit = probe;
            sliding = Angle(hit.normal, axis::up) > slideLimit;
        }
        // Holding Fire2 overrules running. The lower stances clear `run` in the speed choice
        // below.
        if (canRun && state == kStanding)
            run = in.GetButton(button::Run) && in.GetKey(keyname::Running) && !in.GetButton(button::Fire2);

        if (falling) {
            falling = false;
            const float threshold = state == kProne ? proneFDTreshold : normalFDTreshold;
            fallingDamageThreshold = threshold;
            // `currentPosition` is updated only in the air, so it holds the place where the frame
            // that touched down began. With a highest point of 10 and a last airborne height of 4,
            // the fall counts as 6.
            fallDistance = highestPoint - currentPosition.y;
            if (fallDistance > threshold) ApplyFallingDamage(fallDistance);
            // A fall below the damage threshold gets only a landing sound and a mild dip; one of
            // 0.1 or less gets neither, so small bumps do not shake the view.
            if (fallDistance > 0.1f && fallDistance < threshold) {
                // This test and `state < kProne` in ApplyFallingDamage rely on prone having the
                // highest value of the three stances.
                if (state <= kCrouching)
                    StartLandingRoutine();
                else if (bodyHitSound)
                    if (AudioSource* src = aSource.get()) src->PlayOneShot(bodyHitSound, 0.5f);
                StartRoutine(FallCamera({7, random().Range(-1.0f, 1.0f), 0}, 0.15f));
            }
        }

        if (sliding) {
            // Straight down the slope: the mirrored normal with its part along the normal removed.
            const Vec3 n = hit.normal;
            // For the normal (0.6, 0.8, 0) the mirrored vector is (0.6, -0.8, 0) and its dot
            // product with the normal is -0.28. Removing that part leaves (0.768, -0.576, 0),
            // which normalizes to (0.8, -0.6, 0), along the slope and downward. Input and jumping
            // have no say while sliding.
            Vec3 d{n.x, -n.y, n.z};
            d -= n * Dot(d, n);
            moveDirection = Normalized(d) * slideSpeed;
        } else {
            // The speed chosen here also stays in use after takeoff, where air control multiplies
            // the axes by it.
            if (state == kProne) {
                speed = float(proneSpeed);
                run = false;
            } else if (state == kCrouching) {
                speed = float(crouchSpeed);
                run = false;
            } else if (state == kStanding) {
                speed = float(run ? runSpeed : in.GetButton(button::Fire2) ? crouchSpeed : walkSpeed);
            }
            // The axes walk only while the pointer is free; the lock is for looking.
            Vec3 local{h * f, -antiBumpFactor, v * f};
            if (in.cursorLock != CursorLock::None) local = {0, -antiBumpFactor, 0};
            // The downward part is scaled by `speed` as well: a factor of 0.5 at speed 6 presses
            // down at 3 units/s. This keeps the body in contact with the floor; without it,
            // walking down a slope could count as a series of small falls.
            moveDirection = self.TransformDirection(local) * speed;

            // The timer counts ground frames with Jump released, and a jump needs at least
            // `antiBunnyHopFactor` of them. Holding the button therefore never repeats the jump,
            // since the count stays at 0 until it is let go.
            if (!in.GetButton(button::Jump)) {
                ++jumpTimer;
            } else if (jumpTimer >= antiBunnyHopFactor) {
                jumpTimer = 0;
                if (state == kStanding) {
                    moveDirection.y = jumpSpeed;
                } else {
                    // From a lower stance the button stands the player up instead of jumping, and
                    // only where there is headroom.
                    CheckDistance();
                    if (distanceToObstacle > kStandClearance) state = kStanding;
                }
            }
        }
    } else {
        currentPosition = self.Position();
        // The first airborne frame starts the measurement, and each rise carries the highest point
        // up with it. Heights of 2, 3 and 2.5 leave it at 3, from where the drop is counted.
        if (currentPosition.y > lastPosition.y || !falling) {
            highestPoint = currentPosition.y;
            falling = true;
        }
        // Only x and z are replaced, so the vertical speed built up so far is kept as long as the
        // body turns only about its up axis. Without air control the velocity from takeoff carries
        // on.
        if (airControl) {
            moveDirection.x = h * speed;
            moveDirection.z = v * speed;
            moveDirection = self.TransformDirection(moveDirection);
        }
        // Comes after air control so that the swimming speeds replace the ones set there.
        if (swimming) SwimMoves(h, v, dt);
    }

    if (grounded) {
        // At crouch speed or slower the idle clip stays on. The walk clip follows the measured
        // speed: 6 units/s with an `adjustAnimSpeed` of 4 plays it at 1.5.
        if (velMagnitude > float(crouchSpeed) && !run) {
            if (Animation* anim = walkRunAnim.get())
                if (AnimationState* walk = anim->State("Walk")) walk->speed = velMagnitude / adjustAnimSpeed;
            CrossFade(walkRunAnim, "Walk");
        } else {
            CrossFade(walkRunAnim, idleAnimation);
        }
        // While running, the branch above has just asked for the idle clip, and this later request
        // takes its place, so the two tests have to stay in this order.
        if (run && velMagnitude > float(walkSpeed)) {
            CrossFade(walkRunAnim, "Run");
            // The camera's run bob is a comfort option; the weapon's walk and run clips stay.
            CrossFade(cameraAnimations,
                      OptionsService::Get(world()).cameraBob ? runAnimation : idleAnimation);
        } else {
            CrossFade(cameraAnimations, idleAnimation);
        }
    } else {
        CrossFade(walkRunAnim, idleAnimation);
        CrossFade(cameraAnimations, idleAnimation);
        run = false;
    }

    // Going lower needs no room, rising does. With a measured distance of 1.2 a prone player can
    // rise to a crouch (over 1.0) but cannot stand up (not over 1.6).
    if (in.GetButtonDown(button::Crouch)) {
        CheckDistance();
        if (state == kStanding)
            state = kCrouching;
        else if (state == kCrouching && distanceToObstacle > kStandClearance)
            state = kStanding;
        else if (state == kProne && distanceToObstacle > kCrouchClearance)
            state = kCrouching;
    }
    if (in.GetButtonDown(button::Prone)) {
        CheckDistance();
        if (state == kStanding || state == kCrouching)
            state = kProne;
        else if (state == kProne && distanceToObstacle > kStandClearance)
            state = kStanding;
        if (!grounded) gravity = proneGravity;
    }

    // Resizes the mover before the Move, so that the collision test already uses the shape of the
    // new stance.
    ApplyBodyHeight(dt);

    // `moveDirection` is a velocity, so gravity is multiplied by the frame time here and again in
    // the Move. A gravity of 20 over 0.02 s adds 0.4 units/s. On the ground the velocity is set
    // anew each frame, so the pull builds up only in the air.
    if (!swimming) moveDirection.y -= gravity * dt;
    grounded = (cc->Move(moveDirection * dt) & CollisionBelow) != 0;
}

void FPSController::ApplyBodyHeight(float dt) {
    CharacterController* cc = controller.get();
    SceneObject* cam = cameraGO.get();
    const float s = crouchProneSpeed * dt;
    auto setCamY = [&](float y) {
        Vec3 p = cam->LocalPosition();
        p.y = y;
        cam->SetLocalPosition(p);
    };
    // The mover's bottom stays at local -1; only its top comes down.
    switch (state) {
    case kProne:
        // Center minus half the height gives the bottom: -0.7 - 0.3 = -1 here, -0.3 - 0.7 = -1
        // crouching and 0 - 1 = -1 standing. Changing one number without the other would lift the
        // feet or sink them into the floor.
        cc->height = 0.6f;
        cc->center = {0, -0.7f, 0};
        if (cam) {
            // The camera comes down by one step per frame; a step that goes past the goal is set
            // exactly on it in the next frame. Standing up works the same way in the other
            // direction.
            const float y = cam->LocalPosition().y;
            if (y < proneHeight)
                setCamY(proneHeight);
            else if (y > proneHeight)
                setCamY(y - s);
        }
        break;
    case kCrouching:
        cc->height = 1.4f;
        cc->center = {0, -0.3f, 0};
        if (cam) {
            float y = cam->LocalPosition().y;
            // A crouch can be reached from above or below. If the camera is 0.02 above the goal
            // and a step is 0.06, the first line takes it to 0.04 below and the second back to
            // 0.02 above, so it rests within one step of the goal.
            if (y != crouchHeight) {
                if (y > crouchHeight) y -= s;
                if (y < crouchHeight) y += s;
                setCamY(y);
            }
        }
        break;
    case kStanding:
        cc->height = 2;
        cc->center = {0, 0, 0};
        if (cam) {
            const float y = cam->LocalPosition().y;
            if (y > normalHeight)
                setCamY(normalHeight);
            else if (y < normalHeight)
                setCamY(y + s);
        }
        break;
    default:
        break; // no such state in play; leave the body as it is
    }
}

void FPSController::LateUpdate() {
    // Taken after Update has compared the two, so the next airborne frame sees the height of the
    // one before.
    lastPosition = currentPosition;
    // Runs after the Move, so it judges the surface and the ground by where the body has ended up.
    if (swimming) WaterLateSteps();
}

void FPSController::CheckDistance() {
    CharacterController* cc = controller.get();
    PhysicsWorld* pw = world().service<PhysicsWorld>();
    // More than both clearances, so open sky, or having no controller or physics world, counts as
    // enough room to rise.
    distanceToObstacle = 3;
    if (!cc || !pw) return;
    SceneObject& self = object();
    // The mover's full radius even when prone: a thinner sphere slips past roof edges the body
    // would hit once it rises.
    const Vec3 bottom = self.Position() + cc->center - Vec3(0, cc->height * 0.5f, 0);
    RaycastHit ceiling;
    // The result is how far the sphere's center travels from the feet, not the height of the
    // ceiling. With a radius of 0.4, a flat ceiling 2 above the feet is reported as 1.6.
    if (pw->SphereCast(bottom, cc->radius, self.Up(), ceiling, 10, kDefaultRaycastLayers,
                       QueryTriggers::Ignore))
        distanceToObstacle = ceiling.distance;
}

void FPSController::ApplyFallingDamage(float fall) {
    // The damage grows with the whole fall, not just the part over the threshold: a multiplier of
    // 2 and a fall of 8 pass on 16.
    if (HealthScript* health = hs.get()) health->PlayerFallDamage(fallDamageMultiplier * fall);
    if (state < kProne) StartLandingRoutine();
    StartRoutine(FallCamera({12, random().Range(-2.0f, 2.0f), 0}, 0.1f));
}

void FPSController::StartLandingRoutine() {
    // The footsteps component's landing sound is a timed routine named JumpLand.
    Component* steps = footsteps.get();
    if (!steps || !steps->type()) return;
    // Looked up by name, so the component's class need not be known here; one without such a
    // handler stays silent.
    if (HandlerFn fn = steps->type()->Handler(kJumpLand)) fn(steps, MessageArg{});
}

// Turns both view nodes from their current rotation to the dipped one over `duration` seconds,
// which must not be 0 because the rate is its inverse: 0.1 s gives a rate of 10. The routine ends
// at the dip and does not turn the nodes back itself.
Routine FPSController::FallCamera(Vec3 dip, float duration) {
    if (!OptionsService::Get(world()).viewDips) co_return; // a comfort option: the view stays level
    SceneObject* view = fallEffect.get();
    SceneObject* weaponView = fallEffectWep.get();
    const Quat s = view ? view->LocalRotation() : kIdentity;
    const Quat sw = weaponView ? weaponView->LocalRotation() : kIdentity;
    const Quat e = s * Euler(dip);
    const float rate = 1.0f / duration;
    float t = 0;
    for (;;) {
        t += time().deltaTime * rate;
        // Both nodes end on the camera node's end rotation.
        if (SceneObject* n = fallEffect.get()) n->SetLocalRotation(Slerp(s, e, t));
        // The nodes are fetched again on each pass, since either may have gone while the routine
        // was waiting for the next frame.
        if (SceneObject* n = fallEffectWep.get()) n->SetLocalRotation(Slerp(sw, e, t));
        co_await NextFrame();
        if (t >= 1) break;
    }
}

void FPSController::OnLadder() {
    onLadder = true;
    // Drops the speed from before the ladder, so that it does not return when the player lets go.
    moveDirection = Vec3(0);
    grounded = false;
}

void FPSController::OffLadder(Vec3 /*ladderMovement*/) {
    onLadder = false;
    const Input& in = world().GetOrAddService<InputService>().input();
    // Climbing off the top: a small push forward onto the ledge.
    if (in.GetAxis(axis_name::Vertical) > 0) moveDirection = Normalized(object().Forward()) * 5.0f;
}

void FPSController::PlayerInWater(float s) {
    // For a reference height of 10 the body floats at 10.9 and the head counts as under up to
    // 10.4.
    waterLevel = s + kFloatAbove;
    underwaterLevel = s + kHeadUnderAbove;
    if (BlurEffect* b = blur.get()) b->SetEnabled(true);
    // Cuts an inhale still playing from the last dive.
    if (AudioSource* own = object().GetComponent<AudioSource>(); own && own->IsPlaying()) own->Stop();
    if (AudioSource* loop = aSource.get(); loop && !loop->IsPlaying()) loop->Play();
    // The splashes and EnterWater belong to the start of a swim; further calls during the same
    // swim only renew the blur, the loop sound and the levels.
    if (!swimming) {
        if (WeaponManager* inventory = wm.get()) inventory->EnterWater();
        SceneObject& self = object();
        const Vec3 p = self.Position();
        const Quat r = self.Rotation();
        auto splash = [&](Vec3 at) {
            if (const Template* t = waterSplash.get()) Instantiate(world(), *t, at, r);
        };
        AudioSource* entry = waterSource.get();
        // `grounded` still tells how the water was entered, because Update clears it only once
        // `swimming` is set.
        if (grounded) { // wading in
            splash(p + Vec3(0, -0.5f, 0));
            if (entry && enterPool) entry->PlayOneShot(enterPool, 1);
        } else { // dropping in
            splash(p + Vec3(0, 0.5f, 0.2f));
            splash(p);
            splash(p + Vec3(0, -0.5f, 0.5f));
            if (entry && enterPoolSplash) entry->PlayOneShot(enterPoolSplash, 1);
        }
    }
    underWater = true;
    swimming = true;
}

void FPSController::SwimMoves(float h, float v, float dt) {
    const Input& in = world().GetOrAddService<InputService>().input();
    SceneObject& self = object();
    if (swimAccel > 0) swimAccel -= kStrokeFade * dt;
    if (in.GetButton(button::Run)) {
        // A stroke along the view, never up out of the water.
        if (const SceneObject* pivot = cameraGO.get()) {
            const Vec3 d = pivot->Forward();
            const float y = (self.Position().y >= waterLevel && d.y > 0) ? 0.0f : d.y;
            // A new stroke waits until the last one has faded to 1, and each stroke nods the view.
            if (swimAccel <= 1) {
                StartRoutine(FallCamera({7, random().Range(-5.0f, 5.0f), 0}, 0.15f));
                swimAccel = kStrokeSpeed;
            }
            moveDirection = Vec3(d.x, y, d.z) * swimAccel;
        }
    } else {
        // y is left alone, so the buoyancy from the last WaterLateSteps carries through while
        // paddling.
        moveDirection.x = kPaddleSpeed * h;
        moveDirection.z = kPaddleSpeed * v;
        moveDirection = self.TransformDirection(moveDirection);
    }
    if (underWater) {
        underWaterTimer += dt;
        if (underWaterTimer > kBreathHold) {
            const float pitch = random().Range(-2.0f, 5.0f);
            const float yaw = random().Range(-7.0f, 7.0f);
            StartRoutine(FallCamera({pitch, yaw, 0}, 0.1f));
            if (HealthScript* health = hs.get()) health->PlayerDamage(kDrowningDamage);
            // Winds the timer back from 15 to 12 instead of to 0, so after the first damage the
            // next follows in about 3 s.
            underWaterTimer = kBreathHold - kDrowningEvery;
        }
    }
}

void FPSController::WaterLateSteps() {
    const float y = object().Position().y;
    // Buoyancy toward the surface: fast when deep, slow near it. A stroke replaces it.
    moveDirection.y = underwaterLevel - y + (kFloatAbove - kHeadUnderAbove);
    if (y > underwaterLevel) {
        // Has to be read before the timer is cleared below; the clearing also keeps the gasp from
        // starting again on every frame at the surface.
        if (underWaterTimer > kInhaleAfter) {
            if (AudioSource* own = object().GetComponent<AudioSource>()) {
                own->clip = inhale;
                own->Play();
            }
        }
        underWater = false;
        underWaterTimer = 0;
        if (BlurEffect* b = blur.get()) b->SetEnabled(false);
        if (AudioSource* loop = aSource.get()) loop->Stop();
    }
    // Floating high enough does not end the swim by itself: the Move of this frame must also have
    // found ground, as Update clears `grounded` at the start of each water frame. Swimming had
    // forced the prone stance, so the player is stood up here.
    if (y > waterLevel && grounded) {
        swimming = false;
        if (WeaponManager* inventory = wm.get()) inventory->ExitWater();
        state = kStanding;
    }
}

} // namespace nf
