/*
 * Picks what a renderer draws and with which material, for RenderService to read as it plans a
 * frame. Both choices run from most to least specific: a pointer set in code, then an asset, then
 * the plain fields. A renderer takes part only between OnEnable and OnDisable, which put it on the
 * service's list and take it off.
 */
#include "engine/render/MeshRenderer.h"

#include "engine/render/RenderService.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/scene/World.h"

namespace nf {

void MeshRenderer::RegisterType() {
    TypeRegistry::Get()
        .Add<MeshRenderer>("MeshRenderer")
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
}

MeshRenderer::InlineKey MeshRenderer::Key() const {
    return {color, emission, tiling, texture.ptr.get(), shader, blend};
}

std::shared_ptr<Material> MeshRenderer::SharedMaterial() {
    if (explicit_) return explicit_;
    if (material.ptr) return material.ptr;
    InlineKey k = Key();
    // The fields are public and change without notice, so the key is compared on each call. A
    // changed color moves this renderer to another shared material instead of altering the one its
    // neighbours still use.
    if (!inline_ || !(k == inlineKey_)) {
        inline_ = world().GetOrAddService<RenderService>().InlineMaterial(color, emission, tiling,
                                                                          texture.ptr, shader, blend);
        inlineKey_ = k;
    }
    return inline_;
}

// Null hands the choice back to the material asset or the inline fields.
void MeshRenderer::SetSharedMaterial(std::shared_ptr<Material> m) {
    explicit_ = std::move(m);
}

std::shared_ptr<Material> MeshRenderer::MaterialInstance() {
    auto shared = SharedMaterial();
    if (instanced_ && shared == explicit_) return explicit_;
    explicit_ = shared->Clone();
    instanced_ = true;
    return explicit_;
}

std::shared_ptr<Mesh> MeshRenderer::GetMesh() const {
    if (meshOverride_) return meshOverride_;
    if (meshFile.ptr) return meshFile.ptr;
    if (mesh == PrimitiveType::None) return nullptr;
    return Mesh::Primitive(mesh);
}

Bounds MeshRenderer::bounds() const {
    auto m = GetMesh();
    const Mat4 toWorld = object().LocalToWorld();
    // Without a mesh the box shrinks to a point at the object's origin.
    if (!m) return Bounds(Vec3(toWorld[3]), Vec3(0));
    // Centre and half-size through the matrix: extents grow by the absolute axes.
    const Vec3 c = (m->boundsMin + m->boundsMax) * 0.5f, e = (m->boundsMax - m->boundsMin) * 0.5f;
    const Vec3 wc = Vec3(toWorld * Vec4(c, 1));
    // A unit box turned 45 degrees about y gets 0.707 * 0.5 + 0.707 * 0.5 = 0.707 as its half-size
    // along x.
    Vec3 we{0};
    for (int i = 0; i < 3; ++i)
        we += glm::abs(Vec3(toWorld[i])) * e[i];
    return Bounds(wc, we);
}

void MeshRenderer::OnEnable() {
    world().GetOrAddService<RenderService>().Add(this);
}
void MeshRenderer::OnDisable() {
    if (auto* s = world().service<RenderService>()) s->Remove(this);
}

} // namespace nf
