/*
 * One table ties each option's key to its range and its field through a member pointer, so
 * loading, setting and resetting all walk the same rows. BeginFrame pushes the values to the
 * sound, the screen and the touch controls each frame. Render widens the cameras and BeginGui puts
 * them back, so the two must run in that order around the drawing. Changes made here raise
 * revision_, which tells BeginFrame when the touch layout has to be rebuilt.
 */
#include "engine/app/Options.h"

#include "engine/audio/AudioService.h"
#include "engine/render/Camera.h"
#include "engine/ui/TouchControls.h"

#include <algorithm>

namespace nf {

namespace {

using K = OptionInfo::Kind;

// The first string of a row is the key in the options file, so renaming it orphans saved values. A
// Choice row needs one name for each value from min to max, in order. Being static, the table
// keeps the pointers handed out by FindOption valid.
const std::vector<OptionInfo>& OptionTable() {
    static const std::vector<OptionInfo> table = {
        {"mouseSensitivity", "Mouse sensitivity", "Controls", &Options::mouseSensitivity, 10, 400, 10},
        {"stickSensitivity", "Stick sensitivity", "Controls", &Options::stickSensitivity, 10, 400, 10},
        {"touchSensitivity", "Touch sensitivity", "Controls", &Options::touchSensitivity, 10, 400, 10},
        {"invertY", "Invert look up/down", "Controls", &Options::invertY, 0, 1, 1, K::Flag},
        {"aimHold", "Aim", "Controls", &Options::aimHold, 0, 1, 1, K::Choice, {"Toggle", "Hold"}},
        {"aimAssist", "Aim assist (stick, touch)", "Controls", &Options::aimAssist, 0, 100, 10},
        {"gyro",
         "Gyro aim",
         "Controls",
         &Options::gyro,
         0,
         2,
         1,
         K::Choice,
         {"Off", "While aiming", "Always"}},
        {"gyroSensitivity", "Gyro sensitivity", "Controls", &Options::gyroSensitivity, 10, 400, 10},
        {"fieldOfView", "Field of view", "Display", &Options::fieldOfView, 70, 150, 5},
        {"renderScale", "Render scale", "Display", &Options::renderScale, 50, 100, 5},
        {"frameRateCap",
         "Frame-rate cap",
         "Display",
         &Options::frameRateCap,
         0,
         3,
         1,
         K::Choice,
         {"Display", "30 fps", "60 fps", "120 fps"}},
        {"quality", "Quality", "Display", &Options::quality, 0, 2, 1, K::Choice, {"Low", "Medium", "High"}},
        {"fullscreen", "Fullscreen", "Display", &Options::fullscreen, 0, 1, 1, K::Flag, {}, true},
        {"windowSize",
         "Window size",
         "Display",
         &Options::windowSize,
         0,
         4,
         1,
         K::Choice,
         {"As started", "1280 x 720", "1600 x 900", "1920 x 1080", "2560 x 1440"},
         true},
        {"hudScale", "HUD scale", "Display", &Options::hudScale, 50, 150, 5},
        {"touchOpacity", "Touch controls opacity", "Display", &Options::touchOpacity, 20, 250, 10},
        {"masterVolume", "Master volume", "Sound", &Options::masterVolume, 0, 100, 5},
        {"effectsVolume", "Effects volume", "Sound", &Options::effectsVolume, 0, 100, 5},
        {"musicVolume", "Music volume", "Sound", &Options::musicVolume, 0, 100, 5},
        {"viewDips", "View dips", "Comfort", &Options::viewDips, 0, 1, 1, K::Flag},
        {"cameraBob", "Camera bob", "Comfort", &Options::cameraBob, 0, 1, 1, K::Flag},
        {"shake", "Screen shake", "Comfort", &Options::shake, 0, 1, 1, K::Flag},
        {"weaponSway", "Weapon sway", "Comfort", &Options::weaponSway, 0, 1, 1, K::Flag},
    };
    return table;
}

} // namespace

std::span<const OptionInfo> AllOptions() {
    return OptionTable();
}

// Returns null for a key that isn't in the table, which callers must check.
const OptionInfo* FindOption(std::string_view key) {
    for (const OptionInfo& o : OptionTable())
        if (key == o.key) return &o;
    return nullptr;
}

std::string OptionValueText(const OptionInfo& info, int value) {
    switch (info.kind) {
    case K::Flag:
        return value ? "On" : "Off";
    case K::Choice: {
        // Choices are indexed from the minimum: quality 2 with minimum 0 reads "High". A value
        // with no name shows as its number.
        const int i = value - info.min;
        return i >= 0 && i < int(info.choices.size()) ? info.choices[size_t(i)] : std::to_string(value);
    }
    case K::Number:
        return std::to_string(value);
    // Leaves the switch for the shared return below, so 70 reads "70%".
    case K::Percent:
        break;
    }
    return std::to_string(value) + "%";
}

std::span<const WindowSize> WindowSizes() {
    static const WindowSize sizes[] = {{1280, 720}, {1600, 900}, {1920, 1080}, {2560, 1440}};
    return sizes;
}

// The cast is there because the lookup needs a non-const world; the options are only read. A world
// without the service gets the defaults, so callers need no check of their own.
const Options& OptionsService::Get(const World& world) {
    static const Options defaults;
    const auto* s = const_cast<World&>(world).service<OptionsService>();
    return s ? s->options() : defaults;
}

// A key missing from the file leaves the field at its default. A value out of range is reported
// and ignored, not clamped, and the file is left as it was.
OptionsService::OptionsService(World& world, std::filesystem::path file)
    : world_(world), store_(std::move(file), world.log()) {
    for (const OptionInfo& info : OptionTable()) {
        if (!store_.HasKey(info.key)) continue;
        const int v = store_.GetInt(info.key);
        if (v < info.min || v > info.max) {
            // A hand-edited value: the default is what the game would have done.
            world.log().Error("options: " + store_.File().string() + ": key \"" + info.key + "\": value " +
                              std::to_string(v) + " is outside " + std::to_string(info.min) + ".." +
                              std::to_string(info.max) + "; using the default");
            continue;
        }
        options_.*info.field = v;
    }
}

int OptionsService::Set(const OptionInfo& info, int value) {
    value = std::clamp(value, info.min, info.max);
    // The HasKey test lets a player's choice of the default value be stored the first time.
    // Setting the same stored value again writes nothing and leaves the revision alone.
    if (options_.*info.field == value && store_.HasKey(info.key)) return value;
    options_.*info.field = value;
    store_.SetInt(info.key, value);
    ++revision_;
    return value;
}

// Deletes only the table's keys, so extras such as key bindings and the touch layout survive.
void OptionsService::ResetOptions() {
    const Options defaults;
    for (const OptionInfo& info : OptionTable()) {
        options_.*info.field = defaults.*info.field;
        store_.DeleteKey(info.key);
    }
    ++revision_;
}

void OptionsService::EraseExtras(std::string_view prefix) {
    // Keys are gathered first, because deleting while walking the store's own collection could
    // invalidate the loop. An empty prefix would match every key, the options' own included.
    std::vector<std::string> keys;
    for (const auto& [k, v] : store_.All())
        if (k.compare(0, prefix.size(), prefix) == 0) keys.push_back(k);
    for (const std::string& k : keys)
        store_.DeleteKey(k);
    ++revision_;
}

void OptionsService::BeginFrame() {
    if (auto* audio = world_.service<AudioService>()) {
        audio->masterVolume = float(options_.masterVolume) / 100;
        audio->effectsVolume = float(options_.effectsVolume) / 100;
        audio->musicVolume = float(options_.musicVolume) / 100;
    }
    world_.screen().guiScaleFactor = float(options_.hudScale) / 100;
    if (auto* touch = world_.service<TouchService>()) {
        // A sensitivity of 150 gives 1.5 on both axes, and invertY makes the vertical one -1.5.
        touch->lookScale = {float(options_.touchSensitivity) / 100,
                            float(options_.touchSensitivity) / 100 * (options_.invertY ? -1.0f : 1.0f)};
        touch->opacity = float(options_.touchOpacity) / 100;
        // The layout is rebuilt only after the revision moves, which spares parsing the keys every
        // frame. It starts from empty so that controls whose keys were deleted lose their old
        // changes.
        if (touchRevision_ != revision_) {
            touchRevision_ = revision_;
            touch->layout.clear();
            touch->mirror = false;
            for (const auto& [k, v] : store_.All()) {
                if (k.compare(0, kTouchPrefix.size(), kTouchPrefix) != 0) continue;
                const std::string rest = k.substr(kTouchPrefix.size());
                if (rest == "mirror") {
                    touch->mirror = v != 0;
                    continue;
                }
                // Splitting at the last dot lets a control's name hold dots itself: "a.b.x" is
                // field "x" of control "a.b". Keys with no dot or no name before it are skipped.
                const size_t dot = rest.rfind('.');
                if (dot == std::string::npos || dot == 0) continue;
                auto& c = touch->layout[rest.substr(0, dot)];
                const std::string field = rest.substr(dot + 1);
                // Stored numbers are clamped here because these keys have no table row to check
                // them against. Size and alpha are percentages: a size of 150 becomes 1.5, and 900
                // is held to 4.
                if (field == "x") c.move.x = float(std::clamp(v, -4000, 4000));
                if (field == "y") c.move.y = float(std::clamp(v, -4000, 4000));
                if (field == "size") c.size = float(std::clamp(v, 25, 400)) / 100;
                if (field == "alpha") c.opacity = float(std::clamp(v, 0, 400)) / 100;
            }
        }
    }
}

// The option is a percentage of each camera's own angle: at 120 a camera of 60 draws with 72, and
// at 100 nothing is touched. Orthographic cameras are skipped, as a field of view doesn't shape
// their picture.
void OptionsService::Render() {
    savedFov_.clear();
    if (options_.fieldOfView == 100) return;
    const float k = float(options_.fieldOfView) / 100;
    for (Camera* c : world_.FindObjectsOfType<Camera>()) {
        if (c->orthographic || !c->IsLive()) continue;
        // The original must be saved before the next line overwrites it, or BeginGui could not
        // restore it.
        savedFov_.push_back({MakeRef(c), c->fieldOfView});
        c->fieldOfView = std::clamp(c->fieldOfView * k, 1.0f, 170.0f);
    }
}

void OptionsService::BeginGui() {
    // Only the picture sees the wider view: look speed and every field read the camera's own.
    for (const SavedFov& s : savedFov_)
        if (Camera* c = s.camera.get()) c->fieldOfView = s.fieldOfView;
    // Emptied so that another GUI pass before the next Render can't put an old angle over one set
    // since.
    savedFov_.clear();
}

} // namespace nf
