#pragma once

namespace nf {

// Adds Canvas, UiRect, Text, Image and Button to the type registry, the TextAnchor enum, the
// GuiStyle and UiCall records, and the "GuiSkin" asset loader. Safe to call more than once.
void RegisterUiTypes();

} // namespace nf
