#pragma once
// Engine-private: the OpenGL side of the renderer, owned by the open Window. Draws a
// FramePlan into an offscreen scene framebuffer that Present() copies to the window (so
// hidden windows under a virtual display still produce readable pictures).

#include "engine/render/GlApi.h"
#include "engine/render/RenderService.h"

#include <cstdint>
#include <string>
#include <vector>

namespace nf::detail {

class GlRenderer {
public:
    bool Init(std::string& error);
    void Shutdown();

    // Sizes and binds the scene framebuffer and clears it. Below a scale of 1 the cameras draw
    // into a smaller target that Execute filters up into the scene framebuffer, so whatever is
    // drawn after them (the GUI) keeps the full resolution.
    void BeginFrame(int width, int height, float renderScale = 1);
    void Execute(const FramePlan& plan, RenderStats& stats);
    void BindScene(); // the scene framebuffer with a full viewport
    void Present(int windowWidth, int windowHeight);
    bool ReadPixels(std::vector<uint8_t>& rgba, int& width, int& height) const;
    bool HasFrame() const { return frameWidth_ > 0; }
    // Compiles ahead what a first frame would: draws the plan (one batch per mesh and material
    // the coming scene holds) into a small target of its own, one particle of each particle
    // look (texture and blending), and every program the renderer has in the states the frame
    // uses, then waits for the driver. The frame on screen stays.
    void WarmUp(const FramePlan& plan, const std::vector<const Material*>& particleLooks, RenderStats& stats);

private:
    struct Program {
        GLuint id = 0;
        GLint Loc(const char* name) const { return glGetUniformLocation(id, name); }
    };
    bool Build(Program& p, const char* vs, const char* fs, std::string& error);
    void Upload(Texture& t);
    void Upload(Mesh& m);
    GLuint TextureId(const std::shared_ptr<Texture>& t, Texture& fallback);
    void DrawSky(const CameraPass& pass, const FramePlan& plan, bool behindGeometry, RenderStats& stats);
    void SetFrameUniforms(const Program& p, const CameraPass& pass, const FramePlan& plan, Vec3 fogColor);
    void UploadInstances(const std::vector<DrawBatch>& batches);
    void BindInstances(const DrawBatch& b, size_t first);
    void DrawShadowMap(const ShadowPlan& shadow, RenderStats& stats);
    void DrawBatches(const CameraPass& pass, const std::vector<DrawBatch>& batches, const FramePlan& plan,
                     RenderStats& stats);
    // The particle program with its frame uniforms and blend state; right/up face the quads.
    void BeginParticles(const CameraPass& pass, const FramePlan& plan, Vec3 right, Vec3 up);
    void DrawParticles(const CameraPass& pass, const FramePlan& plan, RenderStats& stats);
    void Blur(const CameraPass& pass, RenderStats& stats);
    void Bloom(const PixelRect& rect, RenderStats& stats);
    void EnsureTargets(int width, int height, int drawWidth, int drawHeight);
    void BindDraw(); // where the cameras draw: the scene framebuffer, or the smaller one

    std::vector<Program*> programs_; // every program Build made, for WarmUp
    GLuint warmFbo_ = 0;             // while WarmUp draws, where the cameras draw
    // Every program the renderer draws with; a warm-up that draws each once covers them all.
    Program lit_, sky_, particle_, blur_, shadow_, bloom_;
    GLuint emptyVao_ = 0, instanceVbo_ = 0, quadVao_ = 0, quadVbo_ = 0, particleVbo_ = 0;
    GLuint sceneFbo_ = 0, sceneColor_ = 0, sceneDepth_ = 0;
    GLuint blurFbo_[2] = {0, 0}, blurTex_[2] = {0, 0};
    GLuint lowFbo_ = 0, lowColor_ = 0, lowDepth_ = 0;
    GLuint shadowFbo_ = 0, shadowTex_ = 0; // depth with comparison; 1 x 1 and lit while shadows are off
    int shadowSize_ = 0;
    GLuint bloomFbo_[2] = {0, 0}, bloomTex_[2] = {0, 0}; // a quarter of the cameras' target
    int bloomWidth_ = 0, bloomHeight_ = 0;
    int frameWidth_ = 0, frameHeight_ = 0;
    int drawWidth_ = 0, drawHeight_ = 0; // the cameras' target; the frame's size at scale 1
    float scale_ = 1;
    std::shared_ptr<Texture> white_, dot_;
    std::vector<float> scratch_;
    uint64_t generation_ = 0;
};

} // namespace nf::detail
