#pragma once
// Lights, mesh renderers, the full-screen blur and per-scene sky and fog settings.

#include "engine/core/math.h"
#include "engine/physics/Bounds.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/scene/Component.h"
#include "engine/scene/Field.h"

#include <memory>

namespace nf {

enum class LightType : int32_t { Directional, Point, Spot };

// Directional lights shine along the object's forward axis; spot lights too, in a cone.
class Light : public Component {
public:
    LightType type = LightType::Point; // "lightType" in scene files
    Color color{1, 1, 1, 1};
    float intensity = 1;  // multiplies colour; 0 is dark
    float range = 10;     // units; point and spot light falls to zero here
    float spotAngle = 30; // degrees, full cone angle

    void OnEnable() override;
    void OnDisable() override;
};

// Draws a mesh with a material. With no material asset, the inline fields describe one;
// renderers with equal inline fields share it (and draw together).
class MeshRenderer : public Component {
public:
    PrimitiveType mesh = PrimitiveType::Box;
    Asset<Mesh> meshFile;     // OBJ under content/; replaces `mesh` when set
    Asset<Material> material; // content/materials/*.json
    Color color{1, 1, 1, 1};  // inline material
    Asset<Texture> texture;
    Vec2 tiling{1, 1};
    Color emission{0, 0, 0, 1};
    ShaderKind shader = ShaderKind::Lit;
    BlendMode blend = BlendMode::Opaque;
    bool castShadows = true;    // into the main directional light's shadow map (opaque materials only)
    bool receiveShadows = true; // darkened where that light is blocked

    // The material every user of it sees; changes show on all of them.
    std::shared_ptr<Material> SharedMaterial();
    void SetSharedMaterial(std::shared_ptr<Material> m);
    // A copy for this renderer alone, made on first use (it then draws in its own batch).
    std::shared_ptr<Material> MaterialInstance();

    std::shared_ptr<Mesh> GetMesh() const;
    void SetMesh(std::shared_ptr<Mesh> m) { meshOverride_ = std::move(m); }
    Bounds bounds() const; // world-space box around the mesh

    void OnEnable() override;
    void OnDisable() override;

private:
    struct InlineKey {
        Color color, emission;
        Vec2 tiling;
        Texture* texture;
        ShaderKind shader;
        BlendMode blend;
        bool operator==(const InlineKey& o) const {
            return color == o.color && emission == o.emission && tiling == o.tiling && texture == o.texture &&
                   shader == o.shader && blend == o.blend;
        }
    };
    InlineKey Key() const;
    std::shared_ptr<Material> explicit_; // set in code or an instance
    std::shared_ptr<Material> inline_;
    InlineKey inlineKey_{};
    std::shared_ptr<Mesh> meshOverride_;
    bool instanced_ = false;
};

// Blurs the picture of the camera on the same object while switched on (e.g. under water).
class BlurEffect : public Component {
public:
    int iterations = 3;      // passes; each widens the blur
    float blurSpread = 1.0f; // texels between samples in the first pass
};

enum class FogMode : int32_t { Linear, Exponential, ExponentialSquared };

// Sky, ambient light and fog of the scene. Kept by the render service; the
// SceneRenderSettings component copies its fields there so scene files can set them.
struct RenderSettings {
    Color ambientLight{0.35f, 0.37f, 0.42f, 1};
    Color skyTop{0.22f, 0.40f, 0.72f, 1};
    Color skyHorizon{0.70f, 0.80f, 0.90f, 1};
    Color skyGround{0.30f, 0.28f, 0.26f, 1};
    bool fog = false;
    FogMode fogMode = FogMode::Linear;
    Color fogColor{0.6f, 0.65f, 0.7f, 1};
    float fogDensity = 0.01f;    // exponential modes
    float fogStartDistance = 20; // linear mode, units
    float fogEndDistance = 300;
};

class SceneRenderSettings : public Component {
public:
    RenderSettings settings;
    void OnEnable() override;
    void Update() override;
};

} // namespace nf
