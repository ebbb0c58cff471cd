#include "game/flow/GameManager.h"

#include "engine/app/Advertising.h"
#include "engine/app/SceneManager.h"
#include "engine/app/SettingsService.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/World.h"
#include "engine/ui/Canvas.h"
#include "game/conventions/Conventions.h"
#include "game/enemies/ZombiesAi.h"
#include "game/flow/LevelManager.h"
#include "game/flow/MenuManager.h"

#include <string>

namespace nf {

void GameManager::Start() {
    if (auto* s = world().service<SettingsService>()) s->SetInt(key::ZombieCounter, 0);
    FindEnemies();
    if (SceneObject* screen = missionCompleteScreen.get()) screen->SetActive(false);
    world().time().timeScale = 1;
}

void GameManager::Update() {
    checking();
    FindEnemies();
    if (!enemies.empty()) return;
    if (SceneObject* screen = missionCompleteScreen.get()) screen->SetActive(true);
    // Once per mission: repeated every frame the rule would climb one mission a frame
    // whenever the selected mission lies beyond the one reached.
    if (!complete_) unlocknxt();
    complete_ = true;
    world().time().timeScale = 0;
}

void GameManager::FindEnemies() {
    enemies.clear();
    for (ZombiesAi* z : world().FindObjectsOfType<ZombiesAi>())
        enemies.push_back(MakeRef(z));
}

void GameManager::checking() {
    auto* s = world().service<SettingsService>();
    const std::string text = std::to_string(s ? s->GetInt(key::ZombieCounter) : 0);
    if (UiText* t = ZombieCounter.get()) t->text = text;
    if (UiText* t = CompleteZombieCounter.get()) t->text = text;
}

void GameManager::unlocknxt() {
    auto* s = world().service<SettingsService>();
    if (!s) return;
    const LevelManager* levels = world().FindObjectOfType<LevelManager>();
    const int m = levels ? levels->currentMission : s->GetInt(key::SelectedLevel);
    const int r = s->GetInt(key::LevelReached);
    if (m >= r) s->SetInt(key::LevelReached, r + 1);
}

void GameManager::NextMission() {
    if (nextAsked_) return;
    nextAsked_ = true;
    if (auto* ads = world().service<AdvertisingService>()) ads->ShowInterstitial();
    if (auto* s = world().service<SettingsService>())
        s->SetInt(key::SelectedLevel, s->GetInt(key::SelectedLevel) + 1);
    if (MenuManager* menu = world().FindObjectOfType<MenuManager>())
        menu->LoadScene(scene::Missions);
    else if (auto* scenes = world().service<SceneManager>())
        scenes->LoadScene(scene::Missions); // no loading screen to show, but the button still works
}

} // namespace nf
