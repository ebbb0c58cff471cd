#pragma once

namespace nf {

// The app module's component types: the minimap view.
void RegisterAppTypes();

} // namespace nf
