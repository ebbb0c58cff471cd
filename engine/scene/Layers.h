#pragma once
// Names of the 32 layers that physics masks and camera culling use. Scene files name
// layers by these; a scene may name further layers in its "layers" table.
#include <string>
#include <string_view>

namespace nf {

int LayerFromName(std::string_view name); // -1 when unknown
const std::string& LayerName(int layer);  // empty when unnamed
void SetLayerName(int layer, std::string name);

} // namespace nf
