#pragma once
// Materials: how a surface is shaded. A material is shared by every renderer that uses it
// (one change shows on all of them); MeshRenderer::MaterialInstance() gives a private copy.
// Scene files name material files under content/materials/ (JSON):
//   {"shader": "Lit", "color": [1, 1, 1, 1], "texture": "generated/textures/wood.png",
//    "tiling": [4, 4], "offset": [0, 0], "emission": [0, 0, 0], "emissionMap": "...",
//    "blend": "Opaque", "doubleSided": false, "floats": {"_Scale": 2}}

#include "engine/core/math.h"
#include "engine/render/Texture.h"

#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace nf {

enum class ShaderKind : int32_t {
    Lit,      // lights, fog, texture x colour, plus emission
    Unlit,    // texture x colour, fog
    Caustics, // lit, plus "_EmissionMap" projected from above through "_CausticsLightOrientation"
    Particle  // unlit billboards; the texture's alpha shapes each particle
};
enum class BlendMode : int32_t { Opaque, Transparent, Additive };

class Material {
public:
    std::string name;
    ShaderKind shader = ShaderKind::Lit;
    BlendMode blend = BlendMode::Opaque;
    Color color{1, 1, 1, 1};
    std::shared_ptr<Texture> mainTexture; // empty draws plain colour
    Vec2 tiling{1, 1};
    Vec2 offset{0, 0};
    Color emissionColor{0, 0, 0, 1}; // added light; multiplied by the emission map if any
    std::shared_ptr<Texture> emissionMap;
    bool doubleSided = false;

    // Named properties. "_MainTex", "_EmissionMap", "_Color", "_EmissionColor" map onto the
    // fields above; any other name is kept in the tables below for shaders that read it.
    void SetTexture(std::string_view name, std::shared_ptr<Texture> t);
    std::shared_ptr<Texture> GetTexture(std::string_view name) const;
    void SetColor(std::string_view name, Color c);
    Color GetColor(std::string_view name) const; // black when unset
    void SetFloat(std::string_view name, float v);
    float GetFloat(std::string_view name) const; // 0 when unset
    void SetMatrix(std::string_view name, const Mat4& m);
    Mat4 GetMatrix(std::string_view name) const; // identity when unset
    bool HasProperty(std::string_view name) const;

    std::shared_ptr<Material> Clone() const;
    bool Transparent() const { return blend != BlendMode::Opaque; }

    // Parses a material file's text; `origin` names the file in errors.
    static std::shared_ptr<Material> FromJson(std::string_view text, const std::string& origin,
                                              std::string& error);

private:
    std::map<std::string, std::shared_ptr<Texture>, std::less<>> textures_;
    std::map<std::string, Color, std::less<>> colors_;
    std::map<std::string, float, std::less<>> floats_;
    std::map<std::string, Mat4, std::less<>> matrices_;
};

} // namespace nf
