#pragma once
// The per-world renderer. At step 8 of the frame it draws every enabled camera by depth
// into the window's scene framebuffer; the GUI pass (step 9) then draws on top into the
// same framebuffer, and Window::Swap() presents it. With no open window the service only
// keeps state: cameras, lights and renderers register, plans are built, nothing is drawn.

#include "engine/render/BlurEffect.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderQuality.h"
#include "engine/render/RenderSettings.h"
#include "engine/scene/World.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace nf {

class Window;

struct RenderStats {
    int drawCalls = 0;       // GL draw calls in the last frame
    int shadowDrawCalls = 0; // of those, into the shadow map
    int effectDrawCalls = 0; // of those, full-screen effects (blur, bloom)
    int cameras = 0;
    int renderersDrawn = 0; // after culling, summed over cameras
    int renderersCulled = 0;
    int particles = 0;
};

// What one frame draws, built without GL (tests and the benchmark read it).
struct DrawBatch {
    Mesh* mesh = nullptr;
    Material* material = nullptr;
    std::vector<Mat4> models; // one instance each
    float sortDistance = 0;   // opaque: nearest instance, front to back; transparent: back to front
    bool receiveShadows = true;
};

struct LightData {
    LightType type;
    Vec3 position, direction; // engine space; direction is where the light shines
    Vec3 color;               // colour x intensity
    float range, cosHalfAngle;
    float intensity = 1; // > 0; colour = color / intensity
};

struct CameraPass {
    Camera* camera = nullptr;
    PixelRect viewport;
    Mat4 view, projection;
    Vec3 position;
    CameraClearFlags clear;
    Color background;
    std::vector<DrawBatch> opaque, transparent;
    std::vector<ParticleSystem*> particles;
    std::vector<LightData> lights;
    const BlurEffect* blur = nullptr;
    bool shadowed = false; // reads the frame's shadow map (perspective cameras while it is on)
    bool bloom = false;    // bright pixels glow after the transparent geometry
};

// The main directional light's shadow map for one frame: a square around the part of the first
// perspective camera's view within the quality's shadow distance, whole texels apart from frame
// to frame so edges do not crawl while the camera moves.
struct ShadowPlan {
    bool enabled = false;
    int size = 0;     // texels a side
    int filter = 0;   // see RenderQuality::shadowFilter
    Mat4 viewProj{1}; // engine space -> the map's clip space (x, y, z in -1..1)
    Vec3 center{0};   // of the covered sphere, and its radius
    float radius = 0;
    Vec3 direction{0, -1, 0};       // where the light shines
    std::vector<DrawBatch> casters; // depth only: no material
};

// The map's matrix for a light shining along `direction` over a sphere; the sphere's centre
// moves to whole texels of the map (returned in `snapped`). False for a zero direction or size.
bool BuildShadowMatrix(Vec3 direction, Vec3 center, float radius, int size, Mat4& viewProj, Vec3& snapped);

// A mark laid flat on a surface that is no part of the game's state (blood on the ground). The
// renderer keeps, ages and draws it; as it is no scene object it leaves the world's objects, their
// ids and its random stream as they were, so a replay's state does not see it.
struct SurfaceMark {
    Vec3 position{0}; // on the surface
    Vec3 normal{0, 1, 0};
    float size = 0.5f;  // units across
    float spin = 0;     // degrees about the normal
    float lift = 0.01f; // units off the surface, against depth fighting
    Color color{1, 1, 1, 1};
    std::shared_ptr<Texture> texture;
    float grow = 0;     // s to spread from a quarter of its size to all of it; 0 lays it at once
    float delay = 20;   // s at full strength, then
    float duration = 8; // s to fade to nothing, as FadeAway fades a bullet mark
    float age = 0;      // s of game time since it was laid

    float Strength() const; // 1 until the fade begins, 0 once it is over
    float Spread() const;   // share of its size it covers now
    Mat4 Model() const;     // the unit quad onto the surface
};

struct FramePlan {
    int width = 0, height = 0;
    // The sky goes after the opaque geometry, only where nothing was drawn. Off: the sky first
    // under everything, as a reference for the benchmark.
    bool skyLast = true;
    RenderSettings settings; // the scene's, with what the quality turns off already off
    RenderQuality quality;
    ShadowPlan shadow;
    Color flash{0, 0, 0, 0}; // over the cameras' picture, under the GUI; alpha 0: none
    std::vector<CameraPass> passes;
    int BatchCount() const;
};

class RenderService : public WorldService {
public:
    explicit RenderService(World& world);
    ~RenderService() override;

    RenderSettings settings;
    RenderQuality quality;
    bool skyLast = true; // see FramePlan
    // Share of the frame's width and height the cameras draw at (0.5..1), filtered up after
    // them; the GUI always draws at full resolution.
    float renderScale = 1;
    bool opaqueFrontToBack = true;       // nearest opaque batches first, so hidden pixels are not shaded
    static constexpr int kMaxLights = 8; // per camera: directional first, then nearest

    void Render() override;
    void OnClear() override; // a new scene starts with clean ground
    // With a display: compiles and uploads ahead what drawing the world's renderers needs,
    // those of inactive objects and of a scene still loading hidden included (each mesh and
    // material once, each particle texture, then every program; see GlRenderer::WarmUp). The
    // "shaders and materials" load stage calls it. Returns the number of mesh and material
    // pairs warmed.
    int WarmUp();

    // True while a window with a GL context is open (see Window::Open).
    bool HasDisplay() const;
    const RenderStats& Stats() const { return stats_; }
    void BuildPlan(FramePlan& plan);

    // The last frame as drawn (cameras, effects and anything the GUI pass drew), rows from
    // the top. Call after World::Frame; false with a reason when nothing was drawn.
    bool ReadPixels(std::vector<uint8_t>& rgba, int& width, int& height, std::string* error = nullptr) const;
    bool SaveScreenshot(const std::string& path, std::string* error = nullptr) const;

    // A tint over the whole picture that fades out over `seconds` of real time (a hit taken);
    // color's alpha is its strength at the start. A new flash replaces one still showing.
    void Flash(Color color, float seconds);
    Color FlashNow() const; // the tint this frame draws

    // Drawn after every camera and effect, before the GUI pass, with the scene framebuffer
    // bound and a full-screen viewport. Returns an id for RemoveAfterCameras.
    int AddAfterCameras(std::function<void()> draw);
    void RemoveAfterCameras(int id);

    // Lays a mark; past kMaxMarks the oldest goes. Marks age with game time, draw in perspective
    // cameras that see the default layer, and go once faded.
    void AddMark(SurfaceMark mark);
    const std::vector<SurfaceMark>& Marks() const { return marks_; }
    static constexpr int kMaxMarks = 48;

    // Registration by the components (OnEnable / OnDisable).
    void Add(Camera* c);
    void Remove(Camera* c);
    void Add(Light* l);
    void Remove(Light* l);
    void Add(MeshRenderer* r);
    void Remove(MeshRenderer* r);
    void Add(ParticleSystem* p);
    void Remove(ParticleSystem* p);

    std::vector<Camera*> CamerasByDepth() const;
    const std::vector<MeshRenderer*>& Renderers() const { return renderers_; }
    const std::vector<Light*>& Lights() const { return lights_; }

    // Shared by every renderer with the same inline material fields.
    std::shared_ptr<Material> InlineMaterial(Color color, Color emission, Vec2 tiling,
                                             const std::shared_ptr<Texture>& texture, ShaderKind shader,
                                             BlendMode blend);

private:
    World& world_;
    RenderStats stats_;
    std::vector<Camera*> cameras_;
    std::vector<Light*> lights_;
    std::vector<MeshRenderer*> renderers_;
    std::vector<ParticleSystem*> particles_;
    std::vector<SurfaceMark> marks_;
    std::vector<std::shared_ptr<Material>> markMaterials_; // one each, for its own alpha
    std::vector<std::pair<int, std::function<void()>>> afterCameras_;
    int nextHookId_ = 1;
    Color flashColor_{0, 0, 0, 0};
    float flashSeconds_ = 0, flashLeft_ = 0;
    struct InlineEntry {
        Color color, emission;
        Vec2 tiling;
        const Texture* texture;
        ShaderKind shader;
        BlendMode blend;
        std::shared_ptr<Material> material;
    };
    std::vector<InlineEntry> inlineMaterials_;
};

} // namespace nf
