/*
 * Reads the selected level number from the settings once, at start, and moves the player to the
 * start point with that index.
 */
#include "game/player/PlayerSpawner.h"

#include "engine/app/SettingsService.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/TypeRegistry.h"
#include "game/conventions/Conventions.h"

namespace nf {

void PlayerSpawner::RegisterType() {
    TypeRegistry::Get()
        .Add<PlayerSpawner>("PlayerSpawner")
        .Field("playerPos", &PlayerSpawner::playerPos)
        .Field("spwanPosition", &PlayerSpawner::spwanPosition);
}

void PlayerSpawner::Start() {
    // Without a settings service the number stays 0, which picks the first start point.
    if (SettingsService* settings = world().service<SettingsService>())
        currentMission = settings->GetInt(key::SelectedLevel);
    // With three start points only 0 to 2 pass; an empty list accepts no number.
    if (currentMission < 0 || currentMission >= int(spwanPosition.size()))
        return; // stay where the scene put us
    SceneObject* player = playerPos.get();
    SceneObject* start = spwanPosition[size_t(currentMission)].get();
    if (player && start) player->SetPosition(start->Position()); // the place only; the heading stays
}

} // namespace nf
