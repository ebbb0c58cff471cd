#pragma once

namespace nf {

// Registers NavMeshAgent with the type registry and the static colliders as the source of
// every world's navigation mesh. Safe to call more than once.
void RegisterNavTypes();

} // namespace nf
