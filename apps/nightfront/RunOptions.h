#pragma once
#include "engine/render/RenderQuality.h"

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace nf {

// The command line of the game executable. The headless form is a contract that tests and
// tools rely on; keep it stable.
struct RunOptions {
    enum class Mode { Windowed, Headless, CheckContent, Help };
    Mode mode = Mode::Windowed;
    int scene = 0;
    std::string sceneFile; // instead of a build-list index
    std::string input;     // timeline JSON
    int64_t frames = 60;
    double seconds = -1; // >= 0 when given instead of frames
    double dt = 1.0 / 60.0;
    uint64_t seed = 1;
    std::string dataDir;
    std::string contentDir;
    std::vector<std::pair<std::string, int>> sets;
    std::vector<std::string> dumps;
    std::string record;
    std::string screenshot;
    int hashEvery = 0;        // > 0: a "hash: FRAME HASH" line after every this many frames
    bool hashObjects = false; // with hashEvery: each object's transform and field hashes follow
    bool bot = false;      // headless: the aiming bot plays, and the run ends at the mission-complete screen
    bool verbose = false;  // windowed: log lines on the terminal instead of the log file
    bool stats = false;    // headless: frame-time figures in the report
    float renderScale = 1; // window: share of the frame the cameras draw at, 0.5..1
    bool adaptiveScale = false;            // window: the governor picks the scale that holds the frame rate
    int windowWidth = 0, windowHeight = 0; // --window WxH; 0 opens at the desktop's size
    bool fullscreen = false;
    std::optional<QualityPreset> quality; // window: graphics preset; unset keeps the game's own

    int64_t FrameCount() const; // frames, or the frames that cover `seconds`
};

// False with a reason for anything odd; never throws.
bool ParseRunOptions(int argc, const char* const* argv, RunOptions& out, std::string& error);
const char* UsageText();

} // namespace nf
