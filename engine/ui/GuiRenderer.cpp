/*
 * Replays a list of GuiDraw items as Dear ImGui draw commands and renders them into the current GL
 * context. RenderGuiPass looks up the state kept for that context, building fonts and backend on
 * first use, then opens an ImGui frame, appends shapes, images and text in list order, and
 * renders. Positions are converted from GUI units to window pixels by one factor k, so the ImGui
 * side works in pixels throughout. ImGui's current context is global, so it is switched for the
 * work and put back afterwards.
 */
#include "engine/ui/GuiRenderer.h"

#include "engine/render/GlApi.h"
#include "engine/scene/AssetCache.h"

#include <SDL.h>
#include <backends/imgui_impl_opengl3.h>
#include <imgui.h>
#include <stb_image.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <string>
#include <unordered_map>

namespace nf {
namespace {

// Ascending order matters: FontFor takes the first size that is large enough.
constexpr std::array<float, 3> kFontSizes = {16, 32, 64};

// Has three states: not tried yet (id 0, failed false), loaded (id nonzero) and failed. TextureFor
// relies on a fresh map entry meaning not tried yet.
struct Texture {
    GLuint id = 0;
    bool failed = false;
};

// One per GL context: Dear ImGui keeps its GL objects and font texture per context.
struct GlState {
    ImGuiContext* imgui = nullptr;
    // The ImGui context is created with this atlas's address, so a GlState must stay where it was
    // allocated; the map therefore holds pointers.
    ImFontAtlas atlas;
    // Both font arrays are indexed in step with kFontSizes.
    std::array<ImFont*, kFontSizes.size()> regular{};
    std::array<ImFont*, kFontSizes.size()> bold{};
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
    // The fonts ship with the content, so an installed game needs no system font package.
    const std::filesystem::path fontDir = ContentRoot() / "fonts";
    const std::string regular = (fontDir / "DejaVuSans.ttf").string();
    const std::string bold = (fontDir / "DejaVuSans-Bold.ttf").string();
    // Both files must exist, otherwise both weights fall back together and bold text looks the
    // same as regular.
    const bool haveFonts =
        std::filesystem::is_regular_file(regular) && std::filesystem::is_regular_file(bold);
    if (!haveFonts) log.Error("GUI: fonts missing in " + fontDir.string() + ", using the built-in font");
    for (size_t i = 0; i < kFontSizes.size(); ++i) {
        ImFontConfig cfg;
        cfg.SizePixels = kFontSizes[i];
        s->regular[i] = haveFonts ? s->atlas.AddFontFromFileTTF(regular.c_str(), kFontSizes[i])
                                  : s->atlas.AddFontDefault(&cfg);
        s->bold[i] = haveFonts ? s->atlas.AddFontFromFileTTF(bold.c_str(), kFontSizes[i]) : s->regular[i];
    }
    // Backend setup acts on ImGui's current context, so the new one is made current for it and the
    // previous one, possibly null, is restored below.
    ImGuiContext* previous = ImGui::GetCurrentContext();
    s->imgui = ImGui::CreateContext(&s->atlas);
    ImGui::SetCurrentContext(s->imgui);
    ImGuiIO& io = ImGui::GetIO();
    // A null name stops ImGui from writing its settings file to the working directory; the log
    // name is cleared likewise.
    io.IniFilename = nullptr;
    io.LogFilename = nullptr;
    ImGui_ImplOpenGL3_Init(detail::GlslVersionLine());
    ImGui::SetCurrentContext(previous);
    states.emplace(glContext, s);
    return *s;
}

// Picks the smallest baked size not below the request, so glyphs are shrunk rather than enlarged:
// 20 gives the 32 font. Requests above 64 stop at the last entry and are scaled up from it.
ImFont* FontFor(const GlState& s, float size, bool bold) {
    size_t i = 0;
    while (i + 1 < kFontSizes.size() && kFontSizes[i] < size)
        ++i;
    return bold ? s.bold[i] : s.regular[i];
}

// Loads a texture on first use and caches it by path. A failure is cached too, so a bad path is
// logged once per context instead of on every frame, and it returns 0, which the caller treats as
// nothing to draw.
GLuint TextureFor(GlState& s, const std::string& path, Log& log) {
    Texture& t = s.textures[path];
    if (t.id || t.failed) return t.id;
    std::filesystem::path file;
    std::string error;
    int w = 0, h = 0, n = 0;
    unsigned char* pixels = nullptr;
    // The final 4 forces RGBA output whatever the file holds, matching the GL_RGBA upload below; n
    // only receives the file's own channel count.
    if (ResolveContentPath(path, file, error)) pixels = stbi_load(file.string().c_str(), &w, &h, &n, 4);
    if (!pixels) {
        t.failed = true;
        log.Error("GUI: texture \"" + path +
                  "\" not loaded: " + (error.empty() ? stbi_failure_reason() : error));
        return 0;
    }
    glGenTextures(1, &t.id);
    glBindTexture(GL_TEXTURE_2D, t.id);
    // Only level 0 is uploaded, so the minifying filter must be one without mipmaps; GL's default
    // would leave the texture incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    stbi_image_free(pixels);
    return t.id;
}

// Clamps before scaling so that out-of-range channels cannot spill into neighbouring bytes of the
// packed value. Rounding is to nearest: 0.35 * 255 = 89.25 becomes 89.
ImU32 ToImColor(Color c) {
    c = glm::clamp(c, Color(0), Color(1));
    auto byte = [](float v) { return int(std::lround(v * 255)); };
    return IM_COL32(byte(c.x), byte(c.y), byte(c.z), byte(c.w));
}

// The part of one run that falls on one line. It points into the runs of DrawText's local copy, so
// it is valid only during that call.
struct Piece {
    const TextRun* run;
    size_t begin, end; // byte range of run->text
    ImFont* font;
    float width;
};
struct Line {
    std::vector<Piece> pieces;
    float width = 0, height = 0;
};

// Draws in window pixels: rectangles and font sizes in GUI units times k.
void DrawText(ImDrawList& dl, const GlState& s, const GuiDraw& unscaled, float k) {
    if (unscaled.runs.empty()) return;
    GuiDraw d = unscaled;
    d.rect = {d.rect.x * k, d.rect.y * k, d.rect.width * k, d.rect.height * k};
    for (TextRun& run : d.runs)
        run.size *= k;
    std::vector<Line> lines(1);
    for (const TextRun& run : d.runs) {
        ImFont* font = FontFor(s, run.size, run.bold);
        size_t start = 0;
        // Splits the run at newlines. The <= lets a trailing newline yield an empty last piece:
        // "a\n" gives ranges [0,1) and [2,2), hence two lines. A run without a newline continues
        // the line the previous run left open.
        while (start <= run.text.size()) {
            size_t nl = run.text.find('\n', start);
            size_t stop = nl == std::string::npos ? run.text.size() : nl;
            const char* b = run.text.data() + start;
            // The huge maximum width and zero wrap width turn off clipping and wrapping, so lines
            // break only at '\n'.
            const float w = font->CalcTextSizeA(run.size, 1e9f, 0, b, run.text.data() + stop).x;
            Line& line = lines.back();
            line.pieces.push_back({&run, start, stop, font, w});
            line.width += w;
            line.height = std::max(line.height, run.size);
            if (nl == std::string::npos) break;
            lines.emplace_back();
            start = nl + 1;
        }
    }
    float total = 0;
    for (Line& l : lines) {
        if (l.height == 0) l.height = d.runs.front().size;
        total += l.height;
    }
    const int a = int(d.style.alignment);
    // Depends on TextAnchor listing its values row by row, three to a row: MiddleRight is 5,
    // giving column 2 and row 1.
    const int column = a % 3, row = a / 3;
    // Text taller than the rectangle overflows it: with height 100 and total 140, middle alignment
    // starts 20 pixels above the top.
    float y = d.rect.y + (row == 0 ? 0 : row == 1 ? (d.rect.height - total) * 0.5f : d.rect.height - total);
    for (const Line& l : lines) {
        float x = d.rect.x + (column == 0   ? 0
                              : column == 1 ? (d.rect.width - l.width) * 0.5f
                                            : d.rect.width - l.width);
        for (const Piece& p : l.pieces) {
            const char* b = p.run->text.data() + p.begin;
            // Smaller runs are pushed down to the bottom of the line: a 16 pixel run on a 32 pixel
            // line starts 16 lower.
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
    // The size test also protects the division by screen.height below.
    if (!glContext || screen.width <= 0 || screen.height <= 0) return false;
    const float pw = float(screen.PixelWidth()), ph = float(screen.PixelHeight());
    // Height alone sets the scale for both axes: 2160 pixels over 1080 units gives k = 2.
    const float k = ph / float(screen.height);
    GlState& s = StateFor(glContext, log);
    ImGuiContext* previous = ImGui::GetCurrentContext();
    ImGui::SetCurrentContext(s.imgui);
    ImGuiIO& io = ImGui::GetIO();
    io.DisplaySize = ImVec2(pw, ph);
    // Coordinates are already in pixels, so ImGui must not scale them again.
    io.DisplayFramebufferScale = ImVec2(1, 1);
    // ImGui requires a positive time step; a fixed one will do, as no widgets are run here.
    io.DeltaTime = 1.0f / 60.0f;
    ImGui_ImplOpenGL3_NewFrame();
    ImGui::NewFrame();
    ImDrawList& dl = *ImGui::GetForegroundDrawList();

    for (const GuiDraw& d : draws) {
        const ImVec2 p0(d.rect.x * k, d.rect.y * k),
            p1((d.rect.x + d.rect.width) * k, (d.rect.y + d.rect.height) * k);
        switch (d.kind) {
        case GuiDraw::Kind::Texture:
        case GuiDraw::Kind::Image:
            if (d.rect.width <= 0 || d.rect.height <= 0) break;
            if (d.texture.empty()) {
                dl.AddRectFilled(p0, p1, ToImColor(d.color));
            } else if (GLuint id = TextureFor(s, d.texture, log)) {
                // uv holds the top-left corner in x, y and the bottom-right corner in z, w.
                dl.AddImage(reinterpret_cast<ImTextureID>(static_cast<intptr_t>(id)), p0, p1,
                            ImVec2(d.uv.x, d.uv.y), ImVec2(d.uv.z, d.uv.w), ToImColor(d.color));
            }
            break;
        case GuiDraw::Kind::Box:
        case GuiDraw::Kind::Button:
            // A fully transparent background skips the button outline as well as the fill, but the
            // text is still drawn.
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
