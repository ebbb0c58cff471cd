#pragma once
// Frame times as a player or a tester sees them: the last few seconds split into game step,
// render, GUI and the wait to present, a summary for logs and reports, and an overlay with the
// frame rate and a graph, shown by F3 or a four-finger tap.

#include "engine/scene/World.h"

#include <string>
#include <vector>

namespace nf {

struct FrameSample {
    double step = 0, render = 0, gui = 0, present = 0; // seconds
    double Total() const { return step + render + gui + present; }
};

struct FrameSummary {
    int frames = 0;
    double meanMs = 0, p95Ms = 0, maxMs = 0; // whole frames
    double stepMeanMs = 0, stepP95Ms = 0;    // the game step alone
    double renderMeanMs = 0, guiMeanMs = 0, presentMeanMs = 0;
    std::string Text() const; // one line for a log
    std::string Json() const; // one object for the headless report
};

class FrameStats {
public:
    explicit FrameStats(size_t keep = 240) : keep_(keep) {}
    void Add(const FrameSample& s);
    // Over every frame added (p95 from the kept window when more than it holds were added).
    FrameSummary Summarize() const;
    const std::vector<FrameSample>& Recent() const { return recent_; } // oldest first
    int Count() const { return total_; }

private:
    size_t keep_;
    std::vector<FrameSample> recent_;
    int total_ = 0;
    double sum_ = 0, stepSum_ = 0, renderSum_ = 0, guiSum_ = 0, presentSum_ = 0, max_ = 0;
};

// Feeds itself from each frame's times (the window host adds the wait to present) and draws
// the overlay at the end of the GUI pass while it is shown.
class FrameTimeOverlay : public WorldService {
public:
    explicit FrameTimeOverlay(World& world) : world_(world) {}
    static FrameTimeOverlay& Of(World& world) { return world.GetOrAddService<FrameTimeOverlay>(); }

    int Order() const override { return 150; } // after the GUI service opened the pass
    void BeginFrame() override;
    void BeginGui() override;

    void AddPresent(double seconds) { pendingPresent_ = seconds; }
    bool shown = false;
    const FrameStats& stats() const { return stats_; }

private:
    World& world_;
    FrameStats stats_;
    double pendingPresent_ = 0;
    int lastFingers_ = 0;
    bool first_ = true;
};

} // namespace nf
