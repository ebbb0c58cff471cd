/*
 * Fills the HUD's task text once and its zombie count on each update. Start reads currentMission,
 * so LevelManager's Start has to run first or the number is still the default. The total is fixed
 * at the start, and Update takes the stored kill counter away from it.
 */
#include "game/flow/MissionObjective.h"

#include "engine/app/SettingsService.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/scene/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiText.h"
#include "game/conventions/Conventions.h"
#include "game/enemies/ZombiesAi.h"
#include "game/flow/LevelManager.h"

#include <algorithm>

namespace nf {

void MissionObjective::RegisterType() {
    TypeRegistry::Get()
        .Add<MissionObjective>("MissionObjective")
        .Field("objectives", &MissionObjective::objectives)
        .Field("fallback", &MissionObjective::fallback)
        .Field("objectiveText", &MissionObjective::objectiveText)
        .Field("zombiesText", &MissionObjective::zombiesText)
        .State("total", &MissionObjective::total);
}

void MissionObjective::Start() {
    const LevelManager* levels = world().FindObjectOfType<LevelManager>();
    const int m = levels ? levels->currentMission : 0;
    if (UiText* t = objectiveText.get())
        t->text = m >= 0 && m < int(objectives.size()) ? objectives[size_t(m)] : fallback;
    total = 0;
    // Without a LevelManager, or with a number outside its list, total stays 0 and the line reads
    // 0 / 0.
    if (levels && m >= 0 && m < int(levels->missions.size()))
        if (SceneObject* root = levels->missions[size_t(m)].get())
            total = int(root->GetComponentsInChildren<ZombiesAi>(/*includeInactive=*/true).size());
}

void MissionObjective::Update() {
    UiText* t = zombiesText.get();
    if (!t) return;
    auto* s = world().service<SettingsService>();
    const int killed = s ? s->GetInt(key::ZombieCounter) : 0;
    // Held at 0 when the counter runs past the total: 6 kills of 5 show as 0 / 5, not -1 / 5.
    t->text = "ZOMBIES " + std::to_string(std::max(0, total - killed)) + " / " + std::to_string(total);
}

} // namespace nf
