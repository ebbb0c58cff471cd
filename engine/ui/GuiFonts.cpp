/*
 * Loads the GUI fonts into an atlas at a few fixed sizes and breaks text runs into measured lines.
 * Each piece carries the font chosen for it, so whoever draws it uses the same font it was
 * measured with.
 */
#include "engine/ui/GuiFonts.h"

#include "engine/scene/AssetCache.h"

#include <algorithm>
#include <filesystem>
#include <string>

namespace nf {

// Size 16 takes the 16 font, 20 takes 32, and 100 stops at the last entry, 64.
ImFont* GuiFontSet::For(float pixelSize, bool isBold) const {
    size_t i = 0;
    while (i + 1 < kGuiFontSizes.size() && kGuiFontSizes[i] < pixelSize)
        ++i;
    return isBold ? bold[i] : regular[i];
}

GuiFontSet AddGuiFonts(ImFontAtlas& atlas, Log* log) {
    // The fonts ship with the content, so an installed game needs no system font package.
    const std::filesystem::path fontDir = ContentRoot() / "fonts";
    const std::string regular = (fontDir / "DejaVuSans.ttf").string();
    const std::string bold = (fontDir / "DejaVuSans-Bold.ttf").string();
    // Both files must exist; if either is missing, regular and bold both use the built-in font.
    const bool haveFonts =
        std::filesystem::is_regular_file(regular) && std::filesystem::is_regular_file(bold);
    if (!haveFonts && log)
        log->Error("GUI: fonts missing in " + fontDir.string() + ", using the built-in font");
    GuiFontSet set;
    for (size_t i = 0; i < kGuiFontSizes.size(); ++i) {
        ImFontConfig cfg;
        cfg.SizePixels = kGuiFontSizes[i];
        set.regular[i] = haveFonts ? atlas.AddFontFromFileTTF(regular.c_str(), kGuiFontSizes[i])
                                   : atlas.AddFontDefault(&cfg);
        set.bold[i] = haveFonts ? atlas.AddFontFromFileTTF(bold.c_str(), kGuiFontSizes[i]) : set.regular[i];
    }
    return set;
}

std::vector<GuiTextLine> LayOutText(const std::vector<TextRun>& runs, const GuiFontSet& fonts) {
    std::vector<GuiTextLine> lines(1);
    for (const TextRun& run : runs) {
        ImFont* font = fonts.For(run.size, run.bold);
        size_t start = 0;
        // The <= lets text ending in a newline open a last empty line: "a\n" gives "a" and then an
        // empty piece with the run's height.
        while (start <= run.text.size()) {
            size_t nl = run.text.find('\n', start);
            size_t stop = nl == std::string::npos ? run.text.size() : nl;
            const char* b = run.text.data() + start;
            const float w = font->CalcTextSizeA(run.size, 1e9f, 0, b, run.text.data() + stop).x;
            GuiTextLine& line = lines.back();
            // Pieces point at the caller's runs, so those must outlive the result and must not be
            // moved.
            line.pieces.push_back({&run, start, stop, font, w});
            line.width += w;
            line.height = std::max(line.height, run.size);
            if (nl == std::string::npos) break;
            lines.emplace_back();
            start = nl + 1;
        }
    }
    for (GuiTextLine& l : lines)
        if (l.height == 0 && !runs.empty()) l.height = runs.front().size;
    return lines;
}

} // namespace nf
