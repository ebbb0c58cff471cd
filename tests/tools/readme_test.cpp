// tools/README.md is the list other engineers copy asset paths from; it must match what is generated.

#include "tools/gen_meshes/MeshBuilder.h"
#include "tools/gen_sounds/Sound.h"
#include "tools/gen_textures/Texture.h"

#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <set>
#include <sstream>

namespace nf::gen {
namespace {

// Both sides are collected as sets of relative paths and compared in both directions, so a missing
// entry and a stale one each fail with their own message.
TEST(GeneratedAssetList, ReadmeNamesExactlyTheGeneratedFiles) {
    std::ifstream in(std::string(NF_SOURCE_DIR) + "/tools/README.md");
    ASSERT_TRUE(in) << "tools/README.md missing";
    std::stringstream text;
    text << in.rdbuf();
    const std::string readme = text.str();
    std::set<std::string> listed;
    // Only lower-case letters, digits and underscores match in a file name. A generated name with
    // a capital or a hyphen would be reported as not listed even if the README shows it.
    const std::regex path(R"((textures/[a-z0-9_]+\.png|sounds/[a-z0-9_]+\.wav|meshes/[a-z0-9_]+\.obj))");
    for (auto it = std::sregex_iterator(readme.begin(), readme.end(), path); it != std::sregex_iterator();
         ++it)
        listed.insert(it->str());

    // These paths are built with the same folder and extension as the pattern above. Being a set,
    // it counts a path once however often it occurs.
    std::set<std::string> generated;
    for (const Texture& t : generateTextures())
        generated.insert("textures/" + t.name + ".png");
    for (const Sound& s : generateSounds())
        generated.insert("sounds/" + s.name + ".wav");
    for (const MeshData& m : generateMeshes())
        generated.insert("meshes/" + m.name + ".obj");

    for (const std::string& g : generated)
        EXPECT_TRUE(listed.count(g)) << g << " is generated but not listed";
    for (const std::string& l : listed)
        EXPECT_TRUE(generated.count(l)) << l << " is listed but not generated";
}

} // namespace
} // namespace nf::gen
