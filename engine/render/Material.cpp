/*
 * Stores a material's properties by name and builds materials from JSON text. Four well-known
 * names lead to dedicated members and all other names to one table per value type, so a value set
 * by name and one set directly on the member are the same value. FromJson fills those members and
 * stops at the first bad field, returning null with the reason in error.
 */
#include "engine/render/Material.h"

#include "engine/scene/AssetCache.h"

#include "engine/core/JsonText.h"

namespace nf {

// The two built-in names never enter textures_. The getter and HasProperty test the same names, so
// a new built-in has to be added in all three.
void Material::SetTexture(std::string_view n, std::shared_ptr<Texture> t) {
    if (n == "_MainTex")
        mainTexture = std::move(t);
    else if (n == "_EmissionMap")
        emissionMap = std::move(t);
    else
        textures_.insert_or_assign(std::string(n), std::move(t));
}

std::shared_ptr<Texture> Material::GetTexture(std::string_view n) const {
    if (n == "_MainTex") return mainTexture;
    if (n == "_EmissionMap") return emissionMap;
    auto it = textures_.find(n);
    // Null means either an unknown name or a texture that was set to null; HasProperty tells the
    // two apart for names in the table.
    return it == textures_.end() ? nullptr : it->second;
}

void Material::SetColor(std::string_view n, Color c) {
    if (n == "_Color")
        color = c;
    else if (n == "_EmissionColor")
        emissionColor = c;
    else
        colors_.insert_or_assign(std::string(n), c);
}

Color Material::GetColor(std::string_view n) const {
    if (n == "_Color") return color;
    if (n == "_EmissionColor") return emissionColor;
    auto it = colors_.find(n);
    // An unset colour reads as black with zero alpha, not as white.
    return it == colors_.end() ? Color(0, 0, 0, 0) : it->second;
}

void Material::SetFloat(std::string_view n, float v) {
    floats_.insert_or_assign(std::string(n), v);
}

float Material::GetFloat(std::string_view n) const {
    auto it = floats_.find(n);
    return it == floats_.end() ? 0.0f : it->second;
}

void Material::SetMatrix(std::string_view n, const Mat4& m) {
    matrices_.insert_or_assign(std::string(n), m);
}

Mat4 Material::GetMatrix(std::string_view n) const {
    auto it = matrices_.find(n);
    // An unset matrix reads as identity, so transforming by it changes nothing.
    return it == matrices_.end() ? Mat4(1.0f) : it->second;
}

// The built-in names count as present even while their texture is null. For others, one entry in
// any of the four tables is enough.
bool Material::HasProperty(std::string_view n) const {
    if (n == "_MainTex" || n == "_EmissionMap" || n == "_Color" || n == "_EmissionColor") return true;
    return textures_.count(n) || colors_.count(n) || floats_.count(n) || matrices_.count(n);
}

// The copy gets its own colours, numbers and tables, but its texture pointers still refer to the
// same textures, so changing a texture's contents shows in both materials.
std::shared_ptr<Material> Material::Clone() const {
    auto m = std::make_shared<Material>();
    *m = *this;
    // The suffix is added each time, so a clone of a clone ends in "(Instance) (Instance)".
    m->name = name + " (Instance)";
    return m;
}

namespace {

using nlohmann::json;

// The caller's out must have room for max floats. Entries past the array's length keep their
// earlier values, which callers use for defaults; on failure, the numbers before the bad one have
// already been written.
bool ReadNumbers(const json& j, float* out, int min, int max) {
    if (!j.is_array() || int(j.size()) < min || int(j.size()) > max) return false;
    for (size_t i = 0; i < j.size(); ++i) {
        if (!JsonFloat(j[i], out[i])) return false;
    }
    return true;
}

// Names must match exactly, including case. Without a match, out keeps its value.
template <class E>
bool ReadEnum(const json& j, std::initializer_list<std::pair<const char*, E>> names, E& out) {
    if (!j.is_string()) return false;
    for (auto& [n, v] : names)
        if (j.get<std::string>() == n) {
            out = v;
            return true;
        }
    return false;
}

} // namespace

std::shared_ptr<Material> Material::FromJson(std::string_view text, const std::string& origin,
                                             std::string& error) {
    json doc;
    std::string parseError;
    if (!ParseJsonObject(text, doc, parseError)) {
        error = origin + ": " + parseError;
        return nullptr;
    }
    auto m = std::make_shared<Material>();
    m->name = origin;
    // Sets error and yields the null result, so each check can report and leave in one statement.
    auto fail = [&](const std::string& field, const std::string& why) {
        error = origin + ": field \"" + field + "\": " + why;
        return nullptr;
    };
    for (auto& [key, v] : doc.items()) {
        if (key == "shader") {
            if (!ReadEnum<ShaderKind>(v,
                                      {{"Lit", ShaderKind::Lit},
                                       {"Unlit", ShaderKind::Unlit},
                                       {"Caustics", ShaderKind::Caustics},
                                       {"Particle", ShaderKind::Particle}},
                                      m->shader))
                return fail(key, "expected one of Lit, Unlit, Caustics, Particle");
        } else if (key == "blend") {
            if (!ReadEnum<BlendMode>(v,
                                     {{"Opaque", BlendMode::Opaque},
                                      {"Transparent", BlendMode::Transparent},
                                      {"Additive", BlendMode::Additive}},
                                     m->blend))
                return fail(key, "expected one of Opaque, Transparent, Additive");
        } else if (key == "color" || key == "emission") {
            // The alpha of 1 stays when only three numbers are given: [1, 0, 0] becomes (1, 0, 0,
            // 1).
            Color c{0, 0, 0, 1};
            if (!ReadNumbers(v, &c.x, 3, 4))
                return fail(key, "expected [r, g, b] or [r, g, b, a] of finite numbers");
            (key == "color" ? m->color : m->emissionColor) = c;
        } else if (key == "tiling" || key == "offset") {
            Vec2 t{0};
            if (!ReadNumbers(v, &t.x, 2, 2)) return fail(key, "expected [x, y]");
            (key == "tiling" ? m->tiling : m->offset) = t;
        } else if (key == "texture" || key == "emissionMap") {
            if (!v.is_string()) return fail(key, "expected a content path");
            std::string why;
            // A texture that cannot be loaded fails the whole material, with the loader's reason
            // passed on.
            auto tex = LoadAsset<Texture>(v.get<std::string>(), why);
            if (!tex) return fail(key, why);
            (key == "texture" ? m->mainTexture : m->emissionMap) = tex;
        } else if (key == "doubleSided") {
            if (!v.is_boolean()) return fail(key, "expected true or false");
            m->doubleSided = v.get<bool>();
        } else if (key == "floats") {
            if (!v.is_object()) return fail(key, "expected an object of names and numbers");
            for (auto& [fname, fv] : v.items()) {
                float f = 0;
                // The dotted name points at the exact entry, as in "floats.speed".
                if (!JsonFloat(fv, f)) return fail(key + "." + fname, "expected a finite number");
                m->SetFloat(fname, f);
            }
        } else {
            // Unknown keys are errors, so a misspelt field is reported rather than silently
            // ignored.
            return fail(key, "unknown field");
        }
    }
    return m;
}

} // namespace nf
