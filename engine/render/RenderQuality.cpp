#include "engine/render/RenderQuality.h"

namespace nf {

RenderQuality RenderQuality::ForPreset(QualityPreset preset) {
    RenderQuality q;
    q.preset = preset;
    switch (preset) {
    case QualityPreset::Low:
        q.fog = false;
        q.particles = 0.5f;
        break;
    case QualityPreset::Medium:
        q.particles = 0.75f;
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

std::optional<QualityPreset> ParseQualityPreset(std::string_view name) {
    for (QualityPreset p : {QualityPreset::Low, QualityPreset::Medium, QualityPreset::High})
        if (name == QualityPresetName(p)) return p;
    return std::nullopt;
}

} // namespace nf
