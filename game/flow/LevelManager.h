#pragma once
// In the mission scene: activates the selected mission's root and deactivates the others.

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

#include <utility>
#include <vector>

namespace nf {

class LevelManager : public Component {
public:
    static void RegisterType();

    std::vector<Ref<SceneObject>> missions; // root of mission i at entry i
    int currentMission = 0;                 // from "SelectedLevel" at start; the progress reads it

    void Start() override;
    // The missions Start will switch, forecast for a load behind the loading screen.
    void PlanStart(std::vector<std::pair<SceneObject*, bool>>& activations) const override;

private:
    int SelectedMission() const;
};

} // namespace nf
