#pragma once
// What the renderer spends on looks. The options screen picks a preset; a low-end phone turns
// the costly parts off. Only drawing reads it: no game state depends on the quality.

#include <cstdint>
#include <optional>
#include <string_view>

namespace nf {

enum class QualityPreset : int32_t { Low, Medium, High };

struct RenderQuality {
    QualityPreset preset = QualityPreset::High;
    bool fog = true;     // scene fog drawn; a scene without fog stays without
    float particles = 1; // share of each effect's particles drawn, 0..1 (simulation unchanged)

    static RenderQuality ForPreset(QualityPreset preset);
};

std::string_view QualityPresetName(QualityPreset preset); // "low", "medium", "high"
std::optional<QualityPreset> ParseQualityPreset(std::string_view name);

} // namespace nf
