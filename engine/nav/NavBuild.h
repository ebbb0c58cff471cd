#pragma once
// Engine-private: the Recast build and the Detour objects it yields. The benchmark's
// library-side run uses the same build so that both sides walk an identical mesh.

#include "engine/nav/NavMesh.h"

#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <string>

namespace nf::navdetail {

struct DetourMesh {
    dtNavMesh* mesh = nullptr;
    dtNavMeshQuery* query = nullptr;
    DetourMesh() = default;
    DetourMesh(const DetourMesh&) = delete;
    DetourMesh& operator=(const DetourMesh&) = delete;
    ~DetourMesh() { Reset(); }
    void Reset() {
        dtFreeNavMeshQuery(query);
        dtFreeNavMesh(mesh);
        query = nullptr;
        mesh = nullptr;
    }
};

// Builds one solo mesh; false with a reason when Recast or Detour refuses.
bool BuildDetourMesh(const NavGeometry& g, const NavBuildSettings& s, DetourMesh& out, NavBuildStats& stats,
                     std::string& error);

// The four avoidance presets (low, medium, good, high); agents use medium.
void SetAvoidancePresets(dtCrowd& crowd);
inline constexpr unsigned char kMediumAvoidance = 1;
unsigned char DefaultUpdateFlags();

} // namespace nf::navdetail
