/*
 * Switches mission roots on and off by the mission number kept in the settings. Start stores that
 * number and applies it, while PlanStart only lists the same switches for its caller, so the two
 * loops have to stay alike.
 */
#include "game/flow/LevelManager.h"

#include "engine/app/SettingsService.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/scene/World.h"
#include "game/conventions/Conventions.h"

namespace nf {

void LevelManager::RegisterType() {
    TypeRegistry::Get()
        .Add<LevelManager>("LevelManager")
        .Field("missions", &LevelManager::missions)
        .State("currentMission", &LevelManager::currentMission);
}

int LevelManager::SelectedMission() const {
    auto* s = world().service<SettingsService>();
    return s ? s->GetInt(key::SelectedLevel) : 0;
}

void LevelManager::Start() {
    currentMission = SelectedMission();
    // A number past the list (or below it) leaves every mission inactive.
    for (size_t i = 0; i < missions.size(); ++i)
        if (SceneObject* m = missions[i].get()) m->SetActive(int64_t(i) == int64_t(currentMission));
}

// Reads the setting itself because currentMission is filled by Start. With three missions and 1
// selected, the pairs carry false, true, false.
void LevelManager::PlanStart(std::vector<std::pair<SceneObject*, bool>>& activations) const {
    const int shown = SelectedMission();
    for (size_t i = 0; i < missions.size(); ++i)
        if (SceneObject* m = missions[i].get()) activations.emplace_back(m, int64_t(i) == int64_t(shown));
}

} // namespace nf
