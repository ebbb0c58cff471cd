/*
 * Loads file bytes and parses JSON text, reporting failure as false with a reason in `error`,
 * which success leaves untouched.
 */
#include "engine/assets/JsonUtil.h"

#include <fstream>
#include <sstream>

namespace nf::json_util {

// Counts brackets outside strings, so [{"a":"]"}] gives 2. Mismatched brackets are not detected
// here; that is left to the parser.
int NestingDepth(std::string_view text) {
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

bool ParseText(std::string_view text, json& out, std::string& error, int maxDepth) {
    // A depth equal to maxDepth passes. Deeper text is never parsed, and `out` keeps its former
    // value.
    if (NestingDepth(text) > maxDepth) {
        error = "nested deeper than " + std::to_string(maxDepth) + " levels";
        return false;
    }
    out = json::parse(text.begin(), text.end(), nullptr, /*allow_exceptions=*/false);
    // The first parse only marks its result as discarded and gives no reason, and by now `out` has
    // been overwritten.
    if (out.is_discarded()) {
        // Parse again with exceptions to get the position of the fault.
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
    return true;
}

bool ReadFile(const std::filesystem::path& file, std::string& out, std::string& error) {
    // Binary mode keeps line endings as they are in the file.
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

} // namespace nf::json_util
