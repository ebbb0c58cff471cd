/*
 * Tells the type registry and the asset cache what the render module adds: enum names, file
 * loaders and component fields. The work is done on the first call, and later calls return at the
 * static flag. The loaders share one shape: they take a path, return a type-erased pointer and
 * report problems through error.
 */
#include "engine/render/Register.h"

#include "engine/core/JsonText.h"
#include "engine/core/Limits.h"
#include "engine/render/BlurEffect.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SceneRenderSettings.h"
#include "engine/scene/AssetCache.h"
#include "engine/scene/TypeRegistry.h"

namespace nf {

void RegisterRenderTypes() {
    static bool done = false;
    if (done) return;
    done = true;

    // The numbers repeat the declaration order of PrimitiveType, from Box at 0 to None at 7, so a
    // type inserted there shifts the ones after it and must be renumbered here as well.
    RegisterEnum<PrimitiveType>("PrimitiveType", {{"Box", 0},
                                                  {"Sphere", 1},
                                                  {"Capsule", 2},
                                                  {"Cylinder", 3},
                                                  {"Plane", 4},
                                                  {"Quad", 5},
                                                  {"Ramp", 6},
                                                  {"None", 7}});
    RegisterEnum<ShaderKind>("ShaderKind", {{"Lit", 0}, {"Unlit", 1}, {"Caustics", 2}, {"Particle", 3}});
    RegisterEnum<BlendMode>("BlendMode", {{"Opaque", 0}, {"Transparent", 1}, {"Additive", 2}});

    // Loaders return shared_ptr<void>. The cast shares ownership with the typed pointer, so the
    // right destructor still runs when the last holder lets go.
    RegisterAssetLoader(typeid(Texture), "Texture",
                        [](const std::filesystem::path& file, std::string& error) {
                            auto t = Texture::LoadPng(file, error);
                            if (t) t->name = file.string();
                            return std::static_pointer_cast<void>(t);
                        });
    RegisterAssetLoader(
        typeid(Material), "Material", [](const std::filesystem::path& file, std::string& error) {
            std::string text;
            // The text from ReadTextFile is replaced by one that names the file and says a
            // material was wanted.
            if (!ReadTextFile(file, text, error)) {
                error = file.string() + ": cannot open material file";
                return std::shared_ptr<void>();
            }
            return std::static_pointer_cast<void>(Material::FromJson(text, file.string(), error));
        });
    RegisterAssetLoader(typeid(Mesh), "Mesh", [](const std::filesystem::path& file, std::string& error) {
        return std::static_pointer_cast<void>(Mesh::LoadObj(file, error));
    });

    Camera::RegisterType();
    Light::RegisterType();
    MeshRenderer::RegisterType();
    BlurEffect::RegisterType();
    SceneRenderSettings::RegisterType();
    ParticleSystem::RegisterType();
}

} // namespace nf
