#include "engine/core/JsonText.h"

#include <algorithm>
#include <fstream>
#include <sstream>

namespace nf {

bool ReadTextFile(const std::filesystem::path& file, std::string& out, std::string& error) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = "cannot open file";
        return false;
    }
    std::ostringstream ss;
    ss << in.rdbuf();
    out = ss.str();
    return true;
}

int JsonNestingDepth(std::string_view text) {
    int depth = 0, deepest = 0;
    bool inString = false, escaped = false;
    for (char c : text) {
        if (inString) {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
            continue;
        }
        if (c == '"')
            inString = true;
        else if (c == '[' || c == '{')
            deepest = std::max(deepest, ++depth);
        else if (c == ']' || c == '}')
            --depth;
    }
    return deepest;
}

bool ParseJson(std::string_view text, nlohmann::json& out, std::string& error, int maxDepth) {
    using nlohmann::json;
    if (JsonNestingDepth(text) > maxDepth) {
        error = "nested deeper than " + std::to_string(maxDepth) + " levels";
        return false;
    }
    out = json::parse(text.begin(), text.end(), nullptr, /*allow_exceptions=*/false);
    if (!out.is_discarded()) return true;
    // Parse again with exceptions to learn where the fault is.
    try {
        json again = json::parse(text.begin(), text.end());
        (void)again;
    } catch (const json::exception& e) {
        error = e.what();
        return false;
    }
    error = "malformed JSON";
    return false;
}

bool ParseJsonObject(std::string_view text, nlohmann::json& out, std::string& error, int maxDepth) {
    if (JsonNestingDepth(text) > maxDepth) {
        error = "nested deeper than " + std::to_string(maxDepth) + " levels";
        return false;
    }
    std::string why;
    if (!ParseJson(text, out, why, maxDepth) || !out.is_object()) {
        error = "not a JSON object";
        return false;
    }
    return true;
}

} // namespace nf
