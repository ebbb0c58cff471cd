#pragma once
// A soldier: wanders between random points of the navigation mesh, looks for the player with
// one of three sight tests, chases once it sees the player and stands and fires within
// attack distance. Firing is animation only: the soldier neither deals nor takes damage.
// Each state is one timed routine; ChangeState stops the running one and starts the next.

#include "engine/core/math.h"
#include "engine/physics/Bounds.h"
#include "engine/scene/Component.h"
#include "engine/scene/Field.h"

#include <cstdint>
#include <vector>

namespace nf {

class NavMeshAgent;
class Animator;
class Collider;
class Camera;

class AIagent : public Component {
public:
    static void RegisterType();

    enum class STATES : int32_t { IDLE = 0, PATROL = 1, CHASE = 2, ATTACK = 3, DIE = 4 };

    STATES CurrentState = STATES::PATROL;       // each routine ends once this differs from its own state
    bool isCamEye = false;                      // sight by the eye camera's view volume (ignores walls)
    bool isRayCast = false;                     // sight by the ray fan; wins over the other two
    bool isAngle = false;                       // sight by the cone and one ray
    Ref<SceneObject> player;                    // set at start: the object tagged "Player"
    Ref<NavMeshAgent> agent;                    // set at start
    Ref<Animator> anim;                         // set at start: "MoveSpeed", "Idle", "Fire"
    float radiseOfMovement = 0;                 // units; patrol points are drawn this far around us
    float distance = 0;                         // units to the player, measured every frame
    float attackingState = 0;                   // units; attack below, back to chase above
    float stoppingDistance = 0;                 // not read; the chase sets the agent's own to 5
    Ref<SceneObject> eyePostion;                // orients the ray fan (position, forward, right)
    float heightMultiplier = 0;                 // units above the eye, world up, where the fan starts
    float sightDST = 0;                         // units; length of every fan ray
    float _x = 0, _y = 0, _z = 0;               // added to the eye's forward for the green ray
    float _heightMultiplier = 0;                // not read
    float x = 0, y = 0, z = 0;                  // added to the eye's forward for the red ray
    float startj = 0;                           // first sideways offset; 1 is 45 degrees right
    float targetj = 0;                          // last sideways offset, inclusive
    float increamtj = 0;                        // step between offsets; 0 or less turns the fan off
    bool isSeen = false;                        // the last sight test saw the player
    float moveSpeed = 0;                        // not read; the states set the agent's speed
    Ref<SceneObject> anObject;                  // what the camera test looks for
    Ref<Collider> anObjCollider;                // anObject's collider, fetched by every camera test
    Ref<Camera> cam;                            // eye camera; only its view planes are used
    float maxRadius = 0;                        // units; cone test's sphere radius and ray length
    float maxAngle = 0;                         // degrees; half the cone's width
    std::vector<Ref<Collider>> colliderObjects; // the sphere query's 4-entry buffer, made anew each test
    int count = 0;                              // colliders the last sphere query found, 0..4
    bool PlayerInView = false;                  // not read
    Ref<SceneObject> target;                    // what the cone test aims at (the player)
    float angle = 0;                            // degrees to target, last cone test

    void ChangeState(STATES newState);
    Vec3 RandomPointsOnMesh();
    void CameraFunction();
    bool FovDetect();

    void Start() override;
    void Update() override;

    static constexpr float kPatrolSpeed = 2.5f;   // units/s from every patrol start
    static constexpr float kChaseSpeed = 5.0f;    // units/s from the first sight on
    static constexpr float kChaseStopping = 5.0f; // units; kept after the first chase
    static constexpr float kLegSeconds = 5.0f;    // walking time of one patrol leg
    static constexpr float kGiveUpSeconds = 3.0f; // from losing sight to patrolling again
    static constexpr int kFovBuffer = 4;          // colliders the cone test examines

private:
    bool LineOfSight();
    Routine AiPatrol();
    Routine AiChase();
    Routine Attack();
    bool CastFan(Vec3 origin, Vec3 direction, const char* which);
    void SetAgentOn(bool on);
    void SetDestination(Vec3 p);

    Plane planes[6];           // eye camera's view volume, recomputed every camera test
    bool refusedStep_ = false; // the bad-step error is written once
};

} // namespace nf
