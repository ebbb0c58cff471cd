/*
 * Answers typed lookups in the scene's settings table. A lookup returns the caller's fallback when
 * the key is missing or the stored value has the wrong kind or count of numbers, and nothing is
 * logged here.
 */
#include "engine/assets/SceneSettings.h"

namespace nf {

double SceneSettings::Number(std::string_view key, double fallback) const {
    auto it = values_.find(std::string(key));
    if (it == values_.end() || it->second.isText || it->second.numbers.size() != 1) return fallback;
    return it->second.numbers[0];
}

Vec3 SceneSettings::Vector3(std::string_view key, Vec3 fallback) const {
    auto it = values_.find(std::string(key));
    if (it == values_.end() || it->second.numbers.size() != 3) return fallback;
    auto& n = it->second.numbers;
    return {float(n[0]), float(n[1]), float(n[2])};
}

Vec4 SceneSettings::Vector4(std::string_view key, Vec4 fallback) const {
    auto it = values_.find(std::string(key));
    if (it == values_.end() || it->second.numbers.size() != 4) return fallback;
    auto& n = it->second.numbers;
    return {float(n[0]), float(n[1]), float(n[2]), float(n[3])};
}

std::string SceneSettings::Text(std::string_view key, std::string fallback) const {
    auto it = values_.find(std::string(key));
    if (it == values_.end() || !it->second.isText) return fallback;
    return it->second.text;
}

// Goes through Number, so a lone number other than 0 is true (0.5 as well), while text or an array
// gives the fallback.
bool SceneSettings::Flag(std::string_view key, bool fallback) const {
    double v = Number(key, fallback ? 1 : 0);
    return v != 0;
}

} // namespace nf
