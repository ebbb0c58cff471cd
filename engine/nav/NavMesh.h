#pragma once
// Navigation mesh of one world: built with Recast from static geometry, queried and walked
// with Detour, and one Detour crowd that moves every NavMeshAgent of the world.
//
// The crowd is updated once per frame in the AfterRoutines hook (step 6: after timed
// routines and delayed calls, before LateUpdate), so agents see the destinations that
// Update and routines gave them in the same frame, and LateUpdate sees the moved objects.

#include "engine/core/math.h"
#include "engine/scene/World.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace nf {

class NavMeshAgent;

// Triangles in world space, wound either way (Recast reads the slope, not the winding).
struct NavGeometry {
    std::vector<Vec3> vertices;
    std::vector<int> indices; // three per triangle

    void AddTriangle(Vec3 a, Vec3 b, Vec3 c);
    void AddMesh(const std::vector<Vec3>& verts, const std::vector<int>& tris, const Mat4& toWorld);
    // A solid box also clears the ground inside it: Recast sees only surfaces, and the floor
    // under a large box would otherwise be a walkable island within its walls. Only
    // upright boxes (turned about y alone) are cleared; a tilted one is a ramp to walk on.
    void AddBox(Vec3 centre, Vec3 halfExtents, Quat rotation = kIdentity, bool solid = false);
    int TriangleCount() const { return int(indices.size() / 3); }

    struct Solid {
        Vec3 corners[4]; // the footprint, in order round it
        float bottom, top;
        bool operator==(const Solid&) const = default;
    };
    std::vector<Solid> solids;
    void Clear();
    bool operator==(const NavGeometry&) const = default;
};

// Build settings. Lengths are scene units unless the name says cells.
struct NavBuildSettings {
    float cellSize = 0.3f;
    float cellHeight = 0.2f;
    float agentHeight = 2.0f;
    float agentRadius = 0.5f;
    float agentMaxClimb = 0.6f;
    float agentMaxSlope = 45.0f; // degrees
    int minRegionAreaCells = 64;
    int mergeRegionAreaCells = 400;
    int maxEdgeLengthCells = 40;
    float maxSimplificationError = 1.3f;
    int vertsPerPoly = 6;
    float detailSampleDistance = 1.8f;
    float detailSampleMaxError = 0.2f;
    bool watershed = true; // otherwise monotone partitioning
    bool filterLowHangingObstacles = true;
    bool filterLedgeSpans = true;
    bool filterWalkableLowHeightSpans = true;
    int maxAgents = 256; // crowd slots made at the build; it grows (to fit, doubling) when more join
    bool operator==(const NavBuildSettings&) const = default;
};

// How a large crowd spends its time. While the crowd holds no more than `fullDetailUpTo`
// agents, or no focus is set, every agent gets the full treatment. Past that, agents away from
// the focus (the player) look for neighbours closer by, sample no avoiding velocities (they
// keep separation and the crowd's collision pass) and ask for new paths less often: a horde
// costs what its near edge costs, and what the player sees up close stays as it was.
struct NavDetailSettings {
    int fullDetailUpTo = 64;  // agents; a crowd this small is never rationed
    float nearDistance = 12;  // units from the focus: avoidance, a new path at every request
    float farDistance = 24;   // units; past near, avoidance is off
    int midRepathFrames = 4;  // frames between new paths for an agent between near and far
    int farRepathFrames = 12; // and beyond far
};

// The voxel sizes Recast receives for a set of settings.
struct NavVoxelSizes {
    int walkableHeight, walkableRadius, walkableClimb;
};
NavVoxelSizes VoxelSizes(const NavBuildSettings& s);

struct NavBuildStats {
    int polygons = 0;
    int vertices = 0;
    int triangles = 0; // input triangles
    double milliseconds = 0;
    bool prepared = false; // built during the scene's loading (Prepare), not in play
};

// Modules that own static geometry (the physics module's static colliders, say) register
// a source once; NavMeshService::BuildFromWorld collects geometry from every source.
using NavGeometrySource = std::function<void(World&, NavGeometry&)>;
void AddNavGeometrySource(std::string name, NavGeometrySource source); // same name replaces
void RemoveNavGeometrySource(const std::string& name);

struct NavPath {
    std::vector<Vec3> corners; // from the start point to the end point
    bool complete = false;     // false when the end is only the nearest reachable point
    float Length() const;
};

class NavMeshService : public WorldService {
public:
    explicit NavMeshService(World& world);
    ~NavMeshService() override;

    // Settings the next build uses. BuildFromWorld first applies the scene's nav settings
    // (see engine/nav/NavSceneGeometry.h for the keys).
    NavBuildSettings settings;
    NavDetailSettings detail;
    // The point the crowd keeps its detail around (the player); see NavDetailSettings.
    void SetFocus(Vec3 p) {
        focus_ = p;
        hasFocus_ = true;
    }
    void ClearFocus() { hasFocus_ = false; }
    // Agents at each detail level after the last crowd update: full, between near and far,
    // beyond far.
    struct DetailCounts {
        int full = 0, mid = 0, far = 0;
    };
    DetailCounts LastDetailCounts() const { return detailCounts_; }
    // Wall time of the last agent step (placing, destinations, the crowd update), in ms.
    double LastAgentStepMs() const { return agentStepMs_; }

    // Build from the world's sources once per scene, without being asked: in the scene's
    // first frame, or at the first query or agent placed before it. A scene without static
    // geometry builds nothing and says nothing. Off: only explicit builds.
    bool autoBuild = true;

    bool Build(const NavGeometry& geometry, const NavBuildSettings& s);
    bool Build(const NavGeometry& geometry) { return Build(geometry, settings); }
    // Every registered source (the static colliders among them), the scene's settings.
    bool BuildFromWorld();
    // For scenes that moved, added or removed static colliders: Rebuild does it now;
    // RequestRebuild does it in the next frame's agent step, so several changes in a frame
    // cost one build. Agents stay where they are and keep their destinations.
    bool Rebuild() { return BuildFromWorld(); }
    void RequestRebuild() { rebuildRequested_ = true; }
    // Builds, ahead of time, the mesh of the geometry a scene that is still loading will have
    // (the "navigation mesh" load stage). The next build from the world's sources takes it
    // instead of building when it finds the same geometry and settings, and builds as usual
    // when it does not; either way the prepared mesh is then gone.
    bool Prepare(const NavGeometry& geometry, const NavBuildSettings& s);
    bool HasPrepared() const;
    // The automatic build, if it is due; true when a mesh is there afterwards.
    bool EnsureMesh();
    void ClearMesh();
    bool HasMesh() const;
    const NavBuildStats& LastBuild() const { return stats_; }

    // The nearest mesh point within maxDistance of p (over all areas); false when none.
    bool SamplePosition(Vec3 p, float maxDistance, Vec3& out) const;
    // A path along the mesh between the nearest points of from and to; false when either
    // end is off the mesh.
    bool FindPath(Vec3 from, Vec3 to, NavPath& out) const;
    // The point on the mesh where a straight walk from `from` toward `to` stops.
    bool Raycast(Vec3 from, Vec3 to, Vec3& hit) const;

    int AgentCount() const;

    // Engine side of NavMeshAgent.
    void AddAgent(NavMeshAgent& a);
    void RemoveAgent(NavMeshAgent& a);

    void AfterRoutines() override;
    void OnClear() override;

    struct Impl;

private:
    friend class NavMeshAgent;
    bool BuildFromWorld(bool quietWhenEmpty);
    void StepAgents();

    World& world_;
    std::unique_ptr<Impl> impl_;
    NavBuildStats stats_;
    bool autoTried_ = false; // this scene had its automatic build (or an explicit one)
    bool rebuildRequested_ = false;
    Vec3 focus_{0};
    bool hasFocus_ = false;
    DetailCounts detailCounts_;
    double agentStepMs_ = 0;
    uint32_t crowdFrame_ = 0; // crowd updates so far, for spreading deferred paths over frames
    uint32_t nextSerial_ = 0; // handed to agents as they join
};

} // namespace nf
