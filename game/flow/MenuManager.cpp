#include "game/flow/MenuManager.h"

#include "engine/app/Advertising.h"
#include "engine/app/AppServices.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/World.h"
#include "engine/ui/Canvas.h"
#include "game/flow/SceneLoading.h"

namespace nf {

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
    // Asked on every toggle, resuming too; whether an advert shows is the service's business.
    if (auto* ads = world().service<AdvertisingService>()) ads->ShowInterstitial();
    SceneObject* menu = pauseMenu.get();
    if (!menu) return; // no panel to tell the state by, and none to resume from
    // Its own flag, not the hierarchy's: a panel under a hidden parent still toggles back.
    if (menu->activeSelf()) {
        menu->SetActive(false);
        world().time().timeScale = 1;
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
