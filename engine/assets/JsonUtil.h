#pragma once
// Private to engine/assets: safe reading of JSON text.
#include <nlohmann/json.hpp>

#include <filesystem>
#include <string>
#include <string_view>

namespace nf::json_util {

using json = nlohmann::json;

// Deepest nesting of arrays and objects in the text, strings skipped. Checked before a
// parse: the parser recurses, and a file of a million '[' would overflow the stack.
int NestingDepth(std::string_view text);

// Reads and parses a file; on failure `error` says why and the result is null.
bool ParseText(std::string_view text, json& out, std::string& error, int maxDepth);
bool ReadFile(const std::filesystem::path& file, std::string& out, std::string& error);

} // namespace nf::json_util
