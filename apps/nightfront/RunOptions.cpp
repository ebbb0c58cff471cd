/*
 * Turns the command line into a RunOptions. ParseRunOptions goes through the arguments once,
 * storing each value and stopping at the first malformed one. Rules that involve several flags are
 * checked after that loop, since flags may come in any order, and the run mode is chosen last. A
 * failure returns false with a message in error. FrameCount later turns the accepted duration into
 * frames and relies on the limits enforced here.
 */
#include "apps/nightfront/RunOptions.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string_view>

namespace nf {

namespace {

// A frame time outside these is no game frame: the fixed steps per frame and the frame counts
// they give stay within bounds.
constexpr double kMinFrameTime = 1e-4;
// As a decimal on the command line, 0.3333 is accepted and 0.3334 is refused.
constexpr double kMaxFrameTime = 1.0 / 3.0;

// Accepts a decimal integer only if it fills the whole text and fits T; spaces and a leading plus
// sign are refused. The output may change even on failure: "12x" writes 12 before the leftover x
// makes it return false.
template <class T> bool ParseWhole(std::string_view s, T& out) {
    if (s.empty()) return false;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && end == s.data() + s.size();
}

// The copy supplies the terminator strtod needs, which a string_view doesn't promise. Exponents
// such as "1e-2" are fine, but "1/60" stops at the slash and fails, so a frame time must be given
// as a decimal. The finite check turns away "inf", "nan" and overflowing input such as "1e999".
bool ParseNumber(std::string_view s, double& out) {
    if (s.empty() || s.size() > 64) return false;
    std::string text(s);
    char* end = nullptr;
    out = std::strtod(text.c_str(), &end);
    return end == text.c_str() + text.size() && std::isfinite(out);
}

} // namespace

// Kept in step with ParseRunOptions by hand: a new flag or changed default has to be entered here
// too.
const char* UsageText() {
    return "usage: nightfront [--headless] [--scene N | --scene-file PATH] [--input TIMELINE.json]\n"
           "                  [--frames N | --seconds S] [--dt SECONDS] [--seed N] [--data-dir DIR]\n"
           "                  [--content DIR] [--set KEY=VALUE ...] [--dump OBJECT/PATH:Component.field "
           "...]\n"
           "                  [--record FILE] [--hash-every N [--hash-objects]] [--screenshot OUT.png]\n"
           "                  [--bot] [--verbose] [--render-scale S|auto] [--quality low|medium|high]\n"
           "                  [--window WxH] [--fullscreen] [--stats]\n"
           "       nightfront --check-content [--content DIR]\n"
           "defaults: --scene 0, --frames 60, --dt 1/60, --seed 1, --data-dir the user's data folder\n";
}

// Negative seconds mean that no duration was given, as the parser refuses negative input.
// Otherwise a started frame counts in full: 0.51 s at 0.1 s per frame is 5.1 frames, so 6. dt must
// not be zero.
int64_t RunOptions::FrameCount() const {
    if (seconds < 0) return frames;
    // A hair under a whole frame still counts as that frame: 1 s at 1/60 is 60 frames.
    return int64_t(std::ceil(seconds / dt - 1e-9));
}

// Expects o to hold the defaults and writes into it as it goes, so after a failure it may be
// partly changed. A repeated flag replaces the earlier value, except that --set and --dump add to
// their lists.
bool ParseRunOptions(int argc, const char* const* argv, RunOptions& o, std::string& error) {
    bool headless = false, check = false, help = false;
    // The frame count and scene index have valid defaults, so their values can't show whether the
    // flag was given. Seconds and the scene file need no such marker: negative and empty mean
    // absent.
    bool framesGiven = false, sceneGiven = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view flag = argv[i];
        // Takes the next argument whatever it looks like and moves i past it, so the loop doesn't
        // read it again as a flag. In "--scene --bot", "--bot" becomes the scene value and then
        // fails as a number.
        auto value = [&](std::string_view& v) {
            if (i + 1 >= argc) {
                error = std::string(flag) + " needs a value";
                return false;
            }
            v = argv[++i];
            return true;
        };
        std::string_view v;
        if (flag == "--headless") {
            headless = true;
        } else if (flag == "--check-content") {
            check = true;
        } else if (flag == "--help" || flag == "-h") {
            // Parsing goes on after this, so a bad argument later in the line is still reported as
            // an error.
            help = true;
        } else if (flag == "--scene") {
            if (!value(v)) return false;
            if (!ParseWhole(v, o.scene) || o.scene < 0) {
                error = "--scene: \"" + std::string(v) + "\" is not a scene index";
                return false;
            }
            sceneGiven = true;
        } else if (flag == "--scene-file") {
            if (!value(v)) return false;
            if (v.empty()) {
                error = "--scene-file: empty path";
                return false;
            }
            o.sceneFile = v;
        } else if (flag == "--input") {
            if (!value(v)) return false;
            o.input = v;
        } else if (flag == "--frames") {
            if (!value(v)) return false;
            // Zero is allowed. The 32-bit ceiling matches the one applied to --seconds below.
            if (!ParseWhole(v, o.frames) || o.frames < 0 || o.frames > std::numeric_limits<int32_t>::max()) {
                error = "--frames: \"" + std::string(v) + "\" is not a frame count";
                return false;
            }
            framesGiven = true;
        } else if (flag == "--seconds") {
            if (!value(v)) return false;
            if (!ParseNumber(v, o.seconds) || o.seconds < 0 || o.seconds > 1e7) {
                error = "--seconds: \"" + std::string(v) + "\" is not a duration";
                return false;
            }
        } else if (flag == "--dt") {
            if (!value(v)) return false;
            if (!ParseNumber(v, o.dt) || o.dt < kMinFrameTime || o.dt > kMaxFrameTime) {
                error = "--dt: \"" + std::string(v) + "\" is not a frame time between 0.0001 and 1/3 s";
                return false;
            }
        } else if (flag == "--seed") {
            if (!value(v)) return false;
            if (!ParseWhole(v, o.seed)) {
                error = "--seed: \"" + std::string(v) + "\" is not a whole number";
                return false;
            }
        } else if (flag == "--data-dir") {
            if (!value(v)) return false;
            if (v.empty()) {
                error = "--data-dir: empty path";
                return false;
            }
            o.dataDir = v;
        } else if (flag == "--content") {
            if (!value(v)) return false;
            if (v.empty()) {
                error = "--content: empty path";
                return false;
            }
            o.contentDir = v;
        } else if (flag == "--set") {
            if (!value(v)) return false;
            // Splits at the first equals sign: "volume=3" gives the key "volume" and 3, while
            // "a=b=3" fails because "b=3" is no number. Whether the key names a known setting is
            // not checked here.
            const size_t eq = v.find('=');
            int n = 0;
            if (eq == std::string_view::npos || eq == 0 || !ParseWhole(v.substr(eq + 1), n)) {
                error = "--set: \"" + std::string(v) + "\" is not KEY=WHOLE_NUMBER";
                return false;
            }
            o.sets.emplace_back(std::string(v.substr(0, eq)), n);
        } else if (flag == "--dump") {
            if (!value(v)) return false;
            // Only the shape is checked: a first colon with text on both sides. The text is kept
            // whole, and the headless summary uses it as the key for the value.
            const size_t colon = v.find(':');
            if (colon == std::string_view::npos || colon == 0 || colon + 1 == v.size()) {
                error = "--dump: \"" + std::string(v) + "\" is not OBJECT/PATH:Component.field";
                return false;
            }
            o.dumps.emplace_back(v);
        } else if (flag == "--record") {
            if (!value(v)) return false;
            if (v.empty()) {
                error = "--record: empty path";
                return false;
            }
            o.record = v;
        } else if (flag == "--hash-every") {
            if (!value(v)) return false;
            // At least 1, because 0 stands for no periodic hashes.
            if (!ParseWhole(v, o.hashEvery) || o.hashEvery < 1) {
                error = "--hash-every: \"" + std::string(v) + "\" is not a frame count";
                return false;
            }
        } else if (flag == "--hash-objects") {
            o.hashObjects = true;
        } else if (flag == "--bot") {
            o.bot = true;
        } else if (flag == "--window") {
            if (!value(v)) return false;
            const size_t x = v.find('x');
            // 64-bit, so a width such as 5000000000 still parses and is refused by the range
            // check; the casts to int below are then within range.
            int64_t w = 0, h = 0;
            if (x == std::string_view::npos || !ParseWhole(v.substr(0, x), w) ||
                !ParseWhole(v.substr(x + 1), h) || w < 64 || h < 64 || w > 16384 || h > 16384) {
                error = "--window: expected WIDTHxHEIGHT, each 64 to 16384 pixels, e.g. 2400x1080";
                return false;
            }
            o.windowWidth = int(w);
            o.windowHeight = int(h);
        } else if (flag == "--fullscreen") {
            o.fullscreen = true;
        } else if (flag == "--render-scale") {
            if (!value(v)) return false;
            double scale = 0;
            // "auto" only sets the adaptive flag and leaves the fixed scale as it was.
            if (v == "auto") {
                o.adaptiveScale = true;
            } else if (ParseNumber(v, scale) && scale >= 0.5 && scale <= 1) {
                o.renderScale = float(scale);
            } else {
                error = "--render-scale: \"" + std::string(v) + "\" is not a scale from 0.5 to 1 or auto";
                return false;
            }
        } else if (flag == "--quality") {
            if (!value(v)) return false;
            o.quality = ParseQualityPreset(v);
            // An empty result means the name was not recognised.
            if (!o.quality) {
                error = "--quality: \"" + std::string(v) + "\" is not low, medium or high";
                return false;
            }
        } else if (flag == "--verbose") {
            o.verbose = true;
        } else if (flag == "--stats") {
            o.stats = true;
        } else if (flag == "--screenshot") {
            if (!value(v)) return false;
            if (v.empty()) {
                error = "--screenshot: empty path";
                return false;
            }
            o.screenshot = v;
        } else {
            // Arguments without dashes end up here too, as there are no positional ones.
            error = "unknown argument \"" + std::string(flag) + "\"";
            return false;
        }
    }
    if (framesGiven && o.seconds >= 0) {
        error = "--frames and --seconds exclude each other";
        return false;
    }
    if (sceneGiven && !o.sceneFile.empty()) {
        error = "--scene and --scene-file exclude each other";
        return false;
    }
    // The flags add up as 0 or 1, so a sum above 1 means at least two were given.
    if (headless + check + help > 1) {
        error = "--headless, --check-content and --help exclude each other";
        return false;
    }
    // Checked in floating point: the whole-number count of a huge run would overflow.
    if (o.seconds >= 0 && std::ceil(o.seconds / o.dt) > double(std::numeric_limits<int32_t>::max())) {
        // For example, 1e7 s at 1/60 is 600 million frames and fits, but at 0.0001 it is 1e11 and
        // does not.
        error = "--seconds: too many frames at this --dt";
        return false;
    }
    // argc includes the program name: 2 is the bare flag, and 4 with a content folder set can only
    // be the flag plus --content DIR.
    if (check && argc > 2 && (o.contentDir.empty() || argc != 4)) {
        error = "--check-content takes only --content DIR";
        return false;
    }
    if (o.hashObjects && o.hashEvery == 0) {
        error = "--hash-objects goes with --hash-every N";
        return false;
    }
    if (o.bot && !headless) {
        error = "--bot plays headless runs only; add --headless";
        return false;
    }
    // A width of 0 means --window was not given, as accepted widths start at 64.
    if (headless && (o.windowWidth > 0 || o.fullscreen)) {
        error = "--window and --fullscreen need the window; leave out --headless";
        return false;
    }
    if (headless && !o.screenshot.empty()) {
        error = "--screenshot needs the window; leave out --headless";
        return false;
    }
    // At most one of the three is set by now, so the order of the tests doesn't matter; with none
    // set, the game opens its window.
    o.mode = help       ? RunOptions::Mode::Help
             : check    ? RunOptions::Mode::CheckContent
             : headless ? RunOptions::Mode::Headless
                        : RunOptions::Mode::Windowed;
    return true;
}

} // namespace nf
