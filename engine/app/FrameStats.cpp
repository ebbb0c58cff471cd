/*
 * Running totals cover every frame added, while a bounded window of recent samples supplies the
 * 95th percentiles and the graph's bars. The overlay's BeginFrame joins the world's times for the
 * finished frame with the wait given to AddPresent and adds them as one sample. BeginGui reads the
 * summary and the window back and draws them. Samples stay in seconds; Summarize turns them into
 * milliseconds.
 */
#include "engine/app/FrameStats.h"

#include "engine/input/Input.h"
#include "engine/ui/Gui.h"
#include "engine/ui/TouchControls.h"

#include <algorithm>
#include <cstdio>

namespace nf {

void FrameStats::Add(const FrameSample& s) {
    // Dropping the front keeps the window oldest first. With keep_ at 0 the sizes match on an
    // empty vector, so the second test stops an erase from nothing.
    if (recent_.size() == keep_ && !recent_.empty()) recent_.erase(recent_.begin());
    if (keep_ > 0) recent_.push_back(s);
    ++total_;
    const double t = s.Total();
    sum_ += t;
    stepSum_ += s.step;
    renderSum_ += s.render;
    guiSum_ += s.gui;
    presentSum_ += s.present;
    max_ = std::max(max_, t);
}

FrameSummary FrameStats::Summarize() const {
    FrameSummary r;
    r.frames = total_;
    // No frames yet: the zeroed summary goes back before anything is divided by the count.
    if (total_ == 0) return r;
    const double n = total_;
    r.meanMs = sum_ / n * 1e3;
    r.maxMs = max_ * 1e3;
    r.stepMeanMs = stepSum_ / n * 1e3;
    r.renderMeanMs = renderSum_ / n * 1e3;
    r.guiMeanMs = guiSum_ / n * 1e3;
    r.presentMeanMs = presentSum_ / n * 1e3;
    // Each call copies one value per sample, because nth_element reorders what it works on and the
    // window must keep its order for the graph.
    auto p95 = [&](auto value) {
        std::vector<double> v;
        v.reserve(recent_.size());
        for (const FrameSample& s : recent_)
            v.push_back(value(s));
        if (v.empty()) return 0.0;
        // Rounds to the nearest rank: 240 samples give 239 * 0.95 + 0.5 = 227.55, so index 227; a
        // single sample gives index 0.
        const size_t k = std::min(v.size() - 1, size_t(double(v.size() - 1) * 0.95 + 0.5));
        std::nth_element(v.begin(), v.begin() + long(k), v.end());
        return v[k] * 1e3;
    };
    r.p95Ms = p95([](const FrameSample& s) { return s.Total(); });
    r.stepP95Ms = p95([](const FrameSample& s) { return s.step; });
    return r;
}

std::string FrameSummary::Text() const {
    char buf[256];
    std::snprintf(
        buf, sizeof buf,
        "frame time over %d frames: mean %.2f ms, p95 %.2f ms, max %.2f ms (step %.2f, render %.2f, "
        "gui %.2f, present %.2f ms mean)",
        frames, meanMs, p95Ms, maxMs, stepMeanMs, renderMeanMs, guiMeanMs, presentMeanMs);
    return buf;
}

std::string FrameSummary::Json() const {
    char buf[320];
    std::snprintf(buf, sizeof buf,
                  "{\"frames\":%d,\"meanMs\":%.4f,\"p95Ms\":%.4f,\"maxMs\":%.4f,\"stepMeanMs\":%.4f,"
                  "\"stepP95Ms\":%.4f,\"renderMeanMs\":%.4f,\"guiMeanMs\":%.4f,\"presentMeanMs\":%.4f}",
                  frames, meanMs, p95Ms, maxMs, stepMeanMs, stepP95Ms, renderMeanMs, guiMeanMs,
                  presentMeanMs);
    return buf;
}

// A sample is added one frame late, since the wait to present is known only after the frame's own
// work. The first call has no finished frame to record, and clearing the wait makes a frame
// without AddPresent count as zero wait.
void FrameTimeOverlay::BeginFrame() {
    // The frame that just ended: its world times and the wait to present it.
    if (!first_) {
        const FrameTimes& t = world_.LastFrameTimes();
        stats_.Add({t.step, t.render, t.gui, pendingPresent_});
    }
    first_ = false;
    pendingPresent_ = 0;
}

void FrameTimeOverlay::BeginGui() {
    Gui& gui = Gui::Of(world_);
    if (const Input* in = gui.input(); in && in->GetKeyDown("F3")) shown = !shown;
    const int fingers = TouchService::Of(world_).FingersDown();
    // Flips only when the count crosses from below four to four or more, so fingers held down
    // don't toggle it every frame. This runs before the early return, or a hidden overlay could
    // not be brought back.
    if (fingers >= 4 && lastFingers_ < 4) shown = !shown;
    lastFingers_ = fingers;
    if (!shown) return;

    const FrameSummary sum = stats_.Summarize();
    const Screen& screen = world_.screen();
    const float w = 360, h = 150, x = float(screen.width) - w - 12, y = float(screen.height) * 0.25f;
    // Colour and depth belong to the shared Gui, so both are put back at the end for whatever
    // draws next.
    const Color keep = gui.color;
    const float keepDepth = gui.depth;
    gui.depth = -10000; // over everything else in the pass
    // Plain white tinted by the drawing colour; the skin's box would shade it.
    constexpr const char* kWhite = "generated/textures/white.png";
    gui.color = {0, 0, 0, 0.6f};
    gui.DrawTexture({x, y, w, h}, kWhite);
    gui.color = {1, 1, 1, 1};
    char line[160];
    std::snprintf(line, sizeof line, "%.0f fps  %.1f ms  p95 %.1f",
                  sum.meanMs > 0 ? 1000.0 / sum.meanMs : 0.0, sum.meanMs, sum.p95Ms);
    gui.Label({x + 8, y + 4, w - 16, 24}, line);
    std::snprintf(line, sizeof line, "step %.2f  render %.2f  gui %.2f  wait %.2f", sum.stepMeanMs,
                  sum.renderMeanMs, sum.guiMeanMs, sum.presentMeanMs);
    gui.Label({x + 8, y + 26, w - 16, 22}, line);
    // The graph: one bar a frame, stacked step / render / GUI / wait, 33 ms to the top.
    const auto& recent = stats_.Recent();
    // 240 is the default window of FrameStats: 344 units shared by 240 bars is about 1.43 each. A
    // longer window would run past the panel's right edge.
    const float gx = x + 8, gy = y + h - 8, gh = 90, bar = (w - 16) / 240.0f;
    const Color colors[] = {
        {0.3f, 0.9f, 0.3f, 1}, {0.3f, 0.6f, 1, 1}, {1, 0.8f, 0.2f, 1}, {0.8f, 0.3f, 0.3f, 1}};
    for (size_t i = 0; i < recent.size(); ++i) {
        const FrameSample& s = recent[i];
        const double parts[] = {s.step, s.render, s.gui, s.present};
        float top = gy;
        for (int p = 0; p < 4; ++p) {
            // 33 ms fills the 90 units, so a 16.5 ms part is 45 tall. The room left caps it, and
            // once a stack reaches the top the remaining parts get no length and are skipped.
            const float len = std::min(top - (gy - gh), float(parts[p] / 0.033 * gh));
            if (len < 0.5f) continue;
            gui.color = colors[p];
            gui.DrawTexture({gx + float(i) * bar, top - len, std::max(1.0f, bar), len}, kWhite);
            top -= len;
        }
    }
    gui.color = keep;
    gui.depth = keepDepth;
}

} // namespace nf
