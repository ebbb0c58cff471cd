#pragma once
// Engine-private: reading the game's JSON files safely. Include only from engine .cpp files.
#include <nlohmann/json.hpp>

#include <filesystem>
#include <string>
#include <string_view>

namespace nf {

// Deepest nesting of arrays and objects accepted in any JSON file the game reads.
inline constexpr int kMaxJsonDepth = 64;

bool ReadTextFile(const std::filesystem::path& file, std::string& out, std::string& error);

// Deepest nesting of arrays and objects in the text, strings skipped. Checked before a
// parse: walking, copying or printing a parsed value recurses, so a file of a million '['
// must never become a value.
int JsonNestingDepth(std::string_view text);

// Parses text nested no deeper than maxDepth; otherwise false with the reason.
bool ParseJson(std::string_view text, nlohmann::json& out, std::string& error, int maxDepth = kMaxJsonDepth);

// As ParseJson, for files whose top level must be an object ("not a JSON object" otherwise).
bool ParseJsonObject(std::string_view text, nlohmann::json& out, std::string& error,
                     int maxDepth = kMaxJsonDepth);

} // namespace nf
