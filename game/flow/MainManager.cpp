/*
 * Stores the choice first and only then starts the load, because LevelManager reads the number
 * from the store when the mission scene starts.
 */
#include "game/flow/MainManager.h"

#include "engine/app/SettingsService.h"
#include "engine/scene/World.h"
#include "engine/ui/Canvas.h"
#include "game/conventions/Conventions.h"
#include "game/flow/SceneLoading.h"

namespace nf {

void MainManager::LevelSelection(int selectedNo) {
    if (auto* s = world().service<SettingsService>()) s->SetInt(key::SelectedLevel, selectedNo);
    StartRoutine(LoadAysc(scene::Missions));
}

Routine MainManager::LoadAysc(int index) {
    // The waiting is done inside LoadSceneWithScreen; this routine ends with it.
    co_await LoadSceneWithScreen(world(), index, loadScreen, loadBar);
}

} // namespace nf
