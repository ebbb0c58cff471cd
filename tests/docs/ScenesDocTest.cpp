// Every JSON example in docs/SCENES.md loads without an error line, so the page cannot drift from
// the loader.
#include "tests/game/GameFixture.h"

#include <fstream>
#include <regex>
#include <sstream>

namespace nf::testing {
namespace {

std::vector<std::string> JsonBlocks(const std::string& markdown) {
    std::vector<std::string> blocks;
    // The pattern is lazy, so each match ends at the first closing fence; a greedy one would run
    // from the first example to the last. The class [\s\S] is used because a dot does not match
    // line breaks.
    static const std::regex block("```json\\n([\\s\\S]*?)```");
    for (auto it = std::sregex_iterator(markdown.begin(), markdown.end(), block);
         it != std::sregex_iterator(); ++it)
        blocks.push_back((*it)[1].str());
    return blocks;
}

class ScenesDocTest : public GameFixture {};

TEST_F(ScenesDocTest, ExamplesLoadWithoutErrors) {
    std::ifstream f(std::string(NF_SOURCE_DIR) + "/docs/SCENES.md");
    ASSERT_TRUE(f) << "docs/SCENES.md is missing";
    std::stringstream text;
    text << f.rdbuf();
    const auto blocks = JsonBlocks(text.str());
    ASSERT_FALSE(blocks.empty());
    for (size_t i = 0; i < blocks.size(); ++i) {
        SCOPED_TRACE("example " + std::to_string(i + 1));
        // Each example starts from an empty world, so objects of the one before cannot satisfy or
        // disturb it.
        world().Clear();
        const int before = log().ErrorCount();
        ASSERT_TRUE(LoadScene(blocks[i], "SCENES.md"));
        // Running two frames brings in errors that are logged after loading.
        Frames(2);
        // Each error line becomes a failure of its own, so the report quotes its text.
        for (const auto& line : log().Lines())
            if (line.kind == Log::Kind::Error) ADD_FAILURE() << line.text;
        EXPECT_EQ(log().ErrorCount(), before);
    }
}

TEST_F(ScenesDocTest, ExampleObjectsCarryTheirDocumentedValues) {
    std::ifstream f(std::string(NF_SOURCE_DIR) + "/docs/SCENES.md");
    std::stringstream text;
    text << f.rdbuf();
    const auto blocks = JsonBlocks(text.str());
    ASSERT_FALSE(blocks.empty());
    // Uses the first example on the page, which must therefore keep both Zombie1 and Lamp.
    ASSERT_TRUE(LoadScene(blocks[0], "SCENES.md"));
    SceneObject* zombie = world().Find("Zombie1");
    ASSERT_NE(zombie, nullptr);
    EXPECT_NE(zombie->Child("Marker"), nullptr) << "a child entry that matches nothing is added";
    EXPECT_NE(world().Find("Lamp"), nullptr);
}

} // namespace
} // namespace nf::testing
