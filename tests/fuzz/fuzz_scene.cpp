// Scene files: parsed, built, referenced and woken with every game type registered, then one frame.
#include "engine/app/Application.h"
#include "engine/assets/SceneLoader.h"
#include "engine/audio/AudioService.h"
#include "engine/scene/AssetCache.h"
#include "game/RegisterGame.h"
#include "tests/fuzz/FuzzFile.h"

#include <memory>
#include <string_view>

namespace {
// One application, built at start with null audio and a scratch data folder, serves each input in
// turn: the text is loaded into its world, run for one frame and cleared away.
nf::Application* g_app = nullptr;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    nf::RegisterAllTypes();
    nf::AudioService::SetDefaults({nf::AudioBackend::Null, "", false});
    nf::AppConfig config;
    config.contentRoot = NF_CONTENT_DIR;
    config.dataDir = nf::fuzz::ScratchDir() / "data";
    config.captureLog = false;
    // Static, so that g_app stays valid after this function returns.
    static nf::Application app(config);
    g_app = &app;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    nf::World& world = g_app->world();
    nf::LoadSceneText(world, std::string_view(reinterpret_cast<const char*>(data), size), "fuzz.json");
    g_app->Frame(1.0f / 60);
    // Puts an empty scene in place, since the next input loads into the same world.
    world.ReplaceScene({});
    return 0;
}
