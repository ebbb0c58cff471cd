#pragma once
// Plain records the physics module hands to game code: hits, contacts, force modes and the
// character mover's collision flags.

#include "engine/core/math.h"
#include "engine/scene/Field.h"

#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

namespace nf {

class Collider;
class Rigidbody;
class CharacterController;
class SceneObject;

inline constexpr float kInfinity = std::numeric_limits<float>::infinity();

// Every layer but "Ignore Raycast" (2): what ray casts see unless told otherwise.
inline constexpr LayerMask kDefaultRaycastLayers{~(1u << 2)};

// Whether trigger volumes count in a query; UseGlobal reads PhysicsWorld::queriesHitTriggers.
enum class QueryTriggers { UseGlobal, Ignore, Collide };

enum class ForceMode {
    Force,         // mass-scaled, spread over one step
    Acceleration,  // not mass-scaled, spread over one step
    Impulse,       // mass-scaled, at once
    VelocityChange // not mass-scaled, at once
};

// Bits of a character move's result.
enum CollisionFlags : uint32_t {
    CollisionNone = 0,
    CollisionSides = 1,
    CollisionAbove = 2,
    CollisionBelow = 4
};

// Rigidbody::constraints bits.
enum RigidbodyConstraints : uint32_t {
    FreezeNone = 0,
    FreezePositionX = 2,
    FreezePositionY = 4,
    FreezePositionZ = 8,
    FreezeRotationX = 16,
    FreezeRotationY = 32,
    FreezeRotationZ = 64,
    FreezePosition = 14,
    FreezeRotation = 112,
    FreezeAll = 126
};

struct RaycastHit {
    Vec3 point{0};
    Vec3 normal{0};
    float distance = 0;
    Collider* collider = nullptr;
    Rigidbody* rigidbody = nullptr;
    SceneObject* transform = nullptr; // the rigid body's object when there is one, else the collider's
};

struct ContactPoint {
    Vec3 point{0};
    Vec3 normal{0}; // points from the other collider toward this one
    float separation = 0;
    Collider* thisCollider = nullptr;
    Collider* otherCollider = nullptr;
};

// What a component learns when its collider starts touching another one.
struct Collision {
    Collider* collider = nullptr;   // the other collider
    Rigidbody* rigidbody = nullptr; // the other's rigid body, if any
    SceneObject* transform = nullptr;
    Vec3 relativeVelocity{0}; // the other's velocity minus this one's, just before the touch
    std::vector<ContactPoint> contacts;
};

// One collider touched during CharacterController::Move.
struct ControllerColliderHit {
    CharacterController* controller = nullptr;
    Collider* collider = nullptr;
    Rigidbody* rigidbody = nullptr;
    SceneObject* transform = nullptr;
    Vec3 point{0};
    Vec3 normal{0};
    Vec3 moveDirection{0}; // unit direction of the whole move
    float moveLength = 0;  // how far the controller had travelled in this move when it touched
};

// Triangles for mesh colliders, in the collider object's local space.
struct CollisionMesh {
    std::vector<Vec3> vertices;
    std::vector<uint32_t> indices; // three per triangle
};

} // namespace nf
