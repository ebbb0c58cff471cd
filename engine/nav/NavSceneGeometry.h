#pragma once
// What the navigation mesh of a loaded scene is built from: the scene's static colliders,
// and the agent sizes from the scene's "settings" table.
//
// Scene settings read when the mesh is built (each optional; missing keys keep the
// service's current settings):
//   "navAgentRadius"  units, the widest agent the mesh keeps clear of walls (default 0.5)
//   "navAgentHeight"  units, the headroom a walkable place needs (default 2)
//   "navMaxClimb"     units, the highest step an agent walks up (default 0.6)
//   "navMaxSlope"     degrees, the steepest walkable ground (default 45)
//   "navCellSize"     units, the voxel width (default 0.3)
//   "navCellHeight"   units, the voxel height (default 0.2)
// A bad value (not a number, not positive, a slope beyond 90) is one error line at the
// build and the current value is kept; a radius or climb of 0 is allowed.

#include "engine/nav/NavMesh.h"

namespace nf {
struct ScenePreview;
}

namespace nf {

inline constexpr const char* kNavAgentRadiusKey = "navAgentRadius";
inline constexpr const char* kNavAgentHeightKey = "navAgentHeight";
inline constexpr const char* kNavMaxClimbKey = "navMaxClimb";
inline constexpr const char* kNavMaxSlopeKey = "navMaxSlope";
inline constexpr const char* kNavCellSizeKey = "navCellSize";
inline constexpr const char* kNavCellHeightKey = "navCellHeight";

// Adds the world's static colliders as triangles in world space: colliders switched on, on
// active objects, not triggers, not character movers, not on an object that carries a path
// agent or below one (switched on or off), with no moving rigid body on the object or a
// parent (kinematic bodies count as static ground: lifts and gates are walked on). Boxes are exact; spheres
// and capsules go in as the boxes around them, which keeps agents a little wider of them than needed; all
// three are solid, so no ground inside them is walkable. Triangle meshes go in as they are, and convex mesh
// colliders as their triangles (the hull's surface where it matters: the top).
void AddStaticColliderGeometry(World& world, NavGeometry& out);

// The same geometry for a scene that is still being loaded (built hidden), as it will be once
// it has started: the colliders of objects the preview says will be active, switched on, in
// the world's order, so that the result matches what AddStaticColliderGeometry will collect.
void AddPlannedColliderGeometry(World& world, const ScenePreview& preview, NavGeometry& out);

// The settings a build of this world uses: `base` with the scene's nav keys applied.
NavBuildSettings NavSettingsFromScene(World& world, NavBuildSettings base);

} // namespace nf
