#include "game/world/BloodMarks.h"

#include "engine/core/Random.h"
#include "engine/render/RenderService.h"
#include "engine/render/Texture.h"
#include "engine/scene/AssetCache.h"
#include "engine/scene/World.h"

#include <string>

namespace nf {

namespace {

constexpr const char* kPoolTexture = "generated/textures/blood_pool.png";
constexpr const char* kSplatTexture = "generated/textures/blood_splat.png";

std::shared_ptr<Texture> Load(World& world, const char* path) {
    std::string error;
    auto t = LoadAsset<Texture>(path, error);
    if (!t) world.log().Error(std::string(path) + ": " + error);
    return t;
}

} // namespace

uint64_t BloodSeed(uint64_t worldSeed, uint64_t key) {
    // splitmix64 of both, offset from the figures' looks so a body's pool is not tied to its look.
    uint64_t z = worldSeed * 0x9E3779B97F4A7C15ull + key * 0xD1B54A32D192ED03ull + 0x8CB92BA72F3D8DD7ull;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

void LeaveBloodPool(World& world, Vec3 at, uint64_t key) {
    auto* render = world.service<RenderService>();
    if (!render) return;
    Random rng(BloodSeed(world.seed(), key));
    SurfaceMark m;
    const Vec2 off = rng.InsideUnitCircle() * 0.15f;
    m.position = at + Vec3(off.x, 0, off.y);
    m.size = rng.Range(1.3f, 1.8f);
    m.spin = rng.Range(0.0f, 360.0f);
    m.lift = 0.012f + 0.004f * rng.Value(); // pools that overlap do not fight for the same depth
    m.color =
        Color(0.75f, 0.75f, 0.75f, 0.95f); // a shade under the texture: it reads as wet and dark at night
    m.texture = Load(world, kPoolTexture);
    m.grow = 5;      // s: the pool runs out while the body lies there
    m.delay = 45;    // s, then
    m.duration = 15; // s to dry away
    render->AddMark(std::move(m));
}

void LeaveBloodSplat(World& world, Vec3 point, float groundY, Vec3 shot, uint64_t key) {
    auto* render = world.service<RenderService>();
    if (!render) return;
    Random rng(BloodSeed(world.seed(), key));
    SurfaceMark m;
    Vec3 along(shot.x, 0, shot.z);
    along = glm::length(along) > 1e-4f ? glm::normalize(along) : Vec3(0);
    // Higher hits throw it further; a hit at the feet leaves it where it struck.
    const float height = std::max(0.0f, point.y - groundY);
    m.position = Vec3(point.x, groundY, point.z) + along * (0.15f + 0.35f * height * rng.Value());
    m.size = rng.Range(0.45f, 0.8f);
    m.spin = rng.Range(0.0f, 360.0f);
    m.lift = 0.008f + 0.004f * rng.Value();
    m.color = Color(1, 1, 1, 0.9f);
    m.texture = Load(world, kSplatTexture);
    m.grow = 0.2f;
    m.delay = 20; // s, as a bullet mark
    m.duration = 8;
    render->AddMark(std::move(m));
}

} // namespace nf
