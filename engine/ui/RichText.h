#pragma once
// Rich-text tags in labels: <color=#RRGGBBAA>, <color=#RRGGBB>, <color=name>, <b>, <i>,
// <size=N>, each closed by its </tag>. A tag that is not closed, a closing tag that was never
// opened, an unknown tag or a bad value stays in the text as typed.

#include "engine/core/math.h"

#include <string>
#include <string_view>
#include <vector>

namespace nf {

struct TextRun {
    std::string text;
    Color color{1, 1, 1, 1};
    float size = 16;
    bool bold = false;
    bool italic = false;
    bool operator==(const TextRun&) const = default;
};

// Splits `text` into runs of one look each, starting from the base look.
std::vector<TextRun> ParseRichText(std::string_view text, Color baseColor, float baseSize);

// The text without its (well-formed) tags.
std::string StripRichText(std::string_view text);

// "#RRGGBB", "#RRGGBBAA" or a colour name ("white", "red", "green", "yellow", ...).
bool ParseColor(std::string_view value, Color& out);

} // namespace nf
