#pragma once
// The main menu's mission buttons say where the player stands: a locked one shows a padlock
// and which mission opens it, a finished one its best time. Works on the buttons of the
// menu's MissionUnlocking list, so a mission added to the list gets the same line.

#include "engine/scene/Component.h"

#include <string>

namespace nf {

class SceneObject;

class MissionButtonStatus : public Component {
public:
    static void RegisterType();

    std::string lockSprite; // padlock picture under content/, drawn on locked buttons
    int fontSize = 22;      // canvas units of the status line

    void Start() override;

    // "Finish mission 2 first" for button 2 while it is locked; numbers count from 1 on screen.
    static std::string LockedText(int mission);
    static std::string BestText(int seconds);

private:
    void ShowStatus(SceneObject& button, int mission, bool locked);
};

} // namespace nf
