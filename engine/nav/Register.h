#pragma once

namespace nf {

// Registers NavMeshAgent with the type registry. Safe to call more than once.
void RegisterNavTypes();

} // namespace nf
