/*
 * Exposes the agent's public tuning fields to the type registry by name; runtime state such as the
 * destination, the crowd index and the pushed values is not registered, so it cannot be reached
 * through these entries.
 */
#include "engine/nav/NavMeshAgent.h"

#include "engine/scene/TypeRegistry.h"

namespace nf {

void NavMeshAgent::RegisterType() {
    TypeRegistry::Get()
        .Add<NavMeshAgent>("NavMeshAgent")
        .Field("speed", &NavMeshAgent::speed)
        .Field("angularSpeed", &NavMeshAgent::angularSpeed)
        .Field("acceleration", &NavMeshAgent::acceleration)
        .Field("stoppingDistance", &NavMeshAgent::stoppingDistance)
        .Field("radius", &NavMeshAgent::radius)
        .Field("height", &NavMeshAgent::height)
        .Field("baseOffset", &NavMeshAgent::baseOffset)
        .Field("updateRotation", &NavMeshAgent::updateRotation)
        .Field("isStopped", &NavMeshAgent::isStopped);
}

} // namespace nf
