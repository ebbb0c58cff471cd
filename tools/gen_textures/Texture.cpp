/*
 * Turns float canvases into 8-bit textures, gathers the surface, HUD and effect sets into one
 * list, and encodes a texture as PNG in memory.
 */
#include "tools/gen_textures/Canvas.h"

#include <stb_image_write.h>

namespace nf::gen {

namespace {

// Clamping first keeps the rounded value within 0 to 255, so the narrowing cast cannot wrap.
uint8_t toByte(float v) {
    return static_cast<uint8_t>(std::lround(clamp01(v) * 255.0f));
}

// Appends instead of assigning, so the result is right however many pieces the encoder delivers.
void appendBytes(void* context, void* data, int size) {
    auto* out = static_cast<std::vector<uint8_t>*>(context);
    const auto* bytes = static_cast<const uint8_t*>(data);
    out->insert(out->end(), bytes, bytes + size);
}

} // namespace

Texture Canvas::toTexture(std::string name, int channels, bool tiles) const {
    Texture t;
    t.name = std::move(name);
    t.width = m_W;
    t.height = m_H;
    t.channels = channels;
    t.tiles = tiles;
    t.pixels.reserve(static_cast<size_t>(m_W * m_H * channels));
    for (const Color& c : m_Px) {
        t.pixels.push_back(toByte(c.r));
        t.pixels.push_back(toByte(c.g));
        t.pixels.push_back(toByte(c.b));
        if (channels == 4) {
            t.pixels.push_back(toByte(c.a));
            // Tests the rounded byte: alpha 0.999 becomes 255 and still counts as opaque. With 3
            // channels the flag stays false.
            if (t.pixels.back() != 255) t.usesAlpha = true;
        }
    }
    return t;
}

std::vector<Texture> generateTextures() {
    std::vector<Texture> out;
    addSurfaceTextures(out);
    addHudTextures(out);
    addEffectTextures(out);
    return out;
}

std::vector<uint8_t> encodePng(const Texture& texture) {
    std::vector<uint8_t> bytes;
    const int ok =
        stbi_write_png_to_func(appendBytes, &bytes, texture.width, texture.height, texture.channels,
                               texture.pixels.data(), texture.width * texture.channels);
    // Drops any partial output, because callers recognise failure by an empty vector.
    if (!ok) bytes.clear();
    return bytes;
}

} // namespace nf::gen
