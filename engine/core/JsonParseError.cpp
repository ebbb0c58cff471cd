#include "engine/core/JsonText.h"

namespace nf {

std::string JsonParseError(std::string_view text) {
    // Parse again with exceptions to learn where the fault is.
    try {
        nlohmann::json again = nlohmann::json::parse(text.begin(), text.end());
        (void)again;
    } catch (const nlohmann::json::exception& e) {
        return e.what();
    }
    return "malformed JSON";
}

} // namespace nf
