/*
 * Carries a menu choice over to the mission scene: LevelSelection writes the number to the
 * settings and then starts the loading routine. The setting goes first because LevelManager reads
 * it when the new scene starts. Without a settings service the load still runs, with no number
 * stored.
 */
#include "game/flow/MainManager.h"

#include "engine/app/SettingsService.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/scene/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiImage.h"
#include "game/conventions/Conventions.h"
#include "game/flow/SceneLoading.h"

namespace nf {

void MainManager::RegisterType() {
    TypeRegistry::Get()
        .Add<MainManager>("MainManager")
        .Field("loadScreen", &MainManager::loadScreen)
        .Field("loadBar", &MainManager::loadBar)
        .Handler<&MainManager::LevelSelection>(event::LevelSelection)
        .Handler<&MainManager::LoadAysc>(event::LoadAysc);
}

void MainManager::LevelSelection(int selectedNo) {
    if (auto* s = world().service<SettingsService>()) s->SetInt(key::SelectedLevel, selectedNo);
    StartRoutine(LoadAysc(scene::Missions));
}

Routine MainManager::LoadAysc(int index) {
    co_await LoadSceneWithScreen(world(), index, loadScreen, loadBar);
}

} // namespace nf
