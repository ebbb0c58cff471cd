#pragma once
// Engine-private: draws a finished GUI pass through Dear ImGui into the current GL context.

#include "engine/core/Log.h"
#include "engine/scene/World.h"
#include "engine/ui/Gui.h"

#include <vector>

namespace nf {

// False when no GL context is current (nothing drawn).
bool RenderGuiPass(const std::vector<GuiDraw>& draws, const Screen& screen, Log& log);

} // namespace nf
