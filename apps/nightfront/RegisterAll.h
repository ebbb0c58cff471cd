#pragma once

namespace nf {

// Adds every engine module's and game subsystem's component types and asset loaders to the
// registry. Scene files can name a type only once this has run.
void RegisterAllTypes();

} // namespace nf
