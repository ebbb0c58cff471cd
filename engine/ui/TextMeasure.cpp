#include "engine/ui/TextMeasure.h"

#include "engine/scene/AssetCache.h"
#include "engine/scene/World.h"
#include "engine/ui/GuiFonts.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <tuple>

namespace nf {
namespace {

using MeasureKey = std::tuple<std::string, float, float, bool>;

// Glyph metrics only: the atlas is built and its pixels dropped (a window's renderer keeps its
// own atlas of the same fonts for drawing). Built again when the content folder changes.
struct MeasureFonts {
    std::filesystem::path root;
    std::unique_ptr<ImFontAtlas> atlas;
    GuiFontSet fonts;
    std::map<MeasureKey, Vec2, std::less<>> known;
};

MeasureFonts& Fonts() {
    static MeasureFonts* m = new MeasureFonts(); // never freed: measures may come during exit
    if (!m->atlas || m->root != ContentRoot()) {
        m->root = ContentRoot();
        m->known.clear();
        m->atlas = std::make_unique<ImFontAtlas>();
        m->fonts = AddGuiFonts(*m->atlas, nullptr);
        m->atlas->Build();
        m->atlas->ClearTexData();
    }
    return *m;
}

} // namespace

float TextPixelsPerUnit(const Screen& screen) {
    return float(screen.PixelHeight()) / float(std::max(screen.height, 1));
}

Vec2 MeasureText(const std::vector<TextRun>& runs, float pixelsPerUnit) {
    if (runs.empty()) return Vec2(0);
    const float k = pixelsPerUnit > 0 ? pixelsPerUnit : 1.0f;
    std::vector<TextRun> scaled = runs;
    for (TextRun& run : scaled)
        run.size *= k;
    Vec2 size(0);
    for (const GuiTextLine& l : LayOutText(scaled, Fonts().fonts)) {
        size.x = std::max(size.x, l.width);
        size.y += l.height;
    }
    return size / k;
}

Vec2 MeasureText(std::string_view text, float size, float pixelsPerUnit, bool bold) {
    if (text.empty()) return Vec2(0);
    MeasureFonts& m = Fonts();
    MeasureKey key{std::string(text), size, pixelsPerUnit, bold};
    if (auto it = m.known.find(key); it != m.known.end()) return it->second;
    const Vec2 measured =
        MeasureText({TextRun{std::string(text), Color(1), size, bold, false}}, pixelsPerUnit);
    if (m.known.size() > 4096) m.known.clear(); // a flood of one-off texts does not pile up
    m.known.emplace(std::move(key), measured);
    return measured;
}

} // namespace nf
