#pragma once
// Engine-private: reading the game's JSON files safely. Include only from engine .cpp files.
#include <nlohmann/json.hpp>

#include <filesystem>
#include <string>
#include <string_view>

namespace nf {

// Deepest nesting of arrays and objects accepted in any JSON file the game reads.
inline constexpr int kMaxJsonDepth = 64;

// Reads a whole file. Only regular files are opened (a FIFO or a device would block or never
// end) and only up to kMaxFileBytes; false with the reason otherwise.
bool ReadTextFile(const std::filesystem::path& file, std::string& out, std::string& error);

// Deepest nesting of arrays and objects in the text, strings skipped. Checked before a
// parse: walking, copying or printing a parsed value recurses, so a file of a million '['
// must never become a value.
int JsonNestingDepth(std::string_view text);

// Where a text that does not parse goes wrong, in the JSON library's words ("malformed JSON"
// when it cannot say). In a file of its own, as it catches the library's exception: the web
// build compiles only the files that catch with exception support, which slows every call in them.
std::string JsonParseError(std::string_view text);

// Parses text nested no deeper than maxDepth; otherwise false with the reason.
bool ParseJson(std::string_view text, nlohmann::json& out, std::string& error, int maxDepth = kMaxJsonDepth);

// As ParseJson, for files whose top level must be an object ("not a JSON object" otherwise).
bool ParseJsonObject(std::string_view text, nlohmann::json& out, std::string& error,
                     int maxDepth = kMaxJsonDepth);

// Typed reads of one field of an object; they never throw. A missing field (or a value that is
// not an object) leaves `out` as it was and succeeds. A wrong type or a number out of range fails
// with error = "field \"key\" must be ...". Numbers must be finite and fit the type.
bool ReadTextField(const nlohmann::json& obj, const char* key, std::string& out, std::string& error);
bool ReadFlagField(const nlohmann::json& obj, const char* key, bool& out, std::string& error);
bool ReadFloatField(const nlohmann::json& obj, const char* key, float& out, std::string& error,
                    float min = -3.4028235e38f, float max = 3.4028235e38f);
// A finite number that fits a float, as `out`; false for anything else.
bool JsonFloat(const nlohmann::json& v, float& out);

} // namespace nf
