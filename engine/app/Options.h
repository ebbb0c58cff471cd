#pragma once
// The player's options: look, view, sound, comfort, graphics, HUD and aiming. They live in their
// own file (options.json beside settings.json), written through the settings store, so the
// progress reset, which erases the store, never touches them, and a corrupt file is kept aside
// with one error line while play goes on with the defaults. Every default is what the game did
// before the option existed; an option the player never set changes nothing.

#include "engine/app/SettingsStore.h"
#include "engine/core/math.h"
#include "engine/scene/Ref.h"
#include "engine/scene/World.h"

#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace nf {

class Camera;

// Whole numbers only: flags are 0/1, shares are percent.
struct Options {
    int mouseSensitivity = 100; // % of the scene's look sensitivity, for mouse motion
    int stickSensitivity = 100; // % for a controller's stick
    int touchSensitivity = 100; // % for touch look drags
    int invertY = 0;            // 1: pushing up looks down (mouse, stick, touch and gyro)
    int fieldOfView = 100;      // % of the cameras' base field of view; the aimed zoom scales alike
    int masterVolume = 100;     // %
    int effectsVolume = 100;    // % of every sound that is not music
    int musicVolume = 100;      // % of sources marked as music
    int viewDips = 1;           // 0: landing and hit dips of the view are off
    int cameraBob = 1;          // 0: the view does not bob while walking and running
    int shake = 1;              // 0: hits do not shake the view
    int weaponSway = 1;         // 0: the weapon does not lag behind the look
    int renderScale = 100;      // % of the window the 3D view draws at, 50..100
    int frameRateCap = 0;       // frames per second; 0: the display's refresh rate
    int quality = 2;            // 0 low, 1 medium, 2 high
    int fullscreen = 0;         // desktop only
    int windowSize = 0;         // desktop only: 0 as started, else an entry of WindowSizes()
    int hudScale = 100;         // % of the GUI scale the screen gets
    int touchOpacity = 100;     // % of the on-screen controls' own opacity
    int aimAssist = 0;          // % strength: stick and touch look slow over an enemy. 0: off
    int gyro = 0;               // 0 off, 1 while aiming, 2 always
    int gyroSensitivity = 100;  // % of the device's own turn
    int aimHold = 0;            // 1: aim while the aim button is held; 0: a press toggles (as before)
};

// One option as the screen and the file know it.
struct OptionInfo {
    enum class Kind { Percent, Flag, Choice, Number };
    const char* key;   // name in options.json
    const char* label; // as the options screen shows it
    const char* group; // screen page: "Controls", "Display", "Sound", "Comfort"
    int Options::*field;
    int min, max, step;
    Kind kind = Kind::Percent;
    std::vector<std::string> choices{}; // Choice: one name per value from min
    bool desktopOnly = false;           // left off the screen on phones and tablets
};

// Every option, in screen order.
std::span<const OptionInfo> AllOptions();
const OptionInfo* FindOption(std::string_view key);
// The text the screen shows for a value ("75%", "On", "High", "60 fps").
std::string OptionValueText(const OptionInfo& info, int value);

// Window sizes the desktop screen offers (windowSize 1.. picks one).
struct WindowSize {
    int width, height;
};
std::span<const WindowSize> WindowSizes();

// The touch layout editor's keys: "Touch.<label>.x" and ".y" (GUI units moved), ".size" and
// ".alpha" (percent), and "Touch.mirror" (1: left and right swapped).
inline constexpr std::string_view kTouchPrefix = "Touch.";

// Extra stored values with options: control layouts, key bindings. Whole numbers by key, in the
// same file; a prefix keeps each owner's keys apart ("Touch.", "Bind.").
class OptionsService : public WorldService {
public:
    OptionsService(World& world, std::filesystem::path file);
    static OptionsService* Of(World& world) { return world.service<OptionsService>(); }
    // The options of a world, or the defaults where it has none (tests without an application).
    static const Options& Get(const World& world);

    int Order() const override { return -950; } // after the input layer opened the frame
    void BeginFrame() override;                 // sound, HUD scale, touch look and opacity
    void Render() override;                     // field of view: on for drawing only
    void BeginGui() override;                   // ... and back before anything reads it

    const Options& options() const { return options_; }
    int Value(const OptionInfo& info) const { return options_.*info.field; }
    // Clamps into the option's range and writes it through. Returns the value kept.
    int Set(const OptionInfo& info, int value);
    // Whether the player ever set this option (kept in the file).
    bool IsSet(const OptionInfo& info) const { return store_.HasKey(info.key); }
    // Every option back to its default; extra values under `prefix` stay unless erased too.
    void ResetOptions();

    int GetExtra(std::string_view key, int fallback) const { return store_.GetInt(key, fallback); }
    bool HasExtra(std::string_view key) const { return store_.HasKey(key); }
    void SetExtra(std::string_view key, int value) {
        store_.SetInt(key, value);
        ++revision_;
    }
    void DeleteExtra(std::string_view key) {
        store_.DeleteKey(key);
        ++revision_;
    }
    void EraseExtras(std::string_view prefix);

    SettingsStore& store() { return store_; }
    // Bumped on every change, so users can tell when to apply again.
    int Revision() const { return revision_; }

private:
    World& world_;
    SettingsStore store_;
    Options options_;
    int revision_ = 0;
    int touchRevision_ = -1; // the revision the touch layout was read at
    struct SavedFov {
        Ref<Camera> camera;
        float fieldOfView;
    };
    std::vector<SavedFov> savedFov_;
};

} // namespace nf
