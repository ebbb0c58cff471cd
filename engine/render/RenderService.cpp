#include "engine/render/RenderService.h"

#include "engine/render/GlRenderer.h"
#include "engine/render/Window.h"
#include "engine/scene/SceneObject.h"

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <unordered_map>

namespace nf {

namespace {
template <class T> void AddUnique(std::vector<T*>& v, T* p) {
    if (std::find(v.begin(), v.end(), p) == v.end()) v.push_back(p);
}
template <class T> void Erase(std::vector<T*>& v, T* p) {
    std::erase(v, p);
}

detail::GlRenderer* CurrentGl() {
    Window* w = Window::Current();
    return w ? w->Renderer() : nullptr;
}

struct PairHash {
    size_t operator()(const std::pair<const void*, const void*>& p) const {
        return std::hash<const void*>()(p.first) * 31 + std::hash<const void*>()(p.second);
    }
};
} // namespace

int FramePlan::BatchCount() const {
    int n = 0;
    for (const CameraPass& p : passes)
        n += int(p.opaque.size() + p.transparent.size() + p.particles.size());
    return n;
}

RenderService::RenderService(World& world) : world_(world) {}
RenderService::~RenderService() = default;

bool RenderService::HasDisplay() const {
    return CurrentGl() != nullptr;
}

void RenderService::Add(Camera* c) {
    AddUnique(cameras_, c);
}
void RenderService::Remove(Camera* c) {
    Erase(cameras_, c);
}
void RenderService::Add(Light* l) {
    AddUnique(lights_, l);
}
void RenderService::Remove(Light* l) {
    Erase(lights_, l);
}
void RenderService::Add(MeshRenderer* r) {
    AddUnique(renderers_, r);
}
void RenderService::Remove(MeshRenderer* r) {
    Erase(renderers_, r);
}
void RenderService::Add(ParticleSystem* p) {
    AddUnique(particles_, p);
}
void RenderService::Remove(ParticleSystem* p) {
    Erase(particles_, p);
}

std::vector<Camera*> RenderService::CamerasByDepth() const {
    std::vector<Camera*> out;
    for (Camera* c : cameras_)
        if (c->IsLive()) out.push_back(c);
    std::stable_sort(out.begin(), out.end(), [](Camera* a, Camera* b) { return a->depth < b->depth; });
    return out;
}

int RenderService::AddAfterCameras(std::function<void()> draw) {
    afterCameras_.emplace_back(nextHookId_, std::move(draw));
    return nextHookId_++;
}

void RenderService::RemoveAfterCameras(int id) {
    std::erase_if(afterCameras_, [&](auto& h) { return h.first == id; });
}

std::shared_ptr<Material> RenderService::InlineMaterial(Color color, Color emission, Vec2 tiling,
                                                        const std::shared_ptr<Texture>& texture,
                                                        ShaderKind shader, BlendMode blend) {
    for (const InlineEntry& e : inlineMaterials_)
        if (e.color == color && e.emission == emission && e.tiling == tiling && e.texture == texture.get() &&
            e.shader == shader && e.blend == blend)
            return e.material;
    auto m = std::make_shared<Material>();
    m->name = "inline";
    m->color = color;
    m->emissionColor = emission;
    m->tiling = tiling;
    m->mainTexture = texture;
    m->shader = shader;
    m->blend = blend;
    inlineMaterials_.push_back({color, emission, tiling, texture.get(), shader, blend, m});
    return m;
}

void RenderService::BuildPlan(FramePlan& plan) {
    stats_ = {};
    plan.passes.clear();
    const Screen& screen = world_.screen();
    plan.width = screen.PixelWidth();
    plan.height = screen.PixelHeight();
    // Cameras give their rectangles in GUI units; the frame is drawn in window pixels.
    const float kx = float(plan.width) / float(std::max(1, screen.width));
    const float ky = float(plan.height) / float(std::max(1, screen.height));
    plan.settings = settings;
    plan.quality = quality;
    plan.settings.fog = settings.fog && quality.fog;
    plan.skyLast = skyLast;

    // Each renderer once per frame: matrix, bounds, mesh and material.
    struct Item {
        MeshRenderer* r;
        Mesh* mesh;
        Material* material;
        Mat4 model;
        Bounds bounds;
        int layer;
    };
    std::vector<Item> items;
    items.reserve(renderers_.size());
    for (MeshRenderer* r : renderers_) {
        if (!r->IsLive()) continue;
        auto mesh = r->GetMesh();
        if (!mesh || mesh->indices.empty()) continue;
        items.push_back({r, mesh.get(), r->SharedMaterial().get(), r->object().LocalToWorld(), r->bounds(),
                         r->object().layer});
    }

    for (Camera* cam : CamerasByDepth()) {
        CameraPass pass;
        pass.camera = cam;
        const PixelRect units = cam->GetPixelRect();
        pass.viewport = {units.x * kx, units.y * ky, units.width * kx, units.height * ky};
        pass.view = cam->ViewMatrix();
        pass.projection = cam->ProjectionMatrix();
        pass.position = cam->object().Position();
        pass.clear = cam->clearFlags;
        pass.background = cam->backgroundColor;
        Plane planes[6];
        FrustumPlanesFromMatrix(pass.projection * pass.view, planes);

        std::unordered_map<std::pair<const void*, const void*>, size_t, PairHash> slot;
        for (const Item& it : items) {
            if (!cam->cullingMask.Contains(it.layer)) continue;
            if (!TestPlanesAABB(planes, it.bounds)) {
                ++stats_.renderersCulled;
                continue;
            }
            ++stats_.renderersDrawn;
            if (it.material->Transparent()) {
                DrawBatch b{it.mesh, it.material, {it.model}, Distance(pass.position, Vec3(it.model[3]))};
                pass.transparent.push_back(std::move(b));
                continue;
            }
            const float near = std::sqrt(it.bounds.SqrDistance(pass.position));
            auto [pos, fresh] = slot.try_emplace({it.mesh, it.material}, pass.opaque.size());
            if (fresh) pass.opaque.push_back({it.mesh, it.material, {}, near});
            DrawBatch& batch = pass.opaque[pos->second];
            batch.models.push_back(it.model);
            batch.sortDistance = std::min(batch.sortDistance, near);
        }
        if (opaqueFrontToBack)
            std::stable_sort(
                pass.opaque.begin(), pass.opaque.end(),
                [](const DrawBatch& a, const DrawBatch& b) { return a.sortDistance < b.sortDistance; });
        std::stable_sort(
            pass.transparent.begin(), pass.transparent.end(),
            [](const DrawBatch& a, const DrawBatch& b) { return a.sortDistance > b.sortDistance; });
        for (ParticleSystem* ps : particles_)
            if (ps->IsLive() && !ps->Particles().empty() && cam->cullingMask.Contains(ps->object().layer))
                pass.particles.push_back(ps);

        // Directional lights first, then the nearest.
        std::vector<std::pair<float, Light*>> ranked;
        for (Light* l : lights_) {
            if (!l->IsLive() || l->intensity <= 0) continue;
            const float d = l->type == LightType::Directional
                                ? -1.0f
                                : Distance(pass.position, l->object().Position()) - std::max(0.0f, l->range);
            ranked.emplace_back(d, l);
        }
        std::stable_sort(ranked.begin(), ranked.end(), [](auto& a, auto& b) { return a.first < b.first; });
        for (auto& [d, l] : ranked) {
            if (int(pass.lights.size()) >= kMaxLights) break;
            LightData ld;
            ld.type = l->type;
            ld.position = l->object().Position();
            ld.direction = l->object().Forward();
            ld.color = Vec3(l->color) * l->intensity;
            ld.range = l->range;
            ld.cosHalfAngle = std::cos(Clamp(l->spotAngle, 0.0f, 179.0f) * 0.5f * kDeg2Rad);
            pass.lights.push_back(ld);
        }
        if (auto* blur = cam->object().GetComponent<BlurEffect>(); blur && blur->IsLive()) pass.blur = blur;
        plan.passes.push_back(std::move(pass));
    }
    stats_.cameras = int(plan.passes.size());
}

int RenderService::WarmUp() {
    detail::GlRenderer* gl = CurrentGl();
    if (!gl) return 0;
    FramePlan plan;
    plan.width = plan.height = 16;
    plan.settings = settings;
    plan.quality = quality;
    plan.settings.fog = settings.fog && quality.fog;
    plan.skyLast = skyLast;
    CameraPass pass;
    pass.clear = CameraClearFlags::Skybox;
    pass.view = Mat4(1);
    pass.projection = glm::perspective(glm::radians(60.0f), 1.0f, 0.1f, 100.0f);
    pass.viewport = {0, 0, 16, 16};
    // Each pair once, a small instance in front of the eye; inactive objects count.
    std::vector<std::pair<const Mesh*, const Material*>> seen;
    std::vector<std::shared_ptr<Mesh>> held; // alive while the plan points at them
    const Mat4 model = glm::translate(Mat4(1), Vec3(0, 0, -3)) * glm::scale(Mat4(1), Vec3(0.5f));
    for (Component* c : world_.AllComponents()) {
        auto* r = dynamic_cast<MeshRenderer*>(c);
        if (!r || r->IsDestroyed()) continue;
        auto mesh = r->GetMesh();
        if (!mesh || mesh->indices.empty()) continue;
        Material* material = r->SharedMaterial().get();
        if (!material) continue;
        const std::pair<const Mesh*, const Material*> key{mesh.get(), material};
        if (std::find(seen.begin(), seen.end(), key) != seen.end()) continue;
        seen.push_back(key);
        held.push_back(mesh);
        DrawBatch b;
        b.mesh = mesh.get();
        b.material = material;
        b.models = {model};
        (material->Transparent() ? pass.transparent : pass.opaque).push_back(std::move(b));
    }
    plan.passes.push_back(std::move(pass));
    RenderStats warmStats;
    gl->WarmUp(plan, warmStats);
    return int(seen.size());
}

void RenderService::Render() {
    stats_ = {};
    detail::GlRenderer* gl = CurrentGl();
    if (!gl) return; // headless: state only
    Window* w = Window::Current();
    SetScreenFromWindow(world_, *w);
    FramePlan plan;
    BuildPlan(plan);
    gl->BeginFrame(plan.width, plan.height, std::clamp(renderScale, 0.5f, 1.0f));
    gl->Execute(plan, stats_);
    for (auto& [id, draw] : afterCameras_) {
        gl->BindScene();
        draw();
    }
    gl->BindScene();
}

bool RenderService::ReadPixels(std::vector<uint8_t>& rgba, int& width, int& height,
                               std::string* error) const {
    detail::GlRenderer* gl = CurrentGl();
    if (!gl || !gl->HasFrame()) {
        if (error) *error = gl ? "nothing has been drawn yet" : "no window is open";
        return false;
    }
    return gl->ReadPixels(rgba, width, height);
}

bool RenderService::SaveScreenshot(const std::string& path, std::string* error) const {
    std::vector<uint8_t> rgba;
    int w = 0, h = 0;
    if (!ReadPixels(rgba, w, h, error)) return false;
    for (size_t i = 3; i < rgba.size(); i += 4)
        rgba[i] = 255; // the picture as seen, not the framebuffer's alpha
    if (!stbi_write_png(path.c_str(), w, h, 4, rgba.data(), w * 4)) {
        if (error) *error = path + ": cannot write PNG";
        return false;
    }
    return true;
}

} // namespace nf
