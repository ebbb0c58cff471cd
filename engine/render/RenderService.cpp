/*
 * Keeps lists of the cameras, lights, renderers and particle systems in a world and turns them
 * into a picture. Render ages the surface marks and the flash, has BuildPlan write the frame down
 * as a FramePlan, and hands that to the GL renderer of the current window. BuildPlan makes no GL
 * calls itself: it culls, groups, sorts and computes matrices. The plan holds raw pointers to
 * meshes, materials and components, so it must be used before any of those are released. Without a
 * window, marks and flash still advance and nothing is drawn.
 */
#include "engine/render/RenderService.h"

#include "engine/render/GlRenderer.h"
#include "engine/render/Window.h"
#include "engine/scene/SceneObject.h"

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <unordered_map>

namespace nf {

namespace {
// Adding twice leaves one entry, so a component that registers again is not drawn or lit twice.
template <class T> void AddUnique(std::vector<T*>& v, T* p) {
    if (std::find(v.begin(), v.end(), p) == v.end()) v.push_back(p);
}
template <class T> void Erase(std::vector<T*>& v, T* p) {
    std::erase(v, p);
}

// Null when no window is open or the window has no renderer. Callers treat that as running
// headless.
detail::GlRenderer* CurrentGl() {
    Window* w = Window::Current();
    return w ? w->Renderer() : nullptr;
}

// Renderers share an opaque batch when mesh and material are the same objects, compared by
// address, and receive matches, since a DrawBatch carries a single receive flag for its models.
struct BatchKey {
    const void* mesh;
    const void* material;
    bool receive;
    bool operator==(const BatchKey&) const = default;
};
struct BatchKeyHash {
    size_t operator()(const BatchKey& k) const {
        return (std::hash<const void*>()(k.mesh) * 31 + std::hash<const void*>()(k.material)) * 2 + k.receive;
    }
};

// The smallest sphere on the view axis around the camera's view from its near plane to `far`.
void SliceSphere(const Mat4& projection, float near, float far, float& center, float& radius) {
    // The projection's diagonal holds the inverse of the half-width and half-height per unit of
    // depth, so tx and ty are those slopes. The floor avoids a division by zero.
    const float tx = 1.0f / std::max(std::abs(projection[0][0]), 1e-4f);
    const float ty = 1.0f / std::max(std::abs(projection[1][1]), 1e-4f);
    const float k = tx * tx + ty * ty; // squared half-diagonal per unit of depth
    // The first value is the point equally far from the near and far corners. In a wide view it
    // would lie past far, where the far rectangle alone sets the size, so it is capped. With tx =
    // ty = 1, near 1 and far 45, k is 2, the centre is min(69, 45) = 45 and the radius about 63.6.
    center = std::min((far + near) * (1 + k) * 0.5f, far);
    radius = std::sqrt(std::max((center - near) * (center - near) + near * near * k,
                                (far - center) * (far - center) + far * far * k));
}
} // namespace

// Builds an orthographic view-projection for a light shining along direction, covering a sphere.
// The result is false, with both outputs untouched, when the size, radius or direction is
// degenerate.
bool BuildShadowMatrix(Vec3 direction, Vec3 center, float radius, int size, Mat4& viewProj, Vec3& snapped) {
    if (size <= 0 || radius <= 0 || glm::length(direction) < 1e-6f) return false;
    const Vec3 f = Normalized(direction);
    // A light that is nearly vertical would be almost parallel to the y axis and give a cross
    // product close to zero, so x serves as the helper instead.
    const Vec3 helper = std::abs(f.y) > 0.99f ? Vec3(1, 0, 0) : Vec3(0, 1, 0);
    const Vec3 right = Normalized(glm::cross(helper, f)), up = glm::cross(f, right);
    // Whole texels across the light's view: the map's texels stay put on the ground.
    const float texel = 2 * radius / float(size);
    // With radius 32 and size 2048 a texel is 0.03125 units, and a centre at 10.01 snaps to 10.0.
    // The centre then moves in whole-texel jumps, which keeps shadow edges from crawling as the
    // camera moves. The depth along f needs no snapping.
    const float cr = std::floor(glm::dot(center, right) / texel) * texel;
    const float cu = std::floor(glm::dot(center, up) / texel) * texel;
    snapped = right * cr + up * cu + f * glm::dot(center, f);
    // Casters up to a tall building's height outside the sphere still throw into it.
    const float zn = -radius - 60, zf = radius;
    // The matrix is written column by column, as glm stores it. Across the light, center plus or
    // minus radius maps to -1..1; along it, zn maps to -1 and zf to 1, both measured from the
    // snapped centre.
    const float cf = glm::dot(snapped, f);
    Mat4 m(0.0f);
    for (int i = 0; i < 3; ++i) {
        m[i][0] = right[i] / radius;
        m[i][1] = up[i] / radius;
        m[i][2] = f[i] * 2 / (zf - zn);
    }
    m[3][0] = -cr / radius;
    m[3][1] = -cu / radius;
    m[3][2] = (-cf - zn) * 2 / (zf - zn) - 1;
    m[3][3] = 1;
    viewProj = m;
    return true;
}

// A particle system counts as one batch, however many particles it holds.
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

// The sort is stable, so live cameras of equal depth keep the order they were added in.
std::vector<Camera*> RenderService::CamerasByDepth() const {
    std::vector<Camera*> out;
    for (Camera* c : cameras_)
        if (c->IsLive()) out.push_back(c);
    std::stable_sort(out.begin(), out.end(), [](Camera* a, Camera* b) { return a->depth < b->depth; });
    return out;
}

// The returned id is the handle for RemoveAfterCameras. Hooks run in the order added. One that
// adds or removes hooks while it draws would change the container under Render's loop.
int RenderService::AddAfterCameras(std::function<void()> draw) {
    afterCameras_.emplace_back(nextHookId_, std::move(draw));
    return nextHookId_++;
}

void RenderService::RemoveAfterCameras(int id) {
    std::erase_if(afterCameras_, [&](auto& h) { return h.first == id; });
}

// Finds or makes the material for a set of inline values, so that equal renderers end up with the
// same pointer and can share a batch. Entries are matched on the values first asked for: a later
// edit to the returned material does not change its key, and the next request for those values
// gets the edited material.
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

// Works in stages that depend on each other: gather the drawable renderers once, fit the shadow
// map to one camera, then fill a pass per camera from the same items. Whatever the plan held
// before is dropped.
void RenderService::BuildPlan(FramePlan& plan) {
    stats_ = {};
    plan.passes.clear();
    const Screen& screen = world_.screen();
    plan.width = screen.PixelWidth();
    plan.height = screen.PixelHeight();
    // Cameras give their rectangles in GUI units; the frame is drawn in window pixels.
    const float kx = float(plan.width) / float(std::max(1, screen.width));
    // The lower bound of 1 keeps an empty screen from dividing by zero. With 1080 pixels over 540
    // GUI units, ky is 2.
    const float ky = float(plan.height) / float(std::max(1, screen.height));
    plan.settings = settings;
    plan.quality = quality;
    // Quality can switch the scene's fog off but not on.
    plan.settings.fog = settings.fog && quality.fog;
    plan.skyLast = skyLast;
    plan.flash = FlashNow();

    // Each renderer once per frame: matrix, bounds, mesh and material.
    struct Item {
        MeshRenderer* r;
        Mesh* mesh;
        Material* material;
        Mat4 model;
        Bounds bounds;
        int layer;
        bool cast, receive;
    };
    std::vector<Item> items;
    items.reserve(renderers_.size());
    // The local shared_ptr is gone after each turn, and the item keeps a bare pointer. The
    // renderer, its asset or the shared primitive is what keeps the mesh alive until the plan is
    // drawn.
    for (MeshRenderer* r : renderers_) {
        if (!r->IsLive()) continue;
        auto mesh = r->GetMesh();
        if (!mesh || mesh->indices.empty()) continue;
        Material* material = r->SharedMaterial().get();
        items.push_back({r, mesh.get(), material, r->object().LocalToWorld(), r->bounds(), r->object().layer,
                         r->castShadows && !material->Transparent(), r->receiveShadows});
    }

    // The first directional light that shines, and the first perspective camera's view of it.
    Light* sun = nullptr;
    for (Light* l : lights_)
        if (l->IsLive() && l->intensity > 0 && l->type == LightType::Directional) {
            sun = l;
            break;
        }
    const std::vector<Camera*> cameras = CamerasByDepth();
    // There is one shadow map per frame, so a single camera decides what it covers: the
    // perspective camera that comes first in depth order.
    Camera* shadowCam = nullptr;
    for (Camera* c : cameras)
        if (!c->orthographic) {
            shadowCam = c;
            break;
        }
    plan.shadow = {};
    if (sun && shadowCam && quality.shadowMapSize > 0 && quality.shadowDistance > 0) {
        ShadowPlan& sh = plan.shadow;
        // The covered slice runs from near to shadowDistance but not past the far plane. A
        // distance of 45 with a far plane at 30 gives 30. Using near + 1 in both limits keeps the
        // slice from collapsing and the clamp's lower limit from exceeding its upper one.
        const float near = std::max(shadowCam->nearClipPlane, 0.01f);
        const float far =
            std::clamp(quality.shadowDistance, near + 1, std::max(near + 1, shadowCam->farClipPlane));
        float along = 0;
        SliceSphere(shadowCam->ProjectionMatrix(), near, far, along, sh.radius);
        const SceneObject& co = shadowCam->object();
        sh.direction = sun->object().Forward();
        sh.size = std::clamp(quality.shadowMapSize, 64, 4096);
        sh.filter = std::clamp(quality.shadowFilter, 0, 2);
        sh.enabled = BuildShadowMatrix(sh.direction, co.Position() + co.Forward() * along, sh.radius, sh.size,
                                       sh.viewProj, sh.center);
        if (sh.enabled) {
            // Casters are tested against the light's box, not the camera's view, so something
            // behind the camera can still throw a shadow into it.
            Plane planes[6];
            FrustumPlanesFromMatrix(sh.viewProj, planes);
            std::unordered_map<const void*, size_t> slot;
            for (const Item& it : items) {
                if (!it.cast || !shadowCam->cullingMask.Contains(it.layer) ||
                    !TestPlanesAABB(planes, it.bounds))
                    continue;
                // Casters are grouped by mesh alone and carry no material, so renderers that
                // differ only in material share a batch here.
                auto [pos, fresh] = slot.try_emplace(it.mesh, sh.casters.size());
                if (fresh) sh.casters.push_back({it.mesh, nullptr, {}, 0});
                sh.casters[pos->second].models.push_back(it.model);
            }
        }
    }

    for (Camera* cam : cameras) {
        CameraPass pass;
        pass.camera = cam;
        // The camera's rectangle is scaled by kx and ky, from GUI units to window pixels.
        const PixelRect units = cam->GetPixelRect();
        pass.viewport = {units.x * kx, units.y * ky, units.width * kx, units.height * ky};
        pass.view = cam->ViewMatrix();
        pass.projection = cam->ProjectionMatrix();
        pass.position = cam->object().Position();
        pass.clear = cam->clearFlags;
        pass.background = cam->backgroundColor;
        Plane planes[6];
        FrustumPlanesFromMatrix(pass.projection * pass.view, planes);

        pass.shadowed = plan.shadow.enabled && !cam->orthographic;
        pass.bloom = quality.bloom && !cam->orthographic;
        // Maps a key to an index into pass.opaque, not to a pointer, because push_back may move
        // the batches. The indices hold only until the sort below, so batching has to be finished
        // first.
        std::unordered_map<BatchKey, size_t, BatchKeyHash> slot;
        for (const Item& it : items) {
            if (!cam->cullingMask.Contains(it.layer)) continue;
            if (!TestPlanesAABB(planes, it.bounds)) {
                // Drawn and culled are counted per camera: a renderer seen by two cameras adds
                // two.
                ++stats_.renderersCulled;
                continue;
            }
            ++stats_.renderersDrawn;
            // A transparent item gets a batch of its own. Blending depends on draw order, and
            // merged instances could not be sorted among the others by distance.
            if (it.material->Transparent()) {
                DrawBatch b{
                    it.mesh, it.material, {it.model}, Distance(pass.position, Vec3(it.model[3])), it.receive};
                pass.transparent.push_back(std::move(b));
                continue;
            }
            const float near = std::sqrt(it.bounds.SqrDistance(pass.position));
            auto [pos, fresh] = slot.try_emplace({it.mesh, it.material, it.receive}, pass.opaque.size());
            if (fresh) pass.opaque.push_back({it.mesh, it.material, {}, near, it.receive});
            DrawBatch& batch = pass.opaque[pos->second];
            batch.models.push_back(it.model);
            // A batch sorts by its nearest member: models at 12 and 5 units give 5.
            batch.sortDistance = std::min(batch.sortDistance, near);
        }
        // Drawing near things first lets the depth test reject hidden pixels before they are
        // shaded.
        if (opaqueFrontToBack)
            std::stable_sort(
                pass.opaque.begin(), pass.opaque.end(),
                [](const DrawBatch& a, const DrawBatch& b) { return a.sortDistance < b.sortDistance; });
        // Marks count as layer 0 and are left out of orthographic views. They join the transparent
        // list before it is sorted, so they blend in the right order with other see-through
        // surfaces.
        if (!cam->orthographic && cam->cullingMask.Contains(0)) {
            static const std::shared_ptr<Mesh> quad = Mesh::Primitive(PrimitiveType::Quad);
            for (size_t i = 0; i < marks_.size(); ++i) {
                const Mat4 model = marks_[i].Model();
                const float r = marks_[i].size * 0.5f;
                if (!TestPlanesAABB(planes, Bounds(marks_[i].position, Vec3(r, 0.05f, r)))) continue;
                pass.transparent.push_back({quad.get(),
                                            markMaterials_[i].get(),
                                            {model},
                                            Distance(pass.position, Vec3(model[3])),
                                            true});
            }
        }
        // Farthest first, so nearer surfaces blend over what lies behind them.
        std::stable_sort(
            pass.transparent.begin(), pass.transparent.end(),
            [](const DrawBatch& a, const DrawBatch& b) { return a.sortDistance > b.sortDistance; });
        for (ParticleSystem* ps : particles_)
            if (ps->IsLive() && !ps->Particles().empty() && cam->cullingMask.Contains(ps->object().layer))
                pass.particles.push_back(ps);

        // Directional lights first, then the nearest.
        std::vector<std::pair<float, Light*>> ranked;
        // Other lights rank by the distance to the edge of their range: a lamp 12 away with range
        // 10 scores 2 and beats one 5 away with range 1, which scores 4.
        for (Light* l : lights_) {
            if (!l->IsLive() || l->intensity <= 0) continue;
            // A lamp the camera stands inside ranks below zero too: directional lights go first
            // whatever the distances, so a spent budget never drops one.
            const float d = l->type == LightType::Directional
                                ? -std::numeric_limits<float>::infinity()
                                : Distance(pass.position, l->object().Position()) - std::max(0.0f, l->range);
            ranked.emplace_back(d, l);
        }
        std::stable_sort(ranked.begin(), ranked.end(), [](auto& a, auto& b) { return a.first < b.first; });
        // Every directional light, then the quality's budget of the nearest others. A map view
        // looks down on the whole area: a lamp or a muzzle flash would light a disc of it as a
        // blot, so it keeps the directional light alone, as it does without shadows or bloom.
        int others = 0;
        const int budget = cam->orthographic ? 0 : std::max(0, quality.pointLights);
        for (auto& [d, l] : ranked) {
            if (int(pass.lights.size()) >= kMaxLights) break;
            // With a budget of 8 the ninth such light ends the loop. Leaving is enough, because no
            // directional light can follow in the ranking.
            if (l->type != LightType::Directional && others++ >= budget) break;
            LightData ld;
            ld.type = l->type;
            ld.position = l->object().Position();
            ld.direction = l->object().Forward();
            ld.color = Vec3(l->color) * l->intensity;
            ld.intensity = l->intensity;
            ld.range = l->range;
            // The clamp keeps the half-angle below 90 degrees and its cosine positive. A 60 degree
            // spot gives cos(30) = 0.866.
            ld.cosHalfAngle = std::cos(Clamp(l->spotAngle, 0.0f, 179.0f) * 0.5f * kDeg2Rad);
            pass.lights.push_back(ld);
        }
        if (auto* blur = cam->object().GetComponent<BlurEffect>(); blur && blur->IsLive()) pass.blur = blur;
        plan.passes.push_back(std::move(pass));
    }
    stats_.cameras = int(plan.passes.size());
}

// Hands the GL renderer a tiny 16 x 16 plan holding the mesh and material pairs found in the
// world, so first-use work can happen ahead of play. It returns the number of pairs, or 0 without
// a renderer.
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
    // Particle looks, one per texture and blending; the systems keep their materials alive.
    std::vector<const Material*> looks;
    for (Component* c : world_.AllComponents()) {
        auto* ps = dynamic_cast<ParticleSystem*>(c);
        if (!ps || ps->IsDestroyed()) continue;
        const Material* m = ps->GetMaterial().get();
        const bool known = std::any_of(looks.begin(), looks.end(), [&](const Material* l) {
            return l->mainTexture == m->mainTexture && l->blend == m->blend;
        });
        if (!known) looks.push_back(m);
    }
    // Counted apart, so a warm-up leaves the stats of the last frame alone.
    RenderStats warmStats;
    gl->WarmUp(plan, looks, warmStats);
    return int(seen.size());
}

// A new flash replaces one still running. Zero or negative seconds end it at once.
void RenderService::Flash(Color color, float seconds) {
    flashColor_ = color;
    flashSeconds_ = flashLeft_ = std::max(0.0f, seconds);
}

Color RenderService::FlashNow() const {
    if (flashLeft_ <= 0 || flashSeconds_ <= 0) return {0, 0, 0, 0};
    // With 0.1 s left of 0.4, k is 0.25 and the alpha is scaled by 0.0625.
    const float k = flashLeft_ / flashSeconds_;
    Color c = flashColor_;
    c.a = Clamp01(c.a) * k * k; // quick at first, then a soft tail
    return c;
}

// Render multiplies the mark's alpha by this and removes the mark once it is no longer above zero.
float SurfaceMark::Strength() const {
    return FadeOut(age, delay, duration);
}

// Grows from a quarter of the size to all of it: halfway through grow it is 0.25 + 0.75 * 0.75 =
// 0.8125. A grow of zero or less shows the full size at once.
float SurfaceMark::Spread() const {
    if (!(grow > 0)) return 1;
    const float t = Clamp01(age / grow);
    return 0.25f + 0.75f * (1 - (1 - t) * (1 - t)); // quick at first, slowing as it runs out
}

Mat4 SurfaceMark::Model() const {
    // A normal too short to normalize falls back to up.
    const Vec3 n = glm::length(normal) > 1e-6f ? glm::normalize(normal) : axis::up;
    // The quad faces -z; a quarter turn about x lays it face up, then it turns onto the normal.
    const Quat q = FromToRotation(axis::up, n) * glm::angleAxis(spin * kDeg2Rad, axis::up) *
                   glm::angleAxis(90 * kDeg2Rad, Vec3(1, 0, 0));
    // The spin is applied while the quad lies flat, so it turns about the surface normal. Moving
    // by lift along that normal holds the mark off the surface, where equal depths would flicker.
    const float s = size * Spread();
    return glm::translate(Mat4(1), position + n * lift) * glm::mat4_cast(q) *
           glm::scale(Mat4(1), Vec3(s, s, s));
}

// At the limit the oldest mark makes way. marks_ and markMaterials_ are parallel, index for index,
// so whatever is added to or removed from one must be done to the other.
void RenderService::AddMark(SurfaceMark mark) {
    if (int(marks_.size()) >= kMaxMarks) {
        marks_.erase(marks_.begin());
        markMaterials_.erase(markMaterials_.begin());
    }
    // One material per mark, because each fades by its own age. Its color and texture are read
    // before the mark is moved into the list below.
    auto m = std::make_shared<Material>();
    m->name = "mark";
    m->shader = ShaderKind::Lit;
    m->blend = BlendMode::Transparent;
    m->color = mark.color;
    m->mainTexture = mark.texture;
    marks_.push_back(std::move(mark));
    markMaterials_.push_back(std::move(m));
}

void RenderService::OnClear() {
    marks_.clear();
    markMaterials_.clear();
}

// Time-driven state comes before the check for a renderer, so marks expire at the same age with or
// without a window.
void RenderService::Render() {
    stats_ = {};
    // Game time, as a bullet mark's fade: a paused game keeps its blood.
    for (size_t i = 0; i < marks_.size();) {
        SurfaceMark& mk = marks_[i];
        mk.age += world_.time().deltaTime;
        // Erasing shifts the next mark into slot i, so the index stays where it is.
        if (mk.Strength() <= 0) {
            marks_.erase(marks_.begin() + long(i));
            markMaterials_.erase(markMaterials_.begin() + long(i));
            continue;
        }
        // Computed from the mark's own color, which is left unchanged. Scaling the material's
        // current alpha instead would compound the fade from frame to frame.
        markMaterials_[i]->color.a = mk.color.a * mk.Strength();
        ++i;
    }
    // Real time: a flash taken at the moment of death still fades while the game stands still.
    flashLeft_ = std::max(0.0f, flashLeft_ - world_.time().unscaledDeltaTime);
    detail::GlRenderer* gl = CurrentGl();
    if (!gl) return; // headless: state only
    Window* w = Window::Current();
    // Comes before BuildPlan, which takes the frame's size from the world's screen.
    SetScreenFromWindow(world_, *w);
    FramePlan plan;
    BuildPlan(plan);
    gl->BeginFrame(plan.width, plan.height, std::clamp(renderScale, 0.5f, 1.0f));
    gl->Execute(plan, stats_);
    for (auto& [id, draw] : afterCameras_) {
        // Bound again before each hook, since the one before may have left another target bound,
        // and once more after the loop for whatever draws next.
        gl->BindScene();
        draw();
    }
    gl->BindScene();
}

// Fails before the first frame as well as without a window. The error pointer may be null.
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
    // The last argument is the row stride in bytes, at four bytes per pixel.
    if (!stbi_write_png(path.c_str(), w, h, 4, rgba.data(), w * 4)) {
        if (error) *error = path + ": cannot write PNG";
        return false;
    }
    return true;
}

} // namespace nf
