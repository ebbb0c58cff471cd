// Template files: loaded through the asset cache from a scratch content folder (beside a copy of
// nothing else, so includes resolve among fuzzed files only) and instantiated.
#include "engine/assets/SceneLoader.h"
#include "engine/scene/AssetCache.h"
#include "engine/scene/World.h"
#include "game/RegisterGame.h"
#include "tests/fuzz/FuzzFile.h"

namespace {
nf::World* g_world = nullptr;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    nf::RegisterAllTypes();
    nf::SetContentRoot(nf::fuzz::ScratchDir());
    static nf::World world;
    world.log().SetCapture(false);
    g_world = &world;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    nf::fuzz::WriteScratch("templates/t.json", data, size);
    nf::ClearAssetCache();
    std::string error;
    if (auto t = nf::LoadAsset<nf::Template>("templates/t.json", error))
        nf::Instantiate(*g_world, *t, nf::Vec3(0), nf::kIdentity);
    g_world->ReplaceScene({});
    return 0;
}
