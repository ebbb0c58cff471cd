// OBJ meshes, read from a scratch content folder so material libraries fall under the path rule.
#include "engine/render/Mesh.h"
#include "engine/scene/AssetCache.h"
#include "tests/fuzz/FuzzFile.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    nf::SetContentRoot(nf::fuzz::ScratchDir());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto file = nf::fuzz::WriteScratch("meshes/m.obj", data, size);
    std::string error;
    nf::Mesh::LoadObj(file, error);
    return 0;
}
