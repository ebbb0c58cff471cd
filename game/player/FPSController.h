#pragma once
// The player's body on foot: walking, running, crouching, lying prone, jumping, falling,
// sliding down steep ground, and the view effects that go with them (camera pivot height,
// walk and run clips, short view dips on landing). Measures falls and hands the damage to
// the health component. Ladders plug in through OnLadder / OffLadder; water through the
// swimming flag and its steps in Update and LateUpdate.

#include "engine/core/math.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/scene/Component.h"
#include "engine/scene/Field.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Routine.h"
#include "game/weapons/WeaponManager.h" // complete type for the wm field's registration

#include <string>

namespace nf {

class SceneObject;
class CharacterController;
class Animation;
class AudioSource;
struct AudioClip;
class BlurEffect;
class HealthScript;
class Template;
class UseLadder;

class FPSController : public Component {
public:
    static void RegisterType();

    // Movement state values.
    static constexpr int kStanding = 0;
    static constexpr int kCrouching = 1;
    static constexpr int kProne = 2;

    int proneSpeed = 1;               // units/s on the ground while prone
    int crouchSpeed = 4;              // units/s crouched or aiming; above it the walk clip plays
    int walkSpeed = 6;                // units/s standing; above it the run clips play
    int runSpeed = 10;                // units/s running
    float jumpSpeed = 8;              // units/s upward given by a jump
    float gravity = 24;               // units/s^2 in use this frame
    float baseGravity = 24;           // units/s^2 restored on every grounded frame
    float proneGravity = 15;          // units/s^2 after "Prone" in the air, until landing
    float normalFDTreshold = 8;       // units of fall before a standing/crouching player is hurt
    float proneFDTreshold = 4;        // units of fall before a prone player is hurt
    float fallingDamageThreshold = 0; // threshold picked at the last landing
    float fallDamageMultiplier = 5;   // damage per unit of fall height
    float slideSpeed = 8;             // units/s down ground steeper than slideLimit
    float antiBumpFactor = 0.75f;     // downward share of the ground move; keeps us on slopes and steps
    int antiBunnyHopFactor = 1;       // grounded frames with "Jump" released before the next jump
    bool airControl = false;          // the axes steer while airborne
    bool run = false;                 // running this frame
    bool canRun = true;               // running allowed at all
    Ref<SceneObject> cameraGO;        // camera pivot; its local y moves between the rest heights
    Vec3 moveDirection{0};            // units/s handed to the mover
    bool grounded = false;            // the last move touched ground below
    float speed = 0;                  // ground speed chosen this frame, units/s
    float fallDistance = 0;           // height of the last fall, units
    bool falling = false;             // airborne since the last landing
    float slideLimit = 45;            // degrees; replaced at start by the mover's slope limit - 0.2
    float rayDistance = 0;            // ground probe length; replaced at start
    Vec3 contactPoint{0};             // kept for scenes that set it; not read
    int jumpTimer = 0;                // grounded frames with "Jump" released since the last jump
    float normalHeight = 0.9f;        // camera rest height standing (pivot local y)
    float crouchHeight = 0.2f;        // camera rest height crouching
    float proneHeight = -0.4f;        // camera rest height prone
    int state = kStanding;            // 0 standing, 1 crouching, 2 prone; read by footsteps
    float adjustAnimSpeed = 7;        // ground speed / this = walk clip speed
    bool onLadder = false;            // latched to a ladder
    Ref<UseLadder> useladder;         // climbs us (LadderUpdate) while onLadder
    Vec3 currentPosition{0};          // position sampled on airborne frames
    Vec3 lastPosition{0};             // currentPosition of the previous frame
    float highestPoint = 0;           // highest height since leaving the ground
    Ref<HealthScript> hs;             // takes fall and drowning damage
    Ref<WeaponManager> wm;            // weapon inventory (EnterWater / ExitWater)
    Ref<Component> footsteps;         // footsteps component; its JumpLand routine plays landings
    float crouchProneSpeed = 3;       // units/s the camera pivot moves toward its rest height
    float distanceToObstacle = 0;     // free height found by the last CheckDistance
    bool sliding = false;             // the ground is steeper than slideLimit
    float velMagnitude = 0;           // mover speed at the start of this frame; weapons widen spread with it
    Ref<CharacterController> controller; // the player's body
    Ref<Animation> walkRunAnim;          // plays "Walk", "Run" and idleAnimation
    Ref<Animation> cameraAnimations;     // plays runAnimation and idleAnimation on the camera
    std::string runAnimation = "CameraRun";
    std::string idleAnimation = "IdleAnimation";
    bool underWater = false;          // head below the water surface
    bool swimming = false;            // in water
    float swimAccel = 0;              // speed of the current swim stroke
    float underWaterTimer = 0;        // seconds with the head under water
    Ref<BlurEffect> blur;             // shown under water
    float waterLevel = 0;             // water surface height at our position
    float underwaterLevel = 0;        // below this height the head counts as under water
    Ref<AudioSource> aSource;         // body hit on prone landings; under-water loop
    Ref<AudioSource> waterSource;     // water entry sounds
    Asset<AudioClip> enterPool;       // wading in
    Asset<AudioClip> enterPoolSplash; // falling in
    Asset<AudioClip> bodyHitSound;    // landing while prone
    Asset<AudioClip> inhale;          // surfacing after a long dive
    Ref<SceneObject> fallEffect;      // view node turned by the view dip
    Ref<SceneObject> fallEffectWep;   // weapon view node turned by the view dip
    Asset<Template> waterSplash;      // splash spawned on entering water

    void Start() override;
    void Update() override;
    void LateUpdate() override;

    // Free height above the capsule's bottom, into distanceToObstacle (3 when nothing within 10).
    void CheckDistance();
    void ApplyFallingDamage(float fallDistance);
    // View dip: turns fallEffect and fallEffectWep by `dip` (degrees, x down, y right, z roll).
    Routine FallCamera(Vec3 dip, float duration);

    // Ladder hooks; the ladder component calls them.
    void OnLadder();
    void OffLadder(Vec3 ladderMovement);
    // Water hooks: the water volume's message with its reference height starts swimming.
    void PlayerInWater(float s);

private:
    // Kept out of the field table: a cache of our own object, and a ray hit, which no field kind holds.
    Ref<SceneObject> myTransform; // our own object, taken at start
    RaycastHit hit;               // last ground probe (point, normal, distance)

    void ApplyBodyHeight(float dt);
    void StartLandingRoutine();
    void SwimMoves(float h, float v, float dt);
    void WaterLateSteps();
};

} // namespace nf
