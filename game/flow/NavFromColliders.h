#pragma once

namespace nf {

// Feeds the live, solid box colliders without a rigid body (walls, floors, crates that never
// move) to the navigation mesh build, so the selected mission's zombies find their ground.
// Only active objects count: the missions that are not selected stay out of the mesh.
void RegisterStaticColliderNavSource();

} // namespace nf
