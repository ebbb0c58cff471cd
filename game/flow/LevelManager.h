#pragma once
// In the mission scene: activates the selected mission's root and deactivates the others.

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

#include <vector>

namespace nf {

class LevelManager : public Component {
public:
    std::vector<Ref<SceneObject>> missions; // root of mission i at entry i
    int currentMission = 0;                 // from "SelectedLevel" at start; the progress reads it

    void Start() override;
};

} // namespace nf
