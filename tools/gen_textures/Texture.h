#pragma once
// Build-time texture generation. Every texture comes from fixed seeds, so the PNG bytes are the same
// on every run and every machine with the same compiler.

#include <cstdint>
#include <string>
#include <vector>

namespace nf::gen {

struct Texture {
    std::string name;            // file stem: written as textures/<name>.png
    int width = 0;               // pixels
    int height = 0;              // pixels
    int channels = 0;            // 3 = RGB, 4 = RGBA (straight alpha)
    bool tiles = false;          // wraps without a seam at both edge pairs
    bool usesAlpha = false;      // the alpha channel carries the shape, not just 255 everywhere
    std::vector<uint8_t> pixels; // row-major, top row first
};

std::vector<Texture> generateTextures();

// PNG bytes of one texture; empty if the encoder fails.
std::vector<uint8_t> encodePng(const Texture& texture);

} // namespace nf::gen
