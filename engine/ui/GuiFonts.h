#pragma once
// Engine-private: the GUI's fonts and how a text's runs are laid out in lines. The renderer draws
// with them and MeasureText measures with them, so a measured text is the size it is drawn.

#include "engine/core/Log.h"
#include "engine/ui/RichText.h"

#include <imgui.h>

#include <array>
#include <vector>

namespace nf {

// Sizes baked into the atlas; a run takes the first at or above its size (the largest past it).
inline constexpr std::array<float, 3> kGuiFontSizes = {16, 32, 64};

struct GuiFontSet {
    std::array<ImFont*, kGuiFontSizes.size()> regular{};
    std::array<ImFont*, kGuiFontSizes.size()> bold{};
    ImFont* For(float pixelSize, bool isBold) const;
};

// Adds the content's fonts (or the built-in one, reporting the missing files to `log`).
GuiFontSet AddGuiFonts(ImFontAtlas& atlas, Log* log);

struct GuiTextPiece {
    const TextRun* run;
    size_t begin, end; // byte range of run->text
    ImFont* font;
    float width;
};
struct GuiTextLine {
    std::vector<GuiTextPiece> pieces;
    float width = 0, height = 0;
};

// Runs whose sizes are window pixels, split at each '\n'; a line is as tall as its largest run.
std::vector<GuiTextLine> LayOutText(const std::vector<TextRun>& runs, const GuiFontSet& fonts);

} // namespace nf
