/*
 * Builds one list by handing the same vector to four mesh groups in turn.
 */
#include "tools/gen_meshes/MeshGroups.h"

namespace nf::gen {

std::vector<MeshData> generateMeshes() {
    std::vector<MeshData> out;
    addFigureMeshes(out);
    addWeaponMeshes(out);
    addGunMeshes(out);
    addPropMeshes(out);
    return out;
}

} // namespace nf::gen
