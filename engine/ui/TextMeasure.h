#pragma once
// The size a text takes as the GUI pass draws it, in GUI units: the same fonts, the same baked
// size for the window's pixels per unit, the same lines (one per '\n', each as tall as its
// largest run). Needs no window, so layouts can fit their texts headless too.

#include "engine/core/math.h"
#include "engine/ui/RichText.h"

#include <string_view>
#include <vector>

namespace nf {

struct Screen;

// Window pixels per GUI unit that the GUI pass draws `screen` at.
float TextPixelsPerUnit(const Screen& screen);

// Runs as a GuiDraw keeps them (sizes in GUI units).
Vec2 MeasureText(const std::vector<TextRun>& runs, float pixelsPerUnit);
// One plain run of `size` GUI units; remembered, so asking again each frame is cheap.
Vec2 MeasureText(std::string_view text, float size, float pixelsPerUnit, bool bold = false);

} // namespace nf
