#pragma once

#include "engine/core/math.h"
#include "engine/physics/Bounds.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/scene/Component.h"
#include "engine/scene/Field.h"

#include <memory>

namespace nf {

// Draws a mesh with a material. With no material asset, the inline fields describe one;
// renderers with equal inline fields share it (and draw together).
class MeshRenderer : public Component {
public:
    static void RegisterType();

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

} // namespace nf
