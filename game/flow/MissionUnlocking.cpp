#include "game/flow/MissionUnlocking.h"

#include "engine/app/SettingsService.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/scene/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiButton.h"
#include "game/conventions/Conventions.h"

#include <string>

namespace nf {

void MissionUnlocking::RegisterType() {
    TypeRegistry::Get()
        .Add<MissionUnlocking>("MissionUnlocking")
        .Field("lockMission", &MissionUnlocking::lockMission)
        .Field("LevelReached", &MissionUnlocking::LevelReached)
        .Handler<&MissionUnlocking::Reset>(event::Reset);
}

void MissionUnlocking::Start() {
    auto* s = world().service<SettingsService>();
    const int reached = s ? s->GetInt(key::LevelReached) : 0;
    const int selected = s ? s->GetInt(key::SelectedLevel) : 0;
    log().Info("player " + std::to_string(reached));
    log().Info("level " + std::to_string(selected));
    LevelReached = reached;
    // Buttons up to the reached mission keep what the scene gave them.
    for (size_t i = 0; i < lockMission.size(); ++i)
        if (int64_t(i) > int64_t(LevelReached))
            if (UiButton* b = lockMission[i].get()) b->interactable = false;
}

void MissionUnlocking::Reset() {
    // The buttons stay as they are until the menu starts again.
    if (auto* s = world().service<SettingsService>()) s->DeleteAll();
}

} // namespace nf
