#include "game/flow/LevelManager.h"

#include "engine/app/SettingsService.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/World.h"
#include "game/conventions/Conventions.h"

namespace nf {

void LevelManager::Start() {
    auto* s = world().service<SettingsService>();
    currentMission = s ? s->GetInt(key::SelectedLevel) : 0;
    // A number past the list (or below it) leaves every mission inactive.
    for (size_t i = 0; i < missions.size(); ++i)
        if (SceneObject* m = missions[i].get()) m->SetActive(int64_t(i) == int64_t(currentMission));
}

} // namespace nf
