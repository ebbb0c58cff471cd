#pragma once
// The "settings" table of the loaded scene file (gravity, sky, fog, navigation agent
// sizes ...), for the modules that read them when the scene loads.
#include "engine/core/math.h"
#include "engine/scene/World.h"

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace nf {

class SceneSettings : public WorldService {
public:
    explicit SceneSettings(World&) {}
    bool Has(std::string_view key) const { return values_.count(std::string(key)) != 0; }
    double Number(std::string_view key, double fallback) const;
    Vec3 Vector3(std::string_view key, Vec3 fallback) const;
    Vec4 Vector4(std::string_view key, Vec4 fallback) const;
    std::string Text(std::string_view key, std::string fallback) const;
    bool Flag(std::string_view key, bool fallback) const;

    struct Value {
        std::vector<double> numbers; // one for a number, n for an array
        std::string text;
        bool isText = false;
    };
    void Set(std::string key, Value v) { values_[std::move(key)] = std::move(v); }
    void ClearAll() { values_.clear(); }

private:
    std::map<std::string, Value> values_;
};

} // namespace nf
