#pragma once
// One running game: a world with the application's services attached. The windowed loop and
// the headless runner both drive it one frame at a time.

#include "engine/app/Advertising.h"
#include "engine/app/AppServices.h"
#include "engine/app/InputService.h"
#include "engine/app/Options.h"
#include "engine/app/SceneManager.h"
#include "engine/app/SettingsService.h"
#include "engine/scene/World.h"

#include <filesystem>
#include <memory>
#include <string>

namespace nf {

struct AppConfig {
    std::filesystem::path contentRoot; // empty keeps the current ContentRoot()
    std::filesystem::path
        dataDir;       // where settings.json and options.json live; empty: SettingsStore::DefaultDataDir()
    uint64_t seed = 1; // the world's random stream
    std::string applicationIdentifier = "com.nightfront.game";
    Log::Sink logSink;      // set before anything can log, so load errors show too
    bool captureLog = true; // keep lines in memory (tests); long runs switch it off
};

class Application {
public:
    explicit Application(AppConfig config = {});
    ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    World& world() { return *world_; }
    Input& input() { return inputService_->input(); }
    InputService& inputService() { return *inputService_; }
    SettingsStore& settings() { return settings_->store(); }
    OptionsService& options() { return *options_; }
    SceneManager& scenes() { return *scenes_; }
    AppServices& app() { return *app_; }
    AdvertisingService& advertising() { return *ads_; }
    const std::filesystem::path& dataDir() const { return dataDir_; }

    // One frame of `dt` seconds of real time (the world clamps a stall to a third of a second).
    void Frame(float dt) { world_->Frame(dt); }
    bool QuitRequested() const { return app_->QuitRequested(); }

private:
    std::unique_ptr<World> world_;
    std::filesystem::path dataDir_;
    InputService* inputService_ = nullptr;
    SettingsService* settings_ = nullptr;
    OptionsService* options_ = nullptr;
    SceneManager* scenes_ = nullptr;
    AppServices* app_ = nullptr;
    AdvertisingService* ads_ = nullptr;
};

} // namespace nf
