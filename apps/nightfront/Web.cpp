// The web build's play mode (in place of Windowed.cpp): the game in the page's canvas. The page
// (web/index.html) starts it with --data-dir on the folder it keeps in IndexedDB.

#include "apps/nightfront/Runner.h"

#include "engine/app/Application.h"
#include "engine/app/SettingsStore.h"
#include "engine/app/WebHost.h"
#include "engine/ui/TouchControls.h"
#include "game/conventions/Conventions.h"

#include <cstdio>
#include <memory>

namespace nf {

namespace {
// Where the touch set's Fire button is, as fractions of the screen, and the screen in GUI units:
// a test taps what the player sees, whatever the layout.
std::string FireButton(World& world) {
    const Screen& screen = world.screen();
    std::string out = ",\"gui\":[" + std::to_string(screen.width) + "," + std::to_string(screen.height) + "]";
    for (TouchControls* t : world.FindObjectsOfType<TouchControls>()) {
        for (size_t i = 0; i < t->buttons.size(); ++i) {
            if (t->buttons[i].button != "Fire") continue;
            const GuiRect r = t->ButtonRect(i);
            return out + ",\"fire\":[" + std::to_string((r.x + r.width / 2) / float(screen.width)) + "," +
                   std::to_string((r.y + r.height / 2) / float(screen.height)) + "]";
        }
    }
    return out;
}
} // namespace

int RunWindowed(const RunOptions& o) {
    // Log lines go to the browser's console: errors as errors, so a test can watch for them.
    auto app = std::make_unique<Application>(ConfigFor(o, [](Log::Kind kind, std::string_view text) {
        const std::string line(text);
        std::fprintf(kind == Log::Kind::Error ? stderr : stdout, "%s: %s\n",
                     kind == Log::Kind::Error ? "error" : "log", line.c_str());
    }));
    PrepareRun(*app, o);
    WebHostOptions host;
    // What the page's tests read back: the scene, the frame, kills in this mission and progress.
    host.status = [frames = 0L](Application& a) mutable {
        ++frames;
        SettingsStore& s = a.settings();
        return "{\"scene\":" + std::to_string(a.scenes().ActiveSceneIndex()) +
               ",\"frame\":" + std::to_string(frames) +
               ",\"kills\":" + std::to_string(s.GetInt(key::ZombieCounter)) +
               ",\"levelReached\":" + std::to_string(s.GetInt(key::LevelReached)) +
               ",\"selectedLevel\":" + std::to_string(s.GetInt(key::SelectedLevel)) +
               ",\"timeScale\":" + std::to_string(a.world().time().timeScale) +
               ",\"errors\":" + std::to_string(a.world().log().ErrorCount()) + FireButton(a.world()) + "}";
    };
    return RunWebHost(std::move(app), std::move(host));
}

} // namespace nf
