#include "engine/app/Application.h"

#include "engine/scene/AssetCache.h"
#include "engine/ui/Gui.h"

namespace nf {

Application::Application(AppConfig config) : world_(std::make_unique<World>(config.seed)) {
    Log& log = world_->log();
    log.SetCapture(config.captureLog);
    if (config.logSink) log.SetSink(std::move(config.logSink));
    if (!config.contentRoot.empty()) SetContentRoot(config.contentRoot);

    dataDir_ = config.dataDir.empty() ? SettingsStore::DefaultDataDir() : config.dataDir;
    inputService_ = &world_->AddService<InputService>(*world_);
    settings_ = &world_->AddService<SettingsService>(*world_, dataDir_ / "settings.json");
    options_ = &world_->AddService<OptionsService>(*world_, dataDir_ / "options.json");
    app_ = &world_->AddService<AppServices>(*world_);
    ads_ = &world_->AddService<AdvertisingService>(*world_);
    scenes_ = &world_->AddService<SceneManager>(*world_);

    // The GUI pass reads pointer and keys from the same input layer as the game.
    GuiService::Of(*world_).SetInput(&inputService_->input());

    app_->SetApplicationIdentifier(config.applicationIdentifier);
    scenes_->LoadBuildList();
}

Application::~Application() {
    // Components may still reach the services while the scene goes.
    world_->Clear();
}

} // namespace nf
