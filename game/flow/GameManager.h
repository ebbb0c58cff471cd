#pragma once
// Runs a zombie mission: the kill counter on screen, completion once no zombie is left, the
// mission-complete screen with time frozen, the unlock of the next mission, the next mission.

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

#include <vector>

namespace nf {

class UiText;
class ZombiesAi;

class GameManager : public Component {
public:
    static void RegisterType();

    std::vector<Ref<ZombiesAi>> enemies;    // zombies still present; refilled every frame
    Ref<SceneObject> missionCompleteScreen; // panel with the next-mission and menu buttons
    Ref<UiText> ZombieCounter;              // kills during play
    Ref<UiText> CompleteZombieCounter;      // kills on the complete screen
    bool NextMissionPlayerPrefs = false;    // kept for the scenes; nothing reads it
    Ref<SceneObject> campaignEndScreen;     // shown by NextMission after the last mission

    void Start() override;
    void Update() override;

    void unlocknxt();
    void NextMission();
    void checking();

    bool Complete() const { return complete_; }

private:
    void FindEnemies();
    void RecordTime(int mission);
    bool complete_ = false;      // the unlock has run for this mission
    bool nextAsked_ = false;     // a second click while loading would skip a mission
    bool campaignEnded_ = false; // the end screen shows after the last mission
};

} // namespace nf
