#pragma once
// Pauses the mission from outside the pause button: the "Pause" button of the input layer
// (Escape, a controller's Start) toggles the pause menu, and the window losing focus or the
// application going to the background opens it. Both go through MenuManager.Pause, which
// refuses while an end screen (mission complete, game over) shows.

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace nf {

class MenuManager;

class MissionPause : public Component {
public:
    static void RegisterType();

    Ref<MenuManager> menu; // the mission scene's menu manager; found by type when empty

    void Update() override;
};

// True while the mission-complete or the game-over screen of the scene shows.
bool EndScreenShown(const World& world);

} // namespace nf
