#pragma once
// A texture: RGBA8 pixels kept on the CPU (tests read them without a display) and
// uploaded by the renderer the first time it is drawn and after each MarkChanged().

#include "engine/core/math.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace nf {

class Texture {
public:
    Texture() = default;
    Texture(int w, int h, std::vector<uint8_t> rgba);
    ~Texture();
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    std::string name; // content path, or a made-up name for textures built in code
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels; // rows from the top, 4 bytes per pixel
    bool repeat = true;          // wrap mode; false clamps (HUD art, sky)
    bool smooth = true;          // linear filtering with mipmaps; false picks nearest texels

    Color GetPixel(int x, int y) const; // y from the top; clamped to the edge
    void SetPixel(int x, int y, Color c);
    void MarkChanged() { ++version_; }
    uint64_t version() const { return version_; }

    static std::shared_ptr<Texture> LoadPng(const std::filesystem::path& file, std::string& error);
    // Two-colour checker of `cells` x `cells` squares, used where a generated texture is missing.
    static std::shared_ptr<Texture> Checker(int size, int cells, Color a, Color b);
    static std::shared_ptr<Texture> Solid(Color c);

    // Renderer-owned GL name, released with the texture while the context lives.
    uint32_t gpuId = 0;
    uint64_t gpuVersion = 0;

private:
    uint64_t version_ = 1;
};

namespace detail {
// Set by the GL back end while a context is current: frees GL names of dying resources.
using GpuReleaser = void (*)(int kind, const uint32_t* ids, int count);
void SetGpuReleaser(GpuReleaser f);
void ReleaseGpu(int kind, const uint32_t* ids, int count);
} // namespace detail

} // namespace nf
