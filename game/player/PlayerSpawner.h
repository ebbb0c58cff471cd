#pragma once
// Puts the player at the start point of the selected mission when the level starts.

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

#include <vector>

namespace nf {

class SceneObject;

class PlayerSpawner : public Component {
public:
    static void RegisterType();

    Ref<SceneObject> playerPos;                  // the player to place
    std::vector<Ref<SceneObject>> spwanPosition; // start point of each mission, by mission number

    void Start() override;

private:
    int currentMission = 0; // the stored selected mission
};

} // namespace nf
