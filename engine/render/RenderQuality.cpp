/*
 * Maps each quality preset to renderer settings, and to and from its name.
 */
#include "engine/render/RenderQuality.h"

namespace nf {

// The member defaults are the High preset, so High sets nothing here; changing a default in the
// header also changes every preset that does not override it.
RenderQuality RenderQuality::ForPreset(QualityPreset preset) {
    RenderQuality q;
    q.preset = preset;
    switch (preset) {
    case QualityPreset::Low:
        q.fog = false;
        q.particles = 0.5f;
        q.shadowMapSize = 0;
        q.pointLights = 2;
        q.bloom = false;
        break;
    case QualityPreset::Medium:
        q.particles = 0.75f;
        q.shadowMapSize = 1024;
        q.shadowFilter = 1;
        q.shadowDistance = 35;
        q.pointLights = 4;
        break;
    case QualityPreset::High:
        break;
    }
    return q;
}

std::string_view QualityPresetName(QualityPreset preset) {
    switch (preset) {
    case QualityPreset::Low:
        return "low";
    case QualityPreset::Medium:
        return "medium";
    case QualityPreset::High:
        return "high";
    }
    return "high";
}

// The match is exact and case-sensitive: "low" parses, "Low" gives nullopt.
std::optional<QualityPreset> ParseQualityPreset(std::string_view name) {
    for (QualityPreset p : {QualityPreset::Low, QualityPreset::Medium, QualityPreset::High})
        if (name == QualityPresetName(p)) return p;
    return std::nullopt;
}

} // namespace nf
