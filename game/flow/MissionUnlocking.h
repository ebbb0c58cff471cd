#pragma once
// Locks the main menu's mission buttons above the highest mission reached; erases progress.

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

#include <vector>

namespace nf {

class UiButton;

class MissionUnlocking : public Component {
public:
    static void RegisterType();

    std::vector<Ref<UiButton>> lockMission; // entry i is mission i's button
    int LevelReached = 0;                   // stored "LevelReached" as read at start

    void Start() override;
    void Reset();
};

} // namespace nf
