#pragma once
// A path agent: walks its object over the world's navigation mesh toward a destination,
// avoiding other agents. The movement settings are plain fields; changes take effect at the
// next crowd update. Switching `isStopped` on halts the agent where it stands and keeps its
// destination; switching it off again lets it go on. Switching the component off takes the
// agent out of the crowd; switching it on puts it back where its object stands.

#include "engine/core/math.h"
#include "engine/scene/Component.h"

#include <cstdint>

namespace nf {

class NavMeshService;

class NavMeshAgent : public Component {
public:
    static void RegisterType();

    float speed = 3.5f;       // units per second
    float angularSpeed = 120; // degrees per second, when turning toward the motion
    float acceleration = 8;   // units per second squared
    float stoppingDistance = 0;
    float radius = 0.5f;
    float height = 2.0f;
    float baseOffset = 0;       // height of the object's origin above the mesh
    bool updateRotation = true; // off when another component turns the object
    bool isStopped = false;

    // A new destination (snapped to the mesh); false when no mesh point is near it.
    bool SetDestination(Vec3 target);
    Vec3 destination() const { return destination_; }
    bool hasPath() const { return hasDestination_; }
    void ResetPath();

    // Puts the agent at the nearest mesh point to p at once; false when none is near.
    bool Warp(Vec3 p);

    Vec3 velocity() const;
    // Path distance left to the destination (0 without a destination).
    float remainingDistance() const;
    bool isOnNavMesh() const { return crowdIndex_ >= 0; }

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class NavMeshService;
    friend struct NavAgentAccess;
    NavMeshService* service_ = nullptr;
    int crowdIndex_ = -1;
    Vec3 destination_{0};
    bool hasDestination_ = false;
    bool destinationDirty_ = false;
    bool arrived_ = false;
    bool reportedUnplaced_ = false;
    bool warpPending_ = false;
    Vec3 warpTo_{0};
    Vec3 lastWritten_{0};
    uint64_t lastStamp_ = 0; // the object's transform stamp after the agent's last write
    float remaining_ = 0;
    // The movement settings the crowd holds, to notice field changes.
    float pushedSpeed_ = -1, pushedAccel_ = -1, pushedRadius_ = -1, pushedHeight_ = -1;
    bool pushedStopped_ = false;
    // Detail level (0 in a small crowd; in a large one 1 near the focus, 2 between near and far,
    // 3 beyond far; see ParamsOf in NavMesh.cpp), the level
    // the crowd's parameters were set for, and a new destination waiting for this agent's turn.
    int detail_ = 0, pushedDetail_ = 0;
    bool repathDeferred_ = false;
    uint32_t serial_ = 0; // spreads deferred paths of many agents over frames
};

} // namespace nf
