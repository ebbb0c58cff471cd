/*
 * Draws a prepared FramePlan with OpenGL into an offscreen scene target and copies that to the
 * window. Init builds the programs and fixed buffers for a context; a frame is then BeginFrame,
 * Execute and Present, in that order. Execute fills the shadow map, then draws the camera passes
 * in list order, into a smaller target when the render scale is below 1, which it filters up at
 * the end. Meshes and textures are uploaded when a draw first needs them and again when their
 * version changes. The methods share GL state, so the order of binds and resets matters.
 */
#include "engine/render/GlRenderer.h"

#include "engine/render/GlShaders.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace nf::detail {

namespace {

// The first successful Init makes it 1, so a stored version with nothing in its upper bits matches
// no context.
uint64_t gGeneration = 0; // bumps with every context, so names from a closed one are dropped

// Given to SetGpuReleaser by Init. Kind 0 is a list of textures; any other kind is a mesh's three
// names in the order Upload(Mesh&) makes them: the vertex array, then the vertex and the index
// buffer.
void ReleaseNames(int kind, const uint32_t* ids, int count) {
    if (kind == 0) {
        glDeleteTextures(count, ids);
    } else if (count >= 3) {
        glDeleteVertexArrays(1, &ids[0]);
        glDeleteBuffers(2, &ids[1]);
    }
}

// Asks the running context, not the build, which shading language it takes. The ES text also sets
// default precisions, because ES fragment shaders have none for floats and would not compile
// without one.
std::string Prefix() {
    const char* v = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    if (v && std::strncmp(v, "OpenGL ES", 9) == 0)
        return "#version 300 es\nprecision highp float;\nprecision highp int;\n";
    return "#version 330 core\n";
}

// Returns 0 on failure, with the compiler's log in `error` (cut to fit 2048 bytes) and the shader
// object already deleted, so the caller has nothing to clean up for it.
GLuint Compile(GLenum kind, const std::string& src, std::string& error) {
    GLuint s = glCreateShader(kind);
    const char* p = src.c_str();
    glShaderSource(s, 1, &p, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetShaderInfoLog(s, sizeof log, nullptr, log);
        error = std::string("shader does not compile: ") + log;
        glDeleteShader(s);
        return 0;
    }
    return s;
}

// A unit square about the origin, listed around its edge so that a triangle fan of the four fills
// it. Only x and y are read: Init steps over the other two floats with its stride.
const Vec4 kCorners[4] = {{-0.5f, -0.5f, 0, 0}, {0.5f, -0.5f, 0, 0}, {0.5f, 0.5f, 0, 0}, {-0.5f, 0.5f, 0, 0}};

// The smallest rectangle around both, including any gap between them: (0, 0, 100, 100) and (200,
// 0, 50, 50) give (0, 0, 250, 100).
PixelRect Union(const PixelRect& a, const PixelRect& b) {
    const float x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
    const float x1 = std::max(a.x + a.width, b.x + b.width), y1 = std::max(a.y + a.height, b.y + b.height);
    return {x0, y0, x1 - x0, y1 - y0};
}

// The shaders' ToLinear and ToDisplay on the CPU, for uniform colours.
Vec3 Linear(Vec3 c, bool on) {
    // Squaring stands for the display curve, so 0.5 becomes 0.25. With `on` false the colour
    // passes through, which lets callers convert without a test of their own.
    return on ? c * c : c;
}
// Exposure, a filmic curve that rolls off bright values, then the square root that undoes Linear's
// square. A linear 0.25 is scaled to 0.3125, the curve gives about 0.453 and the root about 0.67.
Vec3 Display(Vec3 c, bool on) {
    if (!on) return c;
    c = glm::max(c * 1.25f, Vec3(0));
    c = (c * (2.51f * c + 0.03f)) / (c * (2.43f * c + 0.59f) + 0.14f);
    return glm::sqrt(glm::clamp(c, Vec3(0), Vec3(1)));
}

// Ambient from above and below: the scene's ambient tinted towards the sky's top and its ground,
// brighter above, darker below, the same on a wall.
void Hemisphere(const RenderSettings& s, bool on, Vec3& sky, Vec3& ground) {
    // With `on` false both results are the plain ambient colour, so the lit program needs no
    // separate path for flat ambient.
    const Vec3 a(s.ambientLight);
    sky = ground = a;
    if (!on) return;
    // Keeps the hue and drops the brightness: the colour is divided by its luminance, limited to
    // 0.5 to 1.5 and mixed half and half with white. The default sky top (0.22, 0.40, 0.72) has
    // luminance 0.381 and gives a tint of about (0.79, 1.02, 1.25). The floor of 0.05 avoids a
    // division by zero for a black sky.
    auto tint = [](Vec3 c) {
        const float l = std::max(0.05f, 0.3f * c.x + 0.59f * c.y + 0.11f * c.z);
        return glm::mix(Vec3(1), glm::clamp(c / l, Vec3(0.5f), Vec3(1.5f)), 0.5f);
    };
    sky = a * tint(Vec3(s.skyTop)) * 1.35f;
    ground = a * tint(Vec3(s.skyGround)) * 0.65f;
}

// The moon where the main light comes from, but never higher than this above the horizon, so
// a level view shows it.
Vec3 MoonDirection(Vec3 lightDir) {
    // The light's direction points away from its source, so the negated one points at the moon.
    Vec3 d = -Normalized(lightDir);
    const float flat = std::sqrt(d.x * d.x + d.z * d.z);
    const float maxUp = 0.36f; // sine of about 21 degrees
    // Lowers the direction without turning it sideways: the horizontal part is stretched so the
    // length stays 1. (0, 0.8, -0.6) has flat 0.6 and k = 0.933 / 0.6, giving (0, 0.36, -0.933). A
    // light from straight overhead has no heading to keep, and is left as it is.
    if (flat > 1e-3f && d.y > maxUp) {
        const float k = std::sqrt(1 - maxUp * maxUp) / flat;
        d = Vec3(d.x * k, maxUp, d.z * k);
    }
    return d;
}

} // namespace

// Compiles both stages, links them and records the program in `programs_`, which WarmUp walks. The
// prefix must come first in both sources, since GLSL wants the version line before anything else;
// the common fragment code follows it.
bool GlRenderer::Build(Program& p, const char* vs, const char* fs, std::string& error) {
    const std::string pre = Prefix();
    GLuint v = Compile(GL_VERTEX_SHADER, pre + vs, error);
    if (!v) return false;
    GLuint f = Compile(GL_FRAGMENT_SHADER, pre + shaders::kFragmentCommon + fs, error);
    if (!f) {
        glDeleteShader(v);
        return false;
    }
    p.id = glCreateProgram();
    glAttachShader(p.id, v);
    glAttachShader(p.id, f);
    glLinkProgram(p.id);
    // The linked program keeps its own executable. A shader deleted while attached is only marked,
    // and goes when the program does.
    glDeleteShader(v);
    glDeleteShader(f);
    GLint ok = 0;
    glGetProgramiv(p.id, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetProgramInfoLog(p.id, sizeof log, nullptr, log);
        error = std::string("shader does not link: ") + log;
        return false;
    }
    // The list holds addresses of the renderer's own members, so building the same program again
    // must not add it twice.
    if (std::find(programs_.begin(), programs_.end(), &p) == programs_.end()) programs_.push_back(&p);
    return true;
}

// Needs a current context. It stops at the first program that fails, before any buffer is made or
// the generation moves on, and leaves the reason in `error`.
bool GlRenderer::Init(std::string& error) {
    if (!GlContextUsable()) {
        error = "OpenGL 3.3 is not available";
        return false;
    }
    if (!Build(lit_, shaders::kMeshVs, shaders::kMeshFs, error) ||
        !Build(sky_, shaders::kFullscreenVs, shaders::kSkyFs, error) ||
        !Build(particle_, shaders::kParticleVs, shaders::kParticleFs, error) ||
        !Build(blur_, shaders::kFullscreenVs, shaders::kBlurFs, error) ||
        !Build(shadow_, shaders::kShadowVs, shaders::kShadowFs, error) ||
        !Build(bloom_, shaders::kFullscreenVs, shaders::kBloomFs, error))
        return false;
    // A new generation makes Upload treat the names held by meshes and textures from an earlier
    // context as gone.
    generation_ = ++gGeneration;
    SetGpuReleaser(&ReleaseNames);
    glGenVertexArrays(1, &emptyVao_);
    glGenBuffers(1, &instanceVbo_);
    glGenBuffers(1, &particleVbo_);
    glGenVertexArrays(1, &quadVao_);
    glGenBuffers(1, &quadVbo_);
    glBindVertexArray(quadVao_);
    glBindBuffer(GL_ARRAY_BUFFER, quadVbo_);
    glBufferData(GL_ARRAY_BUFFER, sizeof kCorners, kCorners, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(Vec4), nullptr);
    // glVertexAttribPointer records the buffer bound at the time of the call. Attribute 0
    // therefore stays on the corners, while 1 and 2 read the particle buffer, which later draws
    // only refill.
    glBindBuffer(GL_ARRAY_BUFFER, particleVbo_);
    // Two groups of four floats per particle: position with size at offset 0, colour at offset 16,
    // 32 bytes apart. The divisor of 1 moves on once per particle and not once per corner.
    for (GLuint a : {1u, 2u}) {
        glEnableVertexAttribArray(a);
        glVertexAttribPointer(a, 4, GL_FLOAT, GL_FALSE, 8 * sizeof(float),
                              reinterpret_cast<void*>(uintptr_t((a - 1) * 4 * sizeof(float))));
        glVertexAttribDivisor(a, 1);
    }
    glBindVertexArray(0);

    // Stands in for a missing main or emission texture. Multiplying by white changes nothing.
    white_ = Texture::Solid(Color(1));
    dot_ = std::make_shared<Texture>(32, 32, std::vector<uint8_t>{});
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            // Distance of the pixel's centre from the middle, 1 at the edge of the circle. Alpha
            // is (1 - d) squared: pixel (16, 16) has d of about 0.044 and alpha of about 0.91, and
            // the corners, where d is over 1, are clamped to 0.
            float d = glm::length(Vec2(x + 0.5f, y + 0.5f) / 16.0f - Vec2(1));
            dot_->SetPixel(x, y, Color(1, 1, 1, Clamp01(1 - d) * Clamp01(1 - d)));
        }
    dot_->repeat = false;

    // The shadow map: a depth texture read with comparison and filtered (2 x 2 taps in one read).
    glGenTextures(1, &shadowTex_);
    glBindTexture(GL_TEXTURE_2D, shadowTex_);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // With comparison on, a read returns how far the reference depth passes the test and not the
    // stored depth, so linear filtering blends test results and softens the edge.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glGenFramebuffers(1, &shadowFbo_);
    // No real size is 0, so the first DrawShadowMap allocates the storage.
    shadowSize_ = 0;
    glFrontFace(GL_CW); // engine winding seen through the z flip
    return true;
}

// Must run while the context that Init used is still current, as the glDelete calls act on that
// one.
void GlRenderer::Shutdown() {
    SetGpuReleaser(nullptr);
    for (Program* p : {&lit_, &sky_, &particle_, &blur_, &shadow_, &bloom_})
        if (p->id) glDeleteProgram(p->id), p->id = 0;
    glDeleteVertexArrays(1, &emptyVao_);
    glDeleteVertexArrays(1, &quadVao_);
    GLuint buffers[] = {instanceVbo_, particleVbo_, quadVbo_};
    glDeleteBuffers(3, buffers);
    if (sceneFbo_) glDeleteFramebuffers(1, &sceneFbo_);
    if (sceneColor_) glDeleteTextures(1, &sceneColor_);
    if (sceneDepth_) glDeleteRenderbuffers(1, &sceneDepth_);
    // These need no test: glDelete calls skip names that are 0.
    glDeleteFramebuffers(2, blurFbo_);
    glDeleteTextures(2, blurTex_);
    if (lowFbo_) glDeleteFramebuffers(1, &lowFbo_);
    if (lowColor_) glDeleteTextures(1, &lowColor_);
    if (lowDepth_) glDeleteRenderbuffers(1, &lowDepth_);
    // With the name at 0, EnsureTargets makes new objects the next time a frame is drawn at a
    // lower scale.
    lowFbo_ = lowColor_ = lowDepth_ = 0;
    if (shadowFbo_) glDeleteFramebuffers(1, &shadowFbo_);
    if (shadowTex_) glDeleteTextures(1, &shadowTex_);
    shadowFbo_ = shadowTex_ = 0;
    shadowSize_ = 0;
    if (bloomFbo_[0]) glDeleteFramebuffers(2, bloomFbo_);
    if (bloomTex_[0]) glDeleteTextures(2, bloomTex_);
    bloomFbo_[0] = bloomFbo_[1] = bloomTex_[0] = bloomTex_[1] = 0;
    bloomWidth_ = bloomHeight_ = 0;
    drawWidth_ = drawHeight_ = 0;
    white_.reset();
    dot_.reset();
    frameWidth_ = frameHeight_ = 0;
}

// w and h are the frame's size, dw and dh the size the cameras draw at, held between 1 and the
// frame's. Nothing is reallocated while all four stay the same, so BeginFrame can call this every
// frame.
void GlRenderer::EnsureTargets(int w, int h, int dw, int dh) {
    w = std::max(1, w);
    h = std::max(1, h);
    dw = std::clamp(dw, 1, w);
    dh = std::clamp(dh, 1, h);
    if (w == frameWidth_ && h == frameHeight_ && dw == drawWidth_ && dh == drawHeight_ && sceneFbo_) return;
    // The names are made once and kept; a resize only gives them new storage.
    if (!sceneFbo_) {
        glGenFramebuffers(1, &sceneFbo_);
        glGenTextures(1, &sceneColor_);
        glGenRenderbuffers(1, &sceneDepth_);
        glGenFramebuffers(2, blurFbo_);
        glGenTextures(2, blurTex_);
        glGenFramebuffers(2, bloomFbo_);
        glGenTextures(2, bloomTex_);
    }
    // No mipmaps are made, so the minifying filter must be one that needs none, or the texture
    // would be incomplete. Clamping keeps filtered reads at one edge from picking up the opposite
    // edge.
    auto colorTex = [&](GLuint t, int tw, int th) {
        glBindTexture(GL_TEXTURE_2D, t);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, tw, th, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    };
    // A change of render scale alone leaves the full-size target as it is.
    if (w != frameWidth_ || h != frameHeight_) {
        colorTex(sceneColor_, w, h);
        glBindRenderbuffer(GL_RENDERBUFFER, sceneDepth_);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, w, h);
        glBindFramebuffer(GL_FRAMEBUFFER, sceneFbo_);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, sceneColor_, 0);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, sceneDepth_);
    }
    // The smaller target is made only when a frame needs it. Back at full scale it stays
    // allocated, and BindDraw stops choosing it.
    if (dw < w || dh < h) {
        if (!lowFbo_) {
            glGenFramebuffers(1, &lowFbo_);
            glGenTextures(1, &lowColor_);
            glGenRenderbuffers(1, &lowDepth_);
        }
        colorTex(lowColor_, dw, dh);
        glBindRenderbuffer(GL_RENDERBUFFER, lowDepth_);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, dw, dh);
        glBindFramebuffer(GL_FRAMEBUFFER, lowFbo_);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, lowColor_, 0);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, lowDepth_);
    }
    // The blur works where the cameras draw, at their size.
    for (int i = 0; i < 2; ++i) {
        colorTex(blurTex_[i], dw, dh);
        glBindFramebuffer(GL_FRAMEBUFFER, blurFbo_[i]);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, blurTex_[i], 0);
    }
    // A quarter of the drawing size each way: a 1280 x 720 frame at scale 0.5 draws at 640 x 360
    // and blooms at 160 x 90. The minimum of 1 keeps tiny windows from asking for an empty
    // texture.
    bloomWidth_ = std::max(1, dw / 4);
    bloomHeight_ = std::max(1, dh / 4);
    for (int i = 0; i < 2; ++i) {
        colorTex(bloomTex_[i], bloomWidth_, bloomHeight_);
        glBindFramebuffer(GL_FRAMEBUFFER, bloomFbo_[i]);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, bloomTex_[i], 0);
    }
    // Stored only now, because the tests above compare against the old sizes.
    frameWidth_ = w;
    frameHeight_ = h;
    drawWidth_ = dw;
    drawHeight_ = dh;
}

// The full-size target, also for what is drawn after Execute. Does nothing until the first
// BeginFrame has made the target.
void GlRenderer::BindScene() {
    if (!sceneFbo_) return;
    glBindFramebuffer(GL_FRAMEBUFFER, sceneFbo_);
    glViewport(0, 0, frameWidth_, frameHeight_);
}

// Chooses where the cameras draw: WarmUp's small target while that runs, else the reduced one at a
// lower scale, else the scene itself. Effects that bind their own targets call this to get back.
void GlRenderer::BindDraw() {
    if (warmFbo_) {
        glBindFramebuffer(GL_FRAMEBUFFER, warmFbo_);
        glViewport(0, 0, drawWidth_, drawHeight_);
        return;
    }
    if (!sceneFbo_) return;
    const bool low = drawWidth_ < frameWidth_ || drawHeight_ < frameHeight_;
    glBindFramebuffer(GL_FRAMEBUFFER, low ? lowFbo_ : sceneFbo_);
    glViewport(0, 0, drawWidth_, drawHeight_);
}

// Sizes the targets, clears the one the cameras draw into and leaves the full-size one bound.
void GlRenderer::BeginFrame(int width, int height, float renderScale) {
    scale_ = std::clamp(renderScale, 0.25f, 1.0f);
    // At full scale the size is taken as it is, so no rounding can make it differ from the
    // frame's. A width of 1919 at scale 0.5 is 959.5 and rounds to 960.
    const int dw = scale_ < 1 ? int(std::lround(std::max(1, width) * scale_)) : width;
    const int dh = scale_ < 1 ? int(std::lround(std::max(1, height) * scale_)) : height;
    EnsureTargets(width, height, dw, dh);
    // glClear obeys the scissor box and the write masks, so leftovers from the last frame would
    // leave parts uncleared.
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glClearColor(0, 0, 0, 1);
    // At a lower scale the filtered copy covers the whole frame, so only the small target needs it.
    BindDraw();
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    BindScene();
}

// Stretches the scene over the window when the sizes differ. It leaves the window's framebuffer
// bound for drawing, so anything drawn next lands there.
void GlRenderer::Present(int w, int h) {
    if (!sceneFbo_) return;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, sceneFbo_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    // A blit is cut by the scissor box too.
    glDisable(GL_SCISSOR_TEST);
    glBlitFramebuffer(0, 0, frameWidth_, frameHeight_, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_LINEAR);
}

// Gives the full-size scene as RGBA bytes, top row first; false, with the arguments untouched,
// before any target exists. Reading waits for the GPU to finish the frame.
bool GlRenderer::ReadPixels(std::vector<uint8_t>& rgba, int& width, int& height) const {
    if (!sceneFbo_) return false;
    width = frameWidth_;
    height = frameHeight_;
    std::vector<uint8_t> raw(size_t(width) * height * 4);
    GLint prev = 0;
    // The caller's read binding is put back below, as this may be called between other draws.
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &prev);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, sceneFbo_);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, GLuint(prev));
    rgba.resize(raw.size());
    const size_t row = size_t(width) * 4;
    // With height 720, output row 0 is GL row 719.
    for (int y = 0; y < height; ++y) // GL rows start at the bottom
        std::memcpy(&rgba[size_t(y) * row], &raw[size_t(height - 1 - y) * row], row);
    return true;
}

void GlRenderer::Upload(Texture& t) {
    // One number for both reasons to upload again: the context's generation above bit 40, the
    // content's version below it. Version 5 in generation 2 is (2 << 40) | 5, which differs from
    // version 5 in generation 1.
    const uint64_t want = t.version() | (generation_ << 40);
    if (t.gpuId && t.gpuVersion == want) return;
    // The old name is dropped without glDelete, since in the new context the same number may
    // belong to another object.
    if (t.gpuId && (t.gpuVersion >> 40) != generation_) t.gpuId = 0; // from a closed context
    if (!t.gpuId) glGenTextures(1, &t.gpuId);
    // Binds on whichever texture unit is active, so callers must select the unit they mean to use
    // before asking for an upload.
    glBindTexture(GL_TEXTURE_2D, t.gpuId);
    const int w = std::max(1, t.width), h = std::max(1, t.height);
    // Starts out opaque white, and stays so when the image holds fewer bytes than its size calls
    // for; copying would then read past its end.
    std::vector<uint8_t> flipped(size_t(w) * h * 4, 255);
    const size_t row = size_t(w) * 4;
    if (t.pixels.size() >= flipped.size()) // texture v runs up from the image's bottom row
        for (int y = 0; y < h; ++y)
            std::memcpy(&flipped[size_t(y) * row], &t.pixels[size_t(h - 1 - y) * row], row);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, flipped.data());
    const GLint wrap = t.repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    if (t.smooth) {
        // Comes after the full-size level is in place, as the smaller ones are computed from it,
        // and runs again for each new version.
        glGenerateMipmap(GL_TEXTURE_2D);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    } else {
        // The default minifying filter expects mipmaps. None are made here, so it has to be
        // replaced for the texture to be readable.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    }
    t.gpuVersion = want;
}

// Vertex buffer, index buffer and attribute layout are all recorded in the mesh's vertex array, so
// a draw only has to bind that. The version test works as for textures.
void GlRenderer::Upload(Mesh& m) {
    const uint64_t want = m.version() | (generation_ << 40);
    if (m.gpu[0] && m.gpuVersion == want) return;
    if (m.gpu[0] && (m.gpuVersion >> 40) != generation_) m.gpu[0] = m.gpu[1] = m.gpu[2] = 0;
    if (!m.gpu[0]) {
        glGenVertexArrays(1, &m.gpu[0]);
        glGenBuffers(2, &m.gpu[1]);
    }
    glBindVertexArray(m.gpu[0]);
    glBindBuffer(GL_ARRAY_BUFFER, m.gpu[1]);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(m.vertices.size() * sizeof(Vertex)), m.vertices.data(),
                 GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<void*>(offsetof(Vertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<void*>(offsetof(Vertex, normal)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<void*>(offsetof(Vertex, uv)));
    // The index buffer's binding belongs to the vertex array, so it must be bound while that one
    // is.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.gpu[2]);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(m.indices.size() * sizeof(uint32_t)), m.indices.data(),
                 GL_STATIC_DRAW);
    // Attributes 3 to 6 are the four columns of the instance matrix, one step per instance. Their
    // pointers are left to BindInstances, which must run before each draw because the place in the
    // shared buffer changes.
    for (GLuint a = 3; a < 7; ++a) {
        glEnableVertexAttribArray(a);
        glVertexAttribDivisor(a, 1);
    }
    // Unbound so that a later index buffer bind cannot change this mesh.
    glBindVertexArray(0);
    m.gpuVersion = want;
}

// Makes sure the texture is on the GPU before its name is used, the fallback included. An upload
// binds the texture on the active unit.
GLuint GlRenderer::TextureId(const std::shared_ptr<Texture>& t, Texture& fallback) {
    Texture& use = t ? *t : fallback;
    Upload(use);
    return use.gpuId;
}

// The program must already be in use, because glUniform writes to the current one. The fog colour
// comes from the caller, as lit surfaces take it linear and particles take it as shown on the
// display.
void GlRenderer::SetFrameUniforms(const Program& p, const CameraPass& pass, const FramePlan& plan,
                                  Vec3 fogColor) {
    const RenderSettings& s = plan.settings;
    // The product is a temporary that lives to the end of this statement, long enough for GL to
    // copy it.
    glUniformMatrix4fv(p.Loc("uViewProj"), 1, GL_FALSE, &(pass.projection * pass.view)[0][0]);
    glUniform3fv(p.Loc("uCameraPos"), 1, &pass.position.x);
    // The shader gets one number for both settings: -1 is no fog, and 0, 1 and 2 are the modes in
    // the enum's order.
    const float mode = s.fog ? float(int(s.fogMode)) : -1.0f;
    glUniform4f(p.Loc("uFog"), mode, s.fogStartDistance, s.fogEndDistance, s.fogDensity);
    glUniform3fv(p.Loc("uFogColor"), 1, &fogColor.x);
    glUniform1i(p.Loc("uLinear"), plan.quality.linearLighting ? 1 : 0);
}

// `behindGeometry` must match when it is called: true after the opaque batches, false before
// anything of the pass is drawn.
void GlRenderer::DrawSky(const CameraPass& pass, const FramePlan& plan, bool behindGeometry,
                         RenderStats& stats) {
    const RenderSettings& s = plan.settings;
    const bool lin = plan.quality.linearLighting;
    glUseProgram(sky_.id);
    glUniform1i(sky_.Loc("uLinear"), lin ? 1 : 0);
    // Takes clip space back to the engine's world, for the direction seen through each pixel.
    Mat4 inv = glm::inverse(pass.projection * pass.view);
    glUniformMatrix4fv(sky_.Loc("uInvViewProj"), 1, GL_FALSE, &inv[0][0]);
    const Vec3 top = Linear(Vec3(s.skyTop), lin), horizon = Linear(Vec3(s.skyHorizon), lin),
               ground = Linear(Vec3(s.skyGround), lin);
    glUniform3fv(sky_.Loc("uSkyTop"), 1, &top.x);
    glUniform3fv(sky_.Loc("uSkyHorizon"), 1, &horizon.x);
    glUniform3fv(sky_.Loc("uSkyGround"), 1, &ground.x);
    // The moon takes the main light's colour; without a directional light only the stars show.
    Vec3 moonDir(0, -1, 0), moonColor(0);
    for (const LightData& l : pass.lights)
        if (l.type == LightType::Directional) {
            moonDir = MoonDirection(l.direction);
            moonColor = Linear(l.color / l.intensity, lin);
            break;
        }
    glUniform1i(sky_.Loc("uSkyDetail"), plan.quality.skyDetail ? 1 : 0);
    glUniform3fv(sky_.Loc("uMoonDir"), 1, &moonDir.x);
    glUniform3fv(sky_.Loc("uMoonColor"), 1, &moonColor.x);
    // Drawn after the opaque geometry the sky sits at the far plane and fills only the pixels
    // nothing covered; drawn first it ignores depth.
    if (behindGeometry) {
        glEnable(GL_DEPTH_TEST);
        // A cleared depth equals the far plane, so a strict less-than would reject the sky
        // everywhere.
        glDepthFunc(GL_LEQUAL);
    } else {
        glDisable(GL_DEPTH_TEST);
    }
    glDisable(GL_CULL_FACE);
    glDepthMask(GL_FALSE);
    glDisable(GL_BLEND);
    // One triangle that covers the target, with no vertex buffers. The core profile still wants a
    // vertex array bound for a draw.
    glBindVertexArray(emptyVao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++stats.drawCalls;
    glDepthMask(GL_TRUE);
}

// The buffer holds one list at a time, in batch order. Whoever draws the list must add up the
// batch sizes in the same order to find each one's first matrix, and finish before the next list
// is uploaded.
void GlRenderer::UploadInstances(const std::vector<DrawBatch>& batches) {
    // Every instance matrix of the list in one upload; batches point into it.
    size_t total = 0;
    for (const DrawBatch& b : batches)
        total += b.models.size();
    scratch_.resize(total * 16);
    size_t at = 0;
    for (const DrawBatch& b : batches)
        for (const Mat4& m : b.models) {
            std::memcpy(&scratch_[at], &m[0][0], 16 * sizeof(float));
            at += 16;
        }
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
    // Giving the buffer fresh empty storage first lets the driver keep the old one for draws still
    // in progress, so the upload need not wait for them.
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(scratch_.size() * sizeof(float)), nullptr, GL_STREAM_DRAW);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(scratch_.size() * sizeof(float)), scratch_.data(),
                 GL_STREAM_DRAW);
}

// Moves the matrix attributes to the batch's first instance, since neither GL 3.3 nor ES 3.0 has a
// draw call that takes a base instance. With first = 3, column 1 starts at byte (3 * 16 + 4) * 4 =
// 208. The mesh must have been uploaded already, for its vertex array to exist.
void GlRenderer::BindInstances(const DrawBatch& b, size_t first) {
    glBindVertexArray(b.mesh->gpu[0]);
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
    for (GLuint a = 0; a < 4; ++a)
        glVertexAttribPointer(3 + a, 4, GL_FLOAT, GL_FALSE, 16 * sizeof(float),
                              reinterpret_cast<void*>(uintptr_t((first * 16 + a * 4) * sizeof(float))));
}

// Draws the casters' depth as the light sees it. It leaves its own framebuffer and viewport bound;
// Execute sets both again for each pass.
void GlRenderer::DrawShadowMap(const ShadowPlan& shadow, RenderStats& stats) {
    const int size = std::max(1, shadow.size);
    glBindTexture(GL_TEXTURE_2D, shadowTex_);
    if (size != shadowSize_) {
        glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT,
                     GL_UNSIGNED_INT, nullptr);
        shadowSize_ = size;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTex_, 0);
    const GLenum none = GL_NONE;
    // The framebuffer has depth alone, and without this the missing colour attachment would make
    // it incomplete on desktop GL.
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
    glViewport(0, 0, size, size);
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    // Done even with no casters, so the map reads as unblocked everywhere and not as an older
    // frame.
    glClear(GL_DEPTH_BUFFER_BIT);
    if (!shadow.casters.empty()) {
        UploadInstances(shadow.casters);
        glUseProgram(shadow_.id);
        glUniformMatrix4fv(shadow_.Loc("uViewProj"), 1, GL_FALSE, &shadow.viewProj[0][0]);
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        glDisable(GL_BLEND);
        glDisable(GL_CULL_FACE); // planes and quads cast from either side
        glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
        glEnable(GL_POLYGON_OFFSET_FILL);
        // Pushes the stored depth away from the light, more on steep slopes, so that a lit surface
        // does not shadow itself through rounding.
        glPolygonOffset(1.5f, 2.0f);
        size_t at = 0;
        for (const DrawBatch& b : shadow.casters) {
            Upload(*b.mesh);
            BindInstances(b, at);
            glDrawElementsInstanced(GL_TRIANGLES, GLsizei(b.mesh->indices.size()), GL_UNSIGNED_INT, nullptr,
                                    GLsizei(b.models.size()));
            ++stats.drawCalls;
            ++stats.shadowDrawCalls;
            at += b.models.size();
        }
        // Offset and colour mask are global state: left as they are, they would shift the scene's
        // depth and hide its colours.
        glDisable(GL_POLYGON_OFFSET_FILL);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        glBindVertexArray(0);
    }
    ++stats.drawCalls; // the clear
    ++stats.shadowDrawCalls;
}

// Draws one list of a pass, opaque or transparent, in the order given. The frame's uniforms are
// set once and the material's for each batch.
void GlRenderer::DrawBatches(const CameraPass& pass, const std::vector<DrawBatch>& batches,
                             const FramePlan& plan, RenderStats& stats) {
    if (batches.empty()) return;
    UploadInstances(batches);
    const RenderSettings& s = plan.settings;
    const bool lin = plan.quality.linearLighting;

    glUseProgram(lit_.id);
    SetFrameUniforms(lit_, pass, plan, Linear(Vec3(s.fogColor), lin));
    Vec3 ambientSky, ambientGround;
    Hemisphere(s, plan.quality.hemisphereAmbient, ambientSky, ambientGround);
    ambientSky = Linear(ambientSky, lin);
    ambientGround = Linear(ambientGround, lin);
    glUniform3fv(lit_.Loc("uAmbientSky"), 1, &ambientSky.x);
    glUniform3fv(lit_.Loc("uAmbientGround"), 1, &ambientGround.x);
    Vec4 pos[8], dir[8], col[8];
    // The arrays hold eight lights; any further ones in the pass are left out.
    const int n = std::min<int>(int(pass.lights.size()), 8);
    for (int i = 0; i < n; ++i) {
        const LightData& l = pass.lights[i];
        pos[i] = Vec4(l.position, float(int(l.type)));
        dir[i] = Vec4(l.direction, l.cosHalfAngle);
        // The light's colour already contains its intensity. It is divided out first, so that only
        // the colour is squared: colour 0.5 at intensity 2 arrives as 1.0 and becomes 0.25 * 2 =
        // 0.5, where squaring directly would give 1.0. Intensity 0 uses 1, to avoid dividing by
        // zero.
        const float k = l.intensity > 0 ? l.intensity : 1;
        // The spare fourth components carry the light's type, the cosine of its half angle and its
        // range.
        col[i] = Vec4(Linear(l.color / k, lin) * k, l.range);
    }
    glUniform1i(lit_.Loc("uLightCount"), n);
    if (n) {
        glUniform4fv(lit_.Loc("uLightPos"), n, &pos[0].x);
        glUniform4fv(lit_.Loc("uLightDir"), n, &dir[0].x);
        glUniform4fv(lit_.Loc("uLightColor"), n, &col[0].x);
    }
    glUniform1i(lit_.Loc("uMainTex"), 0);
    glUniform1i(lit_.Loc("uEmissionMap"), 1);
    glUniform1i(lit_.Loc("uShadowMap"), 2);
    const ShadowPlan& sh = plan.shadow;
    // The map is read only when the pass asks for it and the first light in its list is
    // directional.
    const bool shadowed =
        pass.shadowed && sh.enabled && n > 0 && pass.lights[0].type == LightType::Directional;
    // Reads per pixel: 0 is no shadow at all, filter 0 or less takes 1, filter 1 takes 4, and
    // higher values take 9.
    const int taps = !shadowed ? 0 : sh.filter <= 0 ? 1 : sh.filter == 1 ? 4 : 9;
    // To texture space, and a texel and a half along the normal against acne.
    const Mat4 toTexture =
        glm::translate(Mat4(1), Vec3(0.5f)) * glm::scale(Mat4(1), Vec3(0.5f)) * sh.viewProj;
    glUniformMatrix4fv(lit_.Loc("uShadowMatrix"), 1, GL_FALSE, &toTexture[0][0]);
    // 2 * radius / size is a texel's width in world units. Radius 20 and size 2048 give 1.5 * 40 /
    // 2048, about 0.029 units.
    glUniform1f(lit_.Loc("uShadowNormalBias"),
                shadowed ? 1.5f * 2 * sh.radius / float(std::max(1, sh.size)) : 0);
    glUniform1f(lit_.Loc("uShadowTexel"), 1.0f / float(std::max(1, sh.size)));
    glActiveTexture(GL_TEXTURE2);
    glBindTexture(GL_TEXTURE_2D, shadowTex_);
    // Looked up once, as these change with every batch.
    const GLint locColor = lit_.Loc("uColor"), locEmission = lit_.Loc("uEmission"),
                locShader = lit_.Loc("uShader"), locTile = lit_.Loc("uTileOffset"),
                locCaustics = lit_.Loc("uCaustics"), locTaps = lit_.Loc("uShadowTaps");

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    size_t at = 0;
    for (const DrawBatch& b : batches) {
        const Material& m = *b.material;
        Upload(*b.mesh);
        const bool transparent = m.Transparent();
        // Blended surfaces test depth but do not write it, so they are hidden by solid ones and
        // never hide each other.
        if (transparent) {
            glEnable(GL_BLEND);
            glBlendFunc(GL_SRC_ALPHA, m.blend == BlendMode::Additive ? GL_ONE : GL_ONE_MINUS_SRC_ALPHA);
            glDepthMask(GL_FALSE);
        } else {
            glDisable(GL_BLEND);
            glDepthMask(GL_TRUE);
        }
        if (m.doubleSided)
            glDisable(GL_CULL_FACE);
        else
            glEnable(GL_CULL_FACE);
        glUniform4fv(locColor, 1, &m.color.x);
        glUniform4fv(locEmission, 1, &m.emissionColor.x);
        glUniform1i(locShader, m.shader == ShaderKind::Unlit ? 1 : m.shader == ShaderKind::Caustics ? 2 : 0);
        glUniform4f(locTile, m.tiling.x, m.tiling.y, m.offset.x, m.offset.y);
        // A renderer that takes no shadows gets 0 reads, even when the pass has a map.
        glUniform1i(locTaps, b.receiveShadows ? taps : 0);
        if (m.shader == ShaderKind::Caustics) {
            Mat4 c = glm::inverse(m.GetMatrix("_CausticsLightOrientation"));
            glUniformMatrix4fv(locCaustics, 1, GL_FALSE, &c[0][0]);
        }
        // The unit is chosen before TextureId runs, because an upload binds on the active one.
        // Unit 2 is active on entry to the first batch, and an upload there would replace the
        // shadow map.
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, TextureId(m.mainTexture, *white_));
        glActiveTexture(GL_TEXTURE1);
        glBindTexture(GL_TEXTURE_2D, TextureId(m.emissionMap, *white_));
        // After the uploads, which bind other buffers and vertex arrays.
        BindInstances(b, at);
        glDrawElementsInstanced(GL_TRIANGLES, GLsizei(b.mesh->indices.size()), GL_UNSIGNED_INT, nullptr,
                                GLsizei(b.models.size()));
        ++stats.drawCalls;
        // Keeps in step with the order in which UploadInstances packed the matrices.
        at += b.models.size();
    }
    glBindVertexArray(0);
    // Depth writes must be back on, or the next pass could not clear its depth.
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glActiveTexture(GL_TEXTURE0);
}

// State and uniforms common to all particle draws, shared with WarmUp so that both use the same
// combination. Callers still set the blend function, the material's uniforms and the texture.
void GlRenderer::BeginParticles(const CameraPass& pass, const FramePlan& plan, Vec3 right, Vec3 up) {
    glUseProgram(particle_.id);
    const bool lin = plan.quality.linearLighting;
    // The fog goes through the same curve on the CPU that ToDisplay applies in a shader, so
    // particles fade to the colour the fogged surfaces end up with.
    SetFrameUniforms(particle_, pass, plan, Display(Linear(Vec3(plan.settings.fogColor), lin), lin));
    glUniform3fv(particle_.Loc("uCamRight"), 1, &right.x);
    glUniform3fv(particle_.Loc("uCamUp"), 1, &up.x);
    glUniform1i(particle_.Loc("uMainTex"), 0);
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBindVertexArray(quadVao_);
}

// Billboards: every particle is the unit square spread along the camera's right and up axes. Each
// system is one instanced draw.
void GlRenderer::DrawParticles(const CameraPass& pass, const FramePlan& plan, RenderStats& stats) {
    if (pass.particles.empty()) return;
    float share = plan.quality.particles;
    // Camera axes in engine space: rows of the view matrix, z flipped back.
    const Mat4 camToWorld = glm::inverse(pass.view);
    BeginParticles(pass, plan, Normalized(Vec3(camToWorld[0])), Normalized(Vec3(camToWorld[1])));
    for (ParticleSystem* ps : pass.particles) {
        const auto& list = ps->Particles();
        if (list.empty()) continue;
        scratch_.clear();
        // A lower quality draws an even spread of the particles; the simulation keeps them all.
        share = Clamp01(share);
        for (size_t i = 0; i < list.size(); ++i) {
            // Draws a particle only where the running total i * share passes a whole number. At
            // 0.5 that is indices 1, 3, 5 and so on, at 0.25 indices 3, 7, 11, and at 0 none.
            if (share < 1 && std::floor(float(i + 1) * share) == std::floor(float(i) * share)) continue;
            const Particle& p = list[i];
            Color c = ps->ColorAt(p);
            // Eight floats in the order Init laid out for attributes 1 and 2: position, size,
            // colour.
            scratch_.insert(scratch_.end(),
                            {p.position.x, p.position.y, p.position.z, ps->SizeAt(p), c.r, c.g, c.b, c.a});
        }
        if (scratch_.empty()) continue;
        auto mat = ps->GetMaterial();
        const bool additive = mat->blend == BlendMode::Additive;
        glBlendFunc(GL_SRC_ALPHA, additive ? GL_ONE : GL_ONE_MINUS_SRC_ALPHA);
        glUniform1i(particle_.Loc("uAdditive"), additive ? 1 : 0);
        glUniform4fv(particle_.Loc("uColor"), 1, &mat->color.x);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, TextureId(mat->mainTexture, *dot_));
        // Filling the buffer is enough, since quadVao_ already points into it.
        glBindBuffer(GL_ARRAY_BUFFER, particleVbo_);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(scratch_.size() * sizeof(float)), scratch_.data(),
                     GL_STREAM_DRAW);
        const auto drawn = GLsizei(scratch_.size() / 8);
        glDrawArraysInstanced(GL_TRIANGLE_FAN, 0, 4, drawn);
        ++stats.drawCalls;
        stats.particles += int(drawn);
    }
    glBindVertexArray(0);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
}

// Blurs the camera's rectangle in place, in pixels of the target the cameras draw into. The passes
// swing between two textures of that size.
void GlRenderer::Blur(const CameraPass& pass, RenderStats& stats) {
    const PixelRect& r = pass.viewport;
    const int x0 = int(r.x), y0 = int(r.y), x1 = int(r.x + r.width), y1 = int(r.y + r.height);
    glDisable(GL_SCISSOR_TEST);
    const bool low = drawWidth_ < frameWidth_ || drawHeight_ < frameHeight_;
    const GLuint target = low ? lowFbo_ : sceneFbo_;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, target);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, blurFbo_[0]);
    // A texture cannot be read while it is being drawn into, so the picture is first copied into
    // the blur's own texture.
    glBlitFramebuffer(x0, y0, x1, y1, x0, y0, x1, y1, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glUseProgram(blur_.id);
    glUniform1i(blur_.Loc("uSrc"), 0);
    const float fw = float(drawWidth_), fh = float(drawHeight_);
    // The centres of the rectangle's outermost texels, as fractions of the target. For x from 0 to
    // 160 in a target 640 wide they are 0.5 / 640 and 159.5 / 640, which keeps filtering from
    // mixing in pixels beyond the edge.
    glUniform4f(blur_.Loc("uClamp"), (x0 + 0.5f) / fw, (y0 + 0.5f) / fh, (x1 - 0.5f) / fw, (y1 - 0.5f) / fh);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glEnable(GL_SCISSOR_TEST);
    glScissor(x0, y0, x1 - x0, y1 - y0);
    glViewport(0, 0, drawWidth_, drawHeight_);
    glBindVertexArray(emptyVao_);
    glActiveTexture(GL_TEXTURE0);
    // At least one, because the last vertical pass is what writes the result back.
    const int iterations = std::max(1, pass.blur->iterations);
    for (int i = 0; i < iterations; ++i) {
        // The step grows with each round: a spread of 1 samples 1, 2, then 3 texels apart. A
        // negative spread counts as 0.
        const float spread = std::max(0.0f, pass.blur->blurSpread) * (1.0f + i);
        // Horizontal 0 -> 1, vertical 1 -> 0 (the last one straight into the scene).
        glBindFramebuffer(GL_FRAMEBUFFER, blurFbo_[1]);
        glBindTexture(GL_TEXTURE_2D, blurTex_[0]);
        glUniform2f(blur_.Loc("uStep"), spread / fw, 0);
        glDrawArrays(GL_TRIANGLES, 0, 3);
        glBindFramebuffer(GL_FRAMEBUFFER, i + 1 == iterations ? target : blurFbo_[0]);
        glBindTexture(GL_TEXTURE_2D, blurTex_[1]);
        glUniform2f(blur_.Loc("uStep"), 0, spread / fh);
        glDrawArrays(GL_TRIANGLES, 0, 3);
        stats.drawCalls += 2;
        stats.effectDrawCalls += 2;
    }
    glBindVertexArray(0);
    glDisable(GL_SCISSOR_TEST);
    // Back to the cameras' target, for the passes that follow.
    BindDraw();
}

// Takes the bright parts of the rectangle, blurs them at a quarter of the size and adds them back.
// Execute calls it with a rectangle around all cameras that bloom, in pixels of the drawing
// target.
void GlRenderer::Bloom(const PixelRect& rect, RenderStats& stats) {
    const int x0 = std::max(0, int(std::lround(rect.x))), y0 = std::max(0, int(std::lround(rect.y)));
    const int x1 = std::min(drawWidth_, int(std::lround(rect.x + rect.width)));
    const int y1 = std::min(drawHeight_, int(std::lround(rect.y + rect.height)));
    // Nothing is left when the rectangle lies outside the target, and an inverted one would be an
    // invalid scissor box.
    if (x1 <= x0 || y1 <= y0) return;
    const bool low = drawWidth_ < frameWidth_ || drawHeight_ < frameHeight_;
    const GLuint target = low ? lowFbo_ : sceneFbo_;
    const GLuint source = low ? lowColor_ : sceneColor_;
    const float fw = float(drawWidth_), fh = float(drawHeight_);
    const float bw = float(bloomWidth_), bh = float(bloomHeight_);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    glDepthMask(GL_FALSE);
    glBindVertexArray(emptyVao_);
    glActiveTexture(GL_TEXTURE0);

    // Bright parts, a quarter of the size: each texel averages the 4 x 4 pixels under it.
    glUseProgram(bloom_.id);
    glUniform1i(bloom_.Loc("uSrc"), 0);
    glUniform1i(bloom_.Loc("uMode"), 0);
    glUniform2f(bloom_.Loc("uTexel"), 1 / fw, 1 / fh);
    glUniform4f(bloom_.Loc("uClamp"), (x0 + 0.5f) / fw, (y0 + 0.5f) / fh, (x1 - 0.5f) / fw, (y1 - 0.5f) / fh);
    glUniform1f(bloom_.Loc("uThreshold"), 0.72f);
    glBindFramebuffer(GL_FRAMEBUFFER, bloomFbo_[0]);
    glViewport(0, 0, bloomWidth_, bloomHeight_);
    glBindTexture(GL_TEXTURE_2D, source);
    glDrawArrays(GL_TRIANGLES, 0, 3);

    // Blurred there: two passes each way, the second twice as wide.
    glUseProgram(blur_.id);
    glUniform1i(blur_.Loc("uSrc"), 0);
    // The same rectangle in bloom texels: x0 = 320 in a target 640 wide becomes 80 of 160. Uses
    // the real sizes and not a fixed quarter, as the division by 4 may have rounded down.
    const float bx0 = x0 / fw * bw, by0 = y0 / fh * bh, bx1 = x1 / fw * bw, by1 = y1 / fh * bh;
    glUniform4f(blur_.Loc("uClamp"), (bx0 + 0.5f) / bw, (by0 + 0.5f) / bh, (bx1 - 0.5f) / bw,
                (by1 - 0.5f) / bh);
    // Two rounds, each ending in texture 0, which the last step reads.
    for (int i = 0; i < 2; ++i) {
        glBindFramebuffer(GL_FRAMEBUFFER, bloomFbo_[1]);
        glBindTexture(GL_TEXTURE_2D, bloomTex_[0]);
        glUniform2f(blur_.Loc("uStep"), (1.0f + i) / bw, 0);
        glDrawArrays(GL_TRIANGLES, 0, 3);
        glBindFramebuffer(GL_FRAMEBUFFER, bloomFbo_[0]);
        glBindTexture(GL_TEXTURE_2D, bloomTex_[1]);
        glUniform2f(blur_.Loc("uStep"), 0, (1.0f + i) / bh);
        glDrawArrays(GL_TRIANGLES, 0, 3);
    }

    // Added over the camera's rectangle, filtered up.
    glBindFramebuffer(GL_FRAMEBUFFER, target);
    glViewport(0, 0, drawWidth_, drawHeight_);
    glEnable(GL_SCISSOR_TEST);
    glScissor(x0, y0, x1 - x0, y1 - y0);
    glEnable(GL_BLEND);
    // Colour is added, while the target's alpha stays what it was.
    glBlendFuncSeparate(GL_ONE, GL_ONE, GL_ZERO, GL_ONE);
    glUseProgram(bloom_.id);
    glUniform1i(bloom_.Loc("uMode"), 1);
    glUniform1f(bloom_.Loc("uStrength"), 0.9f);
    glUniform4f(bloom_.Loc("uClamp"), (bx0 + 0.5f) / bw, (by0 + 0.5f) / bh, (bx1 - 0.5f) / bw,
                (by1 - 0.5f) / bh);
    glBindTexture(GL_TEXTURE_2D, bloomTex_[0]);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    // One draw for the bright parts, four for the blur, one to add the result.
    stats.drawCalls += 6;
    stats.effectDrawCalls += 6;
    glDisable(GL_BLEND);
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    glBindVertexArray(0);
    BindDraw();
}

// Draws a whole frame. BeginFrame must have sized and cleared the targets; afterwards the finished
// picture is in the full-size scene target, which is left bound for overlays, Present or
// ReadPixels.
void GlRenderer::Execute(const FramePlan& plan, RenderStats& stats) {
    const float sx = frameWidth_ > 0 ? float(drawWidth_) / float(frameWidth_) : 1;
    const float sy = frameHeight_ > 0 ? float(drawHeight_) / float(frameHeight_) : 1;
    // The map is drawn whenever shadows are on, so what receives never reads last frame's.
    if (plan.shadow.enabled) DrawShadowMap(plan.shadow, stats);
    const CameraPass* lastBloom = nullptr;
    for (const CameraPass& p : plan.passes)
        if (p.bloom) lastBloom = &p;
    PixelRect bloomRect{0, 0, 0, 0};
    for (const CameraPass& scenePass : plan.passes) {
        // Camera rectangles are in frame pixels; the target may be smaller.
        CameraPass scaled;
        const bool low = sx < 1 || sy < 1;
        if (low) {
            scaled = scenePass;
            scaled.viewport = {scenePass.viewport.x * sx, scenePass.viewport.y * sy,
                               scenePass.viewport.width * sx, scenePass.viewport.height * sy};
        }
        // A copy is made only at a lower scale; at full scale the plan's own pass is used
        // directly.
        const CameraPass& pass = low ? scaled : scenePass;
        const PixelRect& r = pass.viewport;
        const int x = int(std::lround(r.x)), y = int(std::lround(r.y));
        const int w = int(std::lround(r.width)), h = int(std::lround(r.height));
        if (w <= 0 || h <= 0) continue;
        // The shadow map or an earlier pass may have left another framebuffer bound.
        BindDraw();
        glViewport(x, y, w, h);
        // glClear ignores the viewport but obeys the scissor box, so this is what keeps one camera
        // from wiping another's part of the picture.
        glScissor(x, y, w, h);
        glEnable(GL_SCISSOR_TEST);
        glDepthMask(GL_TRUE);
        switch (pass.clear) {
        case CameraClearFlags::Skybox:
            // Colour need not be cleared, since the sky covers it.
            glClear(GL_DEPTH_BUFFER_BIT);
            if (!plan.skyLast) DrawSky(pass, plan, false, stats);
            break;
        case CameraClearFlags::SolidColor:
            glClearColor(pass.background.r, pass.background.g, pass.background.b, pass.background.a);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            break;
        case CameraClearFlags::DepthOnly:
            glClear(GL_DEPTH_BUFFER_BIT);
            break;
        case CameraClearFlags::Nothing:
            break;
        }
        DrawBatches(pass, pass.opaque, plan, stats);
        // Before anything blended: particles and transparent surfaces leave no depth behind, so a
        // sky drawn later would paint over them.
        if (plan.skyLast && pass.clear == CameraClearFlags::Skybox) DrawSky(pass, plan, true, stats);
        DrawParticles(pass, plan, stats);
        DrawBatches(pass, pass.transparent, plan, stats);
        glDisable(GL_SCISSOR_TEST);
        if (pass.blur) Blur(pass, stats);
        if (pass.bloom) {
            // A width of 0 means no camera has added its rectangle yet.
            bloomRect = bloomRect.width > 0 ? Union(bloomRect, pass.viewport) : pass.viewport;
            // Once, after the last camera that blooms (the weapon's draws over the level's).
            if (&scenePass == lastBloom) Bloom(bloomRect, stats);
        }
    }
    glDisable(GL_CULL_FACE);
    glDisable(GL_DEPTH_TEST);
    if (plan.flash.a > 0) {
        // Over the cameras' whole target, before it is filtered up.
        BindDraw();
        glDisable(GL_SCISSOR_TEST);
        glDepthMask(GL_FALSE);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glUseProgram(bloom_.id);
        glUniform1i(bloom_.Loc("uMode"), 2);
        glUniform4fv(bloom_.Loc("uTint"), 1, &plan.flash.r);
        glBindVertexArray(emptyVao_);
        glDrawArrays(GL_TRIANGLES, 0, 3);
        glBindVertexArray(0);
        glDisable(GL_BLEND);
        glDepthMask(GL_TRUE);
        ++stats.drawCalls;
        ++stats.effectDrawCalls;
    }
    glUseProgram(0);
    // Only now are all cameras and the flash in the small target. The scissor box has to be off,
    // or the blit would fill just part of the frame.
    if (drawWidth_ < frameWidth_ || drawHeight_ < frameHeight_) {
        // Filtered up to the frame's size; what comes after draws at full resolution.
        glDisable(GL_SCISSOR_TEST);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, lowFbo_);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, sceneFbo_);
        glBlitFramebuffer(0, 0, drawWidth_, drawHeight_, 0, 0, frameWidth_, frameHeight_, GL_COLOR_BUFFER_BIT,
                          GL_LINEAR);
        ++stats.drawCalls;
    }
    BindScene();
}

// Runs the plan once at 16 x 16, then each particle look and each program, so that the first real
// frame finds them prepared. Meshes and textures the plan uses are uploaded on the way and stay.
// The renderer's sizes are swapped for the duration and restored before returning.
void GlRenderer::WarmUp(const FramePlan& plan, const std::vector<const Material*>& particleLooks,
                        RenderStats& stats) {
    // Drivers finish a program for each set of state it is drawn with (blending, depth, the
    // target's and the textures' formats), at its first draw: a mission's first frame paid for
    // all of them. The same formats as the scene's targets, at a size that costs nothing.
    constexpr int kSize = 16;
    GLuint fbo = 0, color = 0, depth = 0;
    glGenFramebuffers(1, &fbo);
    glGenTextures(1, &color);
    glGenRenderbuffers(1, &depth);
    glBindTexture(GL_TEXTURE_2D, color);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kSize, kSize, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glBindRenderbuffer(GL_RENDERBUFFER, depth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, kSize, kSize);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, color, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);

    const int fw = frameWidth_, fh = frameHeight_, dw = drawWidth_, dh = drawHeight_;
    // Sends BindDraw to the small target. With frame and drawing size equal, Execute neither
    // scales the rectangles nor filters up at the end.
    warmFbo_ = fbo;
    frameWidth_ = drawWidth_ = frameHeight_ = drawHeight_ = kSize;
    // A copy, so the caller's plan keeps its rectangles and blur.
    FramePlan small = plan;
    for (CameraPass& pass : small.passes) {
        pass.viewport = {0, 0, float(kSize), float(kSize)};
        pass.blur = nullptr; // it reads and writes the scene's own targets
    }
    Execute(small, stats);
    // Execute ends with the scene's target bound, so the small one has to be bound again.
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glViewport(0, 0, kSize, kSize);

    // Particles draw only once they are emitted, so a plan holds none: each look once here,
    // which uploads its texture (at the first muzzle flash, say, otherwise).
    if (!particleLooks.empty() && !small.passes.empty()) {
        const CameraPass& pass = small.passes.front();
        BeginParticles(pass, small, Vec3{1, 0, 0}, Vec3{0, 1, 0});
        const float one[8] = {0, 0, -3, 0.5f, 1, 1, 1, 1}; // position, size, colour
        glBindBuffer(GL_ARRAY_BUFFER, particleVbo_);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(sizeof one), one, GL_STREAM_DRAW);
        for (const Material* m : particleLooks) {
            const bool additive = m->blend == BlendMode::Additive;
            glBlendFunc(GL_SRC_ALPHA, additive ? GL_ONE : GL_ONE_MINUS_SRC_ALPHA);
            glUniform1i(particle_.Loc("uAdditive"), additive ? 1 : 0);
            glUniform4fv(particle_.Loc("uColor"), 1, &m->color.x);
            glActiveTexture(GL_TEXTURE0);
            glBindTexture(GL_TEXTURE_2D, TextureId(m->mainTexture, *dot_));
            glDrawArraysInstanced(GL_TRIANGLE_FAN, 0, 4, 1);
            ++stats.drawCalls;
        }
        glBindVertexArray(0);
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
    }

    // Every program, also those no batch of the plan used, opaque and in both blendings.
    glEnable(GL_DEPTH_TEST);
    // No arrays are enabled here, so every attribute reads its constant default value. What is
    // drawn does not matter, only that each program is used with each state.
    glBindVertexArray(emptyVao_);
    for (Program* p : programs_) {
        glUseProgram(p->id);
        for (int blend = 0; blend < 3; ++blend) {
            if (blend == 0) {
                glDisable(GL_BLEND);
            } else {
                glEnable(GL_BLEND);
                glBlendFunc(GL_SRC_ALPHA, blend == 2 ? GL_ONE : GL_ONE_MINUS_SRC_ALPHA);
            }
            glDrawArrays(GL_TRIANGLES, 0, 3);
            ++stats.drawCalls;
        }
    }
    glBindVertexArray(0);
    glDisable(GL_BLEND);
    glDisable(GL_DEPTH_TEST);
    glUseProgram(0);
    // Waits until the GPU is done, so the cost is paid here and does not spill into the first
    // frame.
    glFinish();

    // Must be undone before BindScene below, which sets its viewport from the frame's size.
    warmFbo_ = 0;
    frameWidth_ = fw;
    frameHeight_ = fh;
    drawWidth_ = dw;
    drawHeight_ = dh;
    // Deleting a framebuffer that is bound falls back to the window's, which BindScene then
    // replaces.
    glDeleteFramebuffers(1, &fbo);
    glDeleteTextures(1, &color);
    glDeleteRenderbuffers(1, &depth);
    BindScene();
}

} // namespace nf::detail
