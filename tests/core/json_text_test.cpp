#include "engine/core/JsonText.h"

#include <gtest/gtest.h>

#include <string>

namespace nf {
namespace {

// Every engine reader of JSON files (clips, controllers, materials, skins, input maps, collision
// meshes, scenes) goes through ParseJsonObject, so a hostile file is refused in one place.
TEST(JsonText, ObjectFilesAreRefusedWithAReasonAndNeverBecomeDeepValues) {
    struct Case {
        std::string text;
        bool ok;
        const char* reason;
    };
    const Case cases[] = {
        {R"({"a": [1, {"b": 2}]})", true, ""},
        {std::string(200000, '[') + std::string(200000, ']'), false, "nested deeper than 64 levels"},
        {"{\"a\": " + std::string(100, '{') + std::string(100, '}') + "}", false,
         "nested deeper than 64 levels"},
        {R"({"s": "[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[["})", true, ""},
        {"[1, 2]", false, "not a JSON object"},
        {"{\"a\": ", false, "not a JSON object"},
        {"", false, "not a JSON object"},
    };
    for (const auto& c : cases) {
        nlohmann::json j;
        std::string why;
        EXPECT_EQ(ParseJsonObject(c.text, j, why), c.ok) << c.text.substr(0, 30);
        EXPECT_EQ(why, c.reason) << c.text.substr(0, 30);
    }
}

TEST(JsonText, NestingIgnoresBracketsInsideStringsAndEscapes) {
    EXPECT_EQ(JsonNestingDepth(R"({"a": "\"[[[", "b": [[1]]})"), 3);
    EXPECT_EQ(JsonNestingDepth("plain"), 0);
}

} // namespace
} // namespace nf
