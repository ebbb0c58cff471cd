#pragma once
// The mesh groups generateMeshes() collects, one source file each.

#include "tools/gen_meshes/MeshBuilder.h"

#include <vector>

namespace nf::gen {

void addFigureMeshes(std::vector<MeshData>& out);
void addWeaponMeshes(std::vector<MeshData>& out);
void addGunMeshes(std::vector<MeshData>& out);
void addPropMeshes(std::vector<MeshData>& out);

} // namespace nf::gen
