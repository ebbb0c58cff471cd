/*
 * Paints finished draw records through Dear ImGui into the GL context that SDL reports as current.
 * RenderGuiPass finds or creates the state for that context, makes its ImGui context current,
 * turns the records into draw-list calls in the order given, and then puts the previous ImGui
 * context back. Fonts and textures are cached in that state, since GL names belong to a context.
 */
#include "engine/ui/GuiRenderer.h"

#include "engine/render/GlApi.h"
#include "engine/scene/AssetCache.h"
#include "engine/ui/GuiFonts.h"

#include <SDL.h>
#include <backends/imgui_impl_opengl3.h>
#include <imgui.h>
#include <stb_image.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <unordered_map>

namespace nf {
namespace {

struct Texture {
    GLuint id = 0;
    // Remembers a bad path, so it is logged once and not read from disk again in every pass.
    bool failed = false;
};

// One per GL context: Dear ImGui keeps its GL objects and font texture per context.
struct GlState {
    ImGuiContext* imgui = nullptr;
    // The ImGui context keeps this atlas's address, so a GlState must not move; the map therefore
    // holds pointers.
    ImFontAtlas atlas;
    GuiFontSet fonts;
    std::unordered_map<std::string, Texture> textures;
};

// Never freed: the states live as long as their contexts, which outlive every world.
std::unordered_map<void*, GlState*>& States() {
    static auto* states = new std::unordered_map<void*, GlState*>();
    return *states;
}

GlState& StateFor(void* glContext, Log& log) {
    auto& states = States();
    auto it = states.find(glContext);
    if (it != states.end()) return *it->second;
    auto* s = new GlState();
    s->fonts = AddGuiFonts(s->atlas, &log);
    // ImGui's current context is global. The backend must be initialised with the new one current,
    // and the caller's is restored afterwards.
    ImGuiContext* previous = ImGui::GetCurrentContext();
    s->imgui = ImGui::CreateContext(&s->atlas);
    ImGui::SetCurrentContext(s->imgui);
    ImGuiIO& io = ImGui::GetIO();
    // Null names keep ImGui from writing its settings and log files to the working directory.
    io.IniFilename = nullptr;
    io.LogFilename = nullptr;
    ImGui_ImplOpenGL3_Init(detail::GlslVersionLine());
    ImGui::SetCurrentContext(previous);
    states.emplace(glContext, s);
    return *s;
}

GLuint TextureFor(GlState& s, const std::string& path, Log& log) {
    Texture& t = s.textures[path];
    if (t.id || t.failed) return t.id;
    std::filesystem::path file;
    std::string error;
    int w = 0, h = 0, n = 0;
    unsigned char* pixels = nullptr;
    // Asks for 4 channels whatever the file holds, to match the GL_RGBA upload below.
    if (ResolveContentPath(path, file, error)) pixels = stbi_load(file.string().c_str(), &w, &h, &n, 4);
    if (!pixels) {
        t.failed = true;
        log.Error("GUI: texture \"" + path +
                  "\" not loaded: " + (error.empty() ? stbi_failure_reason() : error));
        return 0;
    }
    glGenTextures(1, &t.id);
    glBindTexture(GL_TEXTURE_2D, t.id);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // stb_image rows are tightly packed, so an alignment left behind by other GL code must not
    // apply.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    stbi_image_free(pixels);
    return t.id;
}

ImU32 ToImColor(Color c) {
    // IM_COL32 shifts each value into its byte, so one above 255 would spill into the neighbouring
    // channel. After clamping, 0.5 becomes 128.
    c = glm::clamp(c, Color(0), Color(1));
    auto byte = [](float v) { return int(std::lround(v * 255)); };
    return IM_COL32(byte(c.x), byte(c.y), byte(c.z), byte(c.w));
}

// Draws in window pixels: rectangles and font sizes in GUI units times k.
void DrawText(ImDrawList& dl, const GlState& s, const GuiDraw& unscaled, float k) {
    if (unscaled.runs.empty()) return;
    // Works on a copy because sizes are scaled in place. The lines point into its runs, so it has
    // to live until the loop ends.
    GuiDraw d = unscaled;
    d.rect = {d.rect.x * k, d.rect.y * k, d.rect.width * k, d.rect.height * k};
    for (TextRun& run : d.runs)
        run.size *= k;
    const std::vector<GuiTextLine> lines = LayOutText(d.runs, s.fonts);
    float total = 0;
    for (const GuiTextLine& l : lines)
        total += l.height;
    const int a = int(d.style.alignment);
    // The anchors form a 3 by 3 grid in row order: MiddleRight is 5, giving column 2 and row 1. In
    // row 1, text 40 tall in a rectangle 100 tall starts 30 down.
    const int column = a % 3, row = a / 3;
    float y = d.rect.y + (row == 0 ? 0 : row == 1 ? (d.rect.height - total) * 0.5f : d.rect.height - total);
    for (const GuiTextLine& l : lines) {
        float x = d.rect.x + (column == 0   ? 0
                              : column == 1 ? (d.rect.width - l.width) * 0.5f
                                            : d.rect.width - l.width);
        for (const GuiTextPiece& p : l.pieces) {
            const char* b = p.run->text.data() + p.begin;
            dl.AddText(p.font, p.run->size, ImVec2(x, y + (l.height - p.run->size)), ToImColor(p.run->color),
                       b, p.run->text.data() + p.end);
            x += p.width;
        }
        y += l.height;
    }
}

} // namespace

bool RenderGuiPass(const std::vector<GuiDraw>& draws, const Screen& screen, Log& log) {
    void* glContext = SDL_GL_GetCurrentContext();
    // The size check also protects the division by screen.height below.
    if (!glContext || screen.width <= 0 || screen.height <= 0) return false;
    const float pw = float(screen.PixelWidth()), ph = float(screen.PixelHeight());
    // Height alone sets the scale for both axes: 2160 pixels for a height of 1080 gives k = 2.
    const float k = ph / float(screen.height);
    GlState& s = StateFor(glContext, log);
    ImGuiContext* previous = ImGui::GetCurrentContext();
    ImGui::SetCurrentContext(s.imgui);
    ImGuiIO& io = ImGui::GetIO();
    io.DisplaySize = ImVec2(pw, ph);
    io.DisplayFramebufferScale = ImVec2(1, 1);
    // ImGui needs a positive time step; nothing drawn here depends on its value.
    io.DeltaTime = 1.0f / 60.0f;
    ImGui_ImplOpenGL3_NewFrame();
    ImGui::NewFrame();
    // The foreground list needs no ImGui window and is not clipped to one.
    ImDrawList& dl = *ImGui::GetForegroundDrawList();

    for (const GuiDraw& d : draws) {
        const ImVec2 p0(d.rect.x * k, d.rect.y * k),
            p1((d.rect.x + d.rect.width) * k, (d.rect.y + d.rect.height) * k);
        switch (d.kind) {
        case GuiDraw::Kind::Texture:
        case GuiDraw::Kind::Image:
            if (d.rect.width <= 0 || d.rect.height <= 0) break;
            // No path means a plain fill, whereas a path that fails to load draws nothing.
            if (d.texture.empty()) {
                dl.AddRectFilled(p0, p1, ToImColor(d.color));
            } else if (GLuint id = TextureFor(s, d.texture, log)) {
                dl.AddImage(reinterpret_cast<ImTextureID>(static_cast<intptr_t>(id)), p0, p1,
                            ImVec2(d.uv.x, d.uv.y), ImVec2(d.uv.z, d.uv.w), ToImColor(d.color));
            }
            break;
        case GuiDraw::Kind::Box:
        case GuiDraw::Kind::Button:
            // A background with alpha 0 drops the fill and the button's outline, but the text is
            // still drawn.
            if (d.style.background.w > 0) {
                dl.AddRectFilled(p0, p1, ToImColor(d.style.background * d.color), d.style.rounding * k);
                if (d.kind == GuiDraw::Kind::Button)
                    dl.AddRect(p0, p1, ToImColor(Color(1, 1, 1, 0.35f) * d.color), d.style.rounding * k);
            }
            DrawText(dl, s, d, k);
            break;
        case GuiDraw::Kind::Label:
        case GuiDraw::Kind::Text:
            DrawText(dl, s, d, k);
            break;
        }
    }

    ImGui::Render();
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
    ImGui::SetCurrentContext(previous);
    return true;
}

} // namespace nf
