/*
 * Maps layer numbers 0 to 31 to names through one table that is filled on first use and shared by
 * the three functions.
 */
#include "engine/scene/Layers.h"

#include <array>

namespace nf {

namespace {
std::array<std::string, 32>& LayerNameTable() {
    static std::array<std::string, 32> names = [] {
        std::array<std::string, 32> n;
        n[0] = "Default";
        n[1] = "TransparentFX";
        n[2] = "Ignore Raycast";
        n[4] = "Water";
        n[5] = "UI";
        return n;
    }();
    return names;
}
} // namespace

int LayerFromName(std::string_view name) {
    // Unnamed slots hold empty strings, so without this test an empty name would match slot 3.
    if (name.empty()) return -1;
    auto& n = LayerNameTable();
    for (int i = 0; i < 32; ++i)
        if (n[size_t(i)] == name) return i;
    return -1;
}

const std::string& LayerName(int layer) {
    // Gives the returned reference something to point at when layer is out of range.
    static const std::string none;
    return layer >= 0 && layer < 32 ? LayerNameTable()[size_t(layer)] : none;
}

void SetLayerName(int layer, std::string name) {
    if (layer >= 0 && layer < 32) LayerNameTable()[size_t(layer)] = std::move(name);
}

} // namespace nf
