/*
 * Interns message names into a process-wide table and converts a message argument to an int.
 */
#include "engine/scene/Message.h"

#include "engine/core/math.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <unordered_map>
#include <vector>

namespace nf {

namespace {
struct NameTable {
    std::unordered_map<std::string, uint32_t> ids;
    // Slot 0 is filled up front, so the first interned name gets id 1 and id 0 stays invalid.
    std::vector<std::string> names{std::string()};
};
NameTable& MessageNames() {
    static NameTable table;
    return table;
}
} // namespace

MessageName::MessageName(std::string_view name) {
    auto& t = MessageNames();
    auto it = t.ids.find(std::string(name));
    if (it != t.ids.end()) {
        id_ = it->second;
        return;
    }
    // The id is the index the name is about to take in names, so it must be read before the
    // append.
    id_ = uint32_t(t.names.size());
    t.names.emplace_back(name);
    t.ids.emplace(std::string(name), id_);
}

const std::string& MessageName::str() const {
    return MessageNames().names[id_];
}
uint32_t MessageName::Count() {
    return uint32_t(MessageNames().names.size());
}

int MessageArg::AsWhole() const {
    if (kind == Kind::Whole || kind == Kind::Flag) return whole;
    if (!std::isfinite(number)) return 0;
    // Clamping comes before rounding so that the value fits an int: 1e10 becomes 2147483647.
    constexpr double lo = std::numeric_limits<int>::min(), hi = std::numeric_limits<int>::max();
    return RoundToInt(std::clamp(number, lo, hi));
}

} // namespace nf
