/*
 * Tells the engine how to read rendering data from files: the names of enum values, the fields of
 * settings and components, and the functions that load textures, materials and meshes. Everything
 * happens in one call, which goes from enums to the settings record, then asset loaders, then
 * components. The component entries tie a text name to a member pointer, so a value can be reached
 * by name. Loaders share one shape: they take a path and an error string and return an untyped
 * shared pointer, null on failure.
 */
#include "engine/render/Register.h"

#include "engine/core/JsonText.h"
#include "engine/core/Limits.h"
#include "engine/render/Camera.h"
#include "engine/render/Components.h"
#include "engine/render/Particles.h"
#include "engine/scene/AssetCache.h"
#include "engine/scene/TypeRegistry.h"

namespace nf {

void RegisterRenderTypes() {
    // Later calls return at once, so several callers may ask for the types without registering
    // them twice.
    static bool done = false;
    if (done) return;
    done = true;

    // The numbers must match the order in the enum's declaration, and nothing here checks that. If
    // a new value were put before Quad, the number 5 would mean the new shape while the text
    // "Quad" still mapped to it. Add new values at the end, or renumber this list in the same
    // change.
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
    RegisterEnum<LightType>("LightType", {{"Directional", 0}, {"Point", 1}, {"Spot", 2}});
    RegisterEnum<CameraClearFlags>("CameraClearFlags",
                                   {{"Skybox", 0}, {"SolidColor", 1}, {"DepthOnly", 2}, {"Nothing", 3}});
    RegisterEnum<FogMode>("FogMode", {{"Linear", 0}, {"Exponential", 1}, {"ExponentialSquared", 2}});

    // RenderSettings is a plain record rather than a component; SceneRenderSettings below carries
    // it as its single field.
    RecordBuilder<RenderSettings>("RenderSettings")
        .Field("ambientLight", &RenderSettings::ambientLight)
        .Field("skyTop", &RenderSettings::skyTop)
        .Field("skyHorizon", &RenderSettings::skyHorizon)
        .Field("skyGround", &RenderSettings::skyGround)
        .Field("fog", &RenderSettings::fog)
        .Field("fogMode", &RenderSettings::fogMode)
        .Field("fogColor", &RenderSettings::fogColor)
        .Field("fogDensity", &RenderSettings::fogDensity)
        .Field("fogStartDistance", &RenderSettings::fogStartDistance)
        .Field("fogEndDistance", &RenderSettings::fogEndDistance);

    // The cast to a void pointer still shares ownership with the texture, so the right destructor
    // runs when the last reference goes. A null result passes through the cast unchanged, which is
    // why only the name needs a check.
    RegisterAssetLoader(typeid(Texture), "Texture",
                        [](const std::filesystem::path& file, std::string& error) {
                            auto t = Texture::LoadPng(file, error);
                            if (t) t->name = file.string();
                            return std::static_pointer_cast<void>(t);
                        });
    RegisterAssetLoader(
        typeid(Material), "Material", [](const std::filesystem::path& file, std::string& error) {
            std::string text;
            if (!ReadTextFile(file, text, error)) {
                // This replaces whatever reason the reader gave, so the message names the file.
                // Parsing errors take the other route: FromJson receives the path as its origin
                // and writes the message itself.
                error = file.string() + ": cannot open material file";
                return std::shared_ptr<void>();
            }
            return std::static_pointer_cast<void>(Material::FromJson(text, file.string(), error));
        });
    // No extra error handling is needed here, because LoadObj puts the file path into each of its
    // messages and sets the mesh name.
    RegisterAssetLoader(typeid(Mesh), "Mesh", [](const std::filesystem::path& file, std::string& error) {
        return std::static_pointer_cast<void>(Mesh::LoadObj(file, error));
    });

    // From here on the strings are the names used in data, separate from the C++ names. A member
    // can be renamed freely if its string stays the same, but changing a string breaks files that
    // use it.
    auto& reg = TypeRegistry::Get();
    reg.Add<Camera>("Camera")
        .Field("fieldOfView", &Camera::fieldOfView)
        .Field("nearClipPlane", &Camera::nearClipPlane)
        .Field("farClipPlane", &Camera::farClipPlane)
        .Field("depth", &Camera::depth)
        .Field("clearFlags", &Camera::clearFlags)
        .Field("backgroundColor", &Camera::backgroundColor)
        .Field("cullingMask", &Camera::cullingMask)
        .Field("rect", &Camera::rect)
        .Field("orthographic", &Camera::orthographic)
        .Field("orthographicSize", &Camera::orthographicSize);
    reg.Add<Light>("Light")
        .Field("lightType", &Light::type) // "type" names the component in scene files
        .Field("color", &Light::color)
        .Field("intensity", &Light::intensity)
        .Field("range", &Light::range)
        .Field("spotAngle", &Light::spotAngle);
    reg.Add<MeshRenderer>("MeshRenderer")
        .Field("mesh", &MeshRenderer::mesh)
        .Field("meshFile", &MeshRenderer::meshFile)
        .Field("material", &MeshRenderer::material)
        .Field("color", &MeshRenderer::color)
        .Field("texture", &MeshRenderer::texture)
        .Field("tiling", &MeshRenderer::tiling)
        .Field("emission", &MeshRenderer::emission)
        .Field("shader", &MeshRenderer::shader)
        .Field("blend", &MeshRenderer::blend)
        .Field("castShadows", &MeshRenderer::castShadows)
        .Field("receiveShadows", &MeshRenderer::receiveShadows);
    reg.Add<BlurEffect>("BlurEffect")
        .Field("iterations", &BlurEffect::iterations)
        .Field("blurSpread", &BlurEffect::blurSpread);
    reg.Add<SceneRenderSettings>("SceneRenderSettings").Field("settings", &SceneRenderSettings::settings);
    // Only settings are listed; the live particles, cycle time and playing flag are private and
    // start afresh. Each Limit applies to the field just before it, so keep the pairs together
    // when adding lines. Both limits use the same constant that Emit clamps to, and Emit still has
    // its own clamp because code can set the fields directly. A burstCount of 500 with
    // maxParticles at 200 is within the limits if the constant allows it, yet yields at most 200
    // live particles.
    reg.Add<ParticleSystem>("ParticleSystem")
        .Field("duration", &ParticleSystem::duration)
        .Field("looping", &ParticleSystem::looping)
        .Field("playOnAwake", &ParticleSystem::playOnAwake)
        .Field("startLifetime", &ParticleSystem::startLifetime)
        .Field("lifetimeJitter", &ParticleSystem::lifetimeJitter)
        .Field("startSpeed", &ParticleSystem::startSpeed)
        .Field("speedJitter", &ParticleSystem::speedJitter)
        .Field("startSize", &ParticleSystem::startSize)
        .Field("endSize", &ParticleSystem::endSize)
        .Field("startColor", &ParticleSystem::startColor)
        .Field("endColor", &ParticleSystem::endColor)
        .Field("emissionRate", &ParticleSystem::emissionRate)
        .Field("burstCount", &ParticleSystem::burstCount)
        .Limit(0, kMaxParticlesPerSystem, "kMaxParticlesPerSystem")
        .Field("coneAngle", &ParticleSystem::coneAngle)
        .Field("shapeRadius", &ParticleSystem::shapeRadius)
        .Field("gravity", &ParticleSystem::gravity)
        .Field("drag", &ParticleSystem::drag)
        .Field("maxParticles", &ParticleSystem::maxParticles)
        .Limit(0, kMaxParticlesPerSystem, "kMaxParticlesPerSystem")
        .Field("blend", &ParticleSystem::blend)
        .Field("texture", &ParticleSystem::texture);
}

} // namespace nf
