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
    // Colours turned linear, lit, then tone-mapped and gamma-encoded; off: lit as authored.
    bool linearLighting = true;
    bool hemisphereAmbient = true; // sky tint on what faces up, ground tint below; off: one flat ambient
    int shadowMapSize = 2048;      // texels a side of the main directional light's map; 0: no shadows
    int shadowFilter = 2;          // edge taps: 0 one (2x2 hardware), 1 four, 2 nine
    float shadowDistance = 45;     // units ahead of the camera that shadows cover
    int pointLights = 8;           // point and spot lights per camera, nearest first; directional ones always
    bool bloom = true;             // bright pixels (flash, fire, lamps) glow into their neighbours
    bool skyDetail = true;         // moon and stars

    static RenderQuality ForPreset(QualityPreset preset);
};

std::string_view QualityPresetName(QualityPreset preset); // "low", "medium", "high"
std::optional<QualityPreset> ParseQualityPreset(std::string_view name);

} // namespace nf
