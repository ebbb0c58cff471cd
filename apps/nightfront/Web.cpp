// The web build's play mode (in place of Windowed.cpp): the game in the page's canvas. The page
// (web/index.html) starts it with --data-dir on the folder it keeps in IndexedDB.

#include "apps/nightfront/Runner.h"

#include "engine/app/Application.h"
#include "engine/app/SettingsStore.h"
#include "engine/app/WebHost.h"
#include "engine/render/Camera.h"
#include "engine/ui/TouchControls.h"
#include "game/conventions/Conventions.h"
#include "game/enemies/ZombiesAi.h"
#include "game/player/HealthScript.h"

#include <cmath>
#include <memory>

namespace nf {

namespace {
// Where the touch set's Fire button, movement stick and look area are, as fractions of the screen, and the
// screen in GUI units: a test touches what the player sees, whatever the layout.
std::string TouchLayout(World& world) {
    const Screen& screen = world.screen();
    const float w = float(screen.width), h = float(screen.height);
    std::string out = ",\"gui\":[" + std::to_string(screen.width) + "," + std::to_string(screen.height) + "]";
    for (TouchControls* t : world.FindObjectsOfType<TouchControls>()) {
        if (t->stick) {
            const GuiRect r = t->StickRect();
            out += ",\"stick\":[" + std::to_string((r.x + r.width / 2) / w) + "," +
                   std::to_string((r.y + r.height / 2) / h) + "," + std::to_string(r.height / 2 / h) + "]";
        }
        const GuiRect l = t->LookRect();
        out += ",\"look\":[" + std::to_string(l.x / w) + "," + std::to_string(l.y / h) + "," +
               std::to_string(l.width / w) + "," + std::to_string(l.height / h) + "]";
        for (size_t i = 0; i < t->buttons.size(); ++i) {
            if (t->buttons[i].button != "Fire") continue;
            const GuiRect r = t->ButtonRect(i);
            out += ",\"fire\":[" + std::to_string((r.x + r.width / 2) / w) + "," +
                   std::to_string((r.y + r.height / 2) / h) + "]";
        }
        break;
    }
    return out;
}

std::string PlayerHealth(World& world) {
    for (const HealthScript* h : world.FindObjectsOfType<HealthScript>())
        return ",\"health\":" + std::to_string(h->hitPoints);
    return {};
}

// The nearest standing zombie seen from the view: degrees right of and above its centre line
// (the head, where there is one) and the distance, so that a test can aim the touch look at it
// at any screen size; and where the view looks.
std::string Target(World& world) {
    const Camera* cam = Camera::Main(world);
    if (!cam) return {};
    const Vec3 eye = cam->object().Position();
    // The view's own heading and pitch, for a test to measure how far a drag turns it: the
    // target's angles alone mislead when it is behind the view, where pitching up raises it.
    const Vec3 f = cam->object().Forward();
    std::string out = ",\"view\":[" + std::to_string(Atan2(f.x, f.z) * kRad2Deg) + "," +
                      std::to_string(Atan2(f.y, std::sqrt(f.x * f.x + f.z * f.z)) * kRad2Deg) + "]";
    const SceneObject* best = nullptr;
    float bestDistance = 0;
    for (ZombiesAi* z : world.FindObjectsOfType<ZombiesAi>()) {
        if (z->hitPoints <= 0 || !z->object().ActiveInHierarchy()) continue;
        const float d = Distance(z->object().Position(), eye);
        if (!best || d < bestDistance) best = &z->object(), bestDistance = d;
    }
    if (!best) return out;
    const SceneObject* head = best->FindChild("Body/Head");
    const Vec3 aim = head ? head->Position() : best->Position() + axis::up * 1.5f;
    const Vec3 v = InverseTransformDirection(cam->object().Rotation(), aim - eye);
    const float right = Atan2(v.x, v.z) * kRad2Deg,
                up = Atan2(v.y, std::sqrt(v.x * v.x + v.z * v.z)) * kRad2Deg;
    return out + ",\"target\":[" + std::to_string(right) + "," + std::to_string(up) + "," +
           std::to_string(bestDistance) + "]";
}
} // namespace

int RunWindowed(const RunOptions& o) {
    // Log lines go to the browser's console: errors as errors, so a test can watch for them.
    auto app = std::make_unique<Application>(ConfigFor(o, [](Log::Kind kind, std::string_view text) {
        const bool error = kind == Log::Kind::Error;
        WriteOutputLine((error ? "error: " : "log: ") + std::string(text) + "\n", error);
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
               ",\"errors\":" + std::to_string(a.world().log().ErrorCount()) + PlayerHealth(a.world()) +
               TouchLayout(a.world()) + Target(a.world()) + "}";
    };
    return RunWebHost(std::move(app), std::move(host));
}

} // namespace nf
