// Material files (texture paths resolve under the real content folder).
#include "engine/render/Material.h"
#include "engine/render/Register.h"
#include "engine/scene/AssetCache.h"

#include <string_view>

// Registers the render types and sets the content root once at start, then builds a material from
// each input and drops both the result and the error text.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    nf::RegisterRenderTypes();
    nf::SetContentRoot(NF_CONTENT_DIR);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string error;
    nf::Material::FromJson(std::string_view(reinterpret_cast<const char*>(data), size), "fuzz.mat.json",
                           error);
    return 0;
}
