/*
 * Runs the loaders over the real content directory instead of built test data, then looks up by
 * name certain parameters and collider events, so a file that stops parsing or a renamed entry
 * fails here.
 */
#include "engine/anim/Animator.h"
#include "engine/anim/Register.h"
#include "engine/scene/AssetCache.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace nf {
namespace {

// Every shipped clip and controller loads, and the controllers hold the parameters the game sets.
TEST(AnimContent, ShippedFilesLoad) {
    RegisterAnimTypes();
    SetContentRoot(NF_CONTENT_DIR);
    int files = 0;
    for (const auto& e :
         std::filesystem::directory_iterator(std::filesystem::path(NF_CONTENT_DIR) / "anim")) {
        const std::string name = e.path().filename().string();
        if (e.path().extension() != ".json") continue;
        ++files;
        std::string error;
        const std::string rel = "anim/" + name;
        // Controllers and clips both have the extension .json, so the middle part of the name
        // picks the loader.
        if (name.find(".controller.") != std::string::npos)
            EXPECT_TRUE(LoadAsset<AnimatorController>(rel, error)) << rel << ": " << error;
        else
            EXPECT_TRUE(LoadAsset<AnimationClip>(rel, error)) << rel << ": " << error;
    }
    // Guards against a wrong or nearly empty directory, where the loop would pass with little or
    // nothing checked.
    EXPECT_GE(files, 20);
    std::string error;
    auto zombie = LoadAsset<AnimatorController>("anim/zombie.controller.json", error);
    auto soldier = LoadAsset<AnimatorController>("anim/soldier.controller.json", error);
    ASSERT_TRUE(zombie && soldier);
    for (const char* p : {"walk", "attack", "Death"})
        EXPECT_GE(zombie->FindParameter(p), 0) << p;
    for (const char* p : {"MoveSpeed", "Idle", "Fire"})
        EXPECT_GE(soldier->FindParameter(p), 0) << p;
    auto attack = LoadAsset<AnimationClip>("anim/zombie_attack.json", error);
    ASSERT_TRUE(attack);
    // The count is fatal because the next lines index the list. Their order matters too: colliders
    // go on before they go off.
    ASSERT_EQ(attack->events.size(), 2u);
    EXPECT_EQ(attack->events[0].function.str(), "EnableColliders");
    EXPECT_EQ(attack->events[1].function.str(), "DisableColliders");
    ClearAssetCache();
}

} // namespace
} // namespace nf
