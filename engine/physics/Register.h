#pragma once

namespace nf {

// Registers the physics component types with their scene fields and the collision mesh
// asset loader. Safe to call more than once.
void RegisterPhysicsTypes();

} // namespace nf
