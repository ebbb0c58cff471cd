/*
 * Holds RGBA images in memory, loaded from PNG or generated, with four bytes per pixel in row
 * order. GL stays out of this code: the destructor frees a GPU texture through a function
 * registered with SetGpuReleaser.
 */
#include "engine/render/Texture.h"

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_FAILURE_USERMSG
#include <stb_image.h>

#include <algorithm>

namespace nf {

namespace {
// While this is null, ReleaseGpu does nothing, so textures also work without a renderer.
detail::GpuReleaser gReleaser = nullptr;

uint8_t ToByte(float v) {
    // Adding 0.5 rounds to nearest: 0.5 becomes 128, not 127.
    return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
}
} // namespace

void detail::SetGpuReleaser(GpuReleaser f) {
    gReleaser = f;
}
void detail::ReleaseGpu(int kind, const uint32_t* ids, int count) {
    if (gReleaser) gReleaser(kind, ids, count);
}

Texture::Texture(int w, int h, std::vector<uint8_t> rgba) : width(w), height(h), pixels(std::move(rgba)) {
    // Forces the buffer to match the size: missing bytes become 255, opaque white, and extra ones
    // are dropped. Checker and Solid rely on this when they pass an empty vector.
    pixels.resize(static_cast<size_t>(std::max(0, w)) * std::max(0, h) * 4, 255);
}

Texture::~Texture() {
    if (gpuId) detail::ReleaseGpu(0, &gpuId, 1);
}

// Reads outside the image return the nearest edge pixel, whereas SetPixel ignores writes there.
Color Texture::GetPixel(int x, int y) const {
    if (width <= 0 || height <= 0) return Color(0);
    x = std::clamp(x, 0, width - 1);
    y = std::clamp(y, 0, height - 1);
    const uint8_t* p = &pixels[(static_cast<size_t>(y) * width + x) * 4];
    return Color(p[0], p[1], p[2], p[3]) / 255.0f;
}

void Texture::SetPixel(int x, int y, Color c) {
    if (x < 0 || y < 0 || x >= width || y >= height) return;
    uint8_t* p = &pixels[(static_cast<size_t>(y) * width + x) * 4];
    for (int i = 0; i < 4; ++i)
        p[i] = ToByte(c[i]);
}

std::shared_ptr<Texture> Texture::LoadPng(const std::filesystem::path& file, std::string& error) {
    int w = 0, h = 0, n = 0;
    // Asking for 4 channels makes stb_image expand grey or RGB files, so the copy below can count
    // four bytes per pixel whatever n says.
    stbi_uc* data = stbi_load(file.string().c_str(), &w, &h, &n, 4);
    if (!data) {
        error = file.string() + ": cannot read PNG (" + stbi_failure_reason() + ")";
        return nullptr;
    }
    auto t =
        std::make_shared<Texture>(w, h, std::vector<uint8_t>(data, data + static_cast<size_t>(w) * h * 4));
    stbi_image_free(data);
    t->name = file.filename().string();
    return t;
}

std::shared_ptr<Texture> Texture::Checker(int size, int cells, Color a, Color b) {
    size = std::max(1, size);
    cells = std::clamp(cells, 1, size);
    auto t = std::make_shared<Texture>(size, size, std::vector<uint8_t>{});
    // Rounds down, so there may be more squares than asked: size 10 with 4 cells gives 2-pixel
    // squares, five across.
    const int cell = std::max(1, size / cells);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            t->SetPixel(x, y, ((x / cell + y / cell) % 2) ? b : a);
    t->name = "checker";
    return t;
}

std::shared_ptr<Texture> Texture::Solid(Color c) {
    auto t = std::make_shared<Texture>(1, 1, std::vector<uint8_t>{});
    t->SetPixel(0, 0, c);
    t->name = "solid";
    return t;
}

} // namespace nf
