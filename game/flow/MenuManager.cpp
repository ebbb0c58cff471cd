#include "game/flow/MenuManager.h"

#include "engine/app/Advertising.h"
#include "engine/app/AppServices.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/scene/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiImage.h"
#include "game/conventions/Conventions.h"
#include "game/flow/MissionPause.h"
#include "game/flow/SceneLoading.h"

namespace nf {

void MenuManager::RegisterType() {
    TypeRegistry::Get()
        .Add<MenuManager>("MenuManager")
        .Field("loadScreen", &MenuManager::loadScreen)
        .Field("loadBar", &MenuManager::loadBar)
        .Field("pauseMenu", &MenuManager::pauseMenu)
        .Field("storePrefix", &MenuManager::storePrefix)
        .Handler<&MenuManager::LoadScene>(event::LoadScene)
        .Handler<&MenuManager::LoadAysc>(event::LoadAysc)
        .Handler<&MenuManager::Pause>(event::Pause)
        .Handler<&MenuManager::Exit>(event::Exit)
        .Handler<&MenuManager::rateus>(event::Rateus)
        .Handler<&MenuManager::test>(event::Test);
}

void MenuManager::Start() {
    if (SceneObject* s = loadScreen.get()) s->SetActive(false);
    // The scene before may have frozen time (pause, mission complete, death).
    world().time().timeScale = 1;
}

void MenuManager::LoadScene(int index) {
    StartRoutine(LoadAysc(index));
}

Routine MenuManager::LoadAysc(int index) {
    co_await LoadSceneWithScreen(world(), index, loadScreen, loadBar);
}

void MenuManager::Pause() {
    SceneObject* menu = pauseMenu.get();
    // Its own flag, not the hierarchy's: a panel under a hidden parent still toggles back.
    const bool paused = menu && menu->activeSelf();
    // Behind a mission-complete or game-over screen there is nothing to pause, and resuming
    // would start time again for a dead player.
    const bool ended = EndScreenShown(world());
    if (ended && !paused) return;
    // Asked on every toggle, resuming too; whether an advert shows is the service's business.
    if (auto* ads = world().service<AdvertisingService>()) ads->ShowInterstitial();
    if (!menu) return; // no panel to tell the state by, and none to resume from
    if (paused) {
        menu->SetActive(false);
        if (!ended) world().time().timeScale = 1;
    } else {
        menu->SetActive(true);
        world().time().timeScale = 0;
    }
}

void MenuManager::Exit() {
    if (auto* app = world().service<AppServices>()) app->Quit();
}

void MenuManager::rateus() {
    if (auto* app = world().service<AppServices>()) app->OpenStorePage(storePrefix);
}

void MenuManager::test() {
    log().Info("reasdf");
}

} // namespace nf
