#pragma once
// The mission HUD's task line: what the selected mission asks, and how many of its zombies are
// still to be killed ("ZOMBIES 2 / 5"), counted over the mission's whole list, waiting groups too.

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

#include <string>
#include <vector>

namespace nf {

class UiText;

class MissionObjective : public Component {
public:
    static void RegisterType();

    std::vector<std::string> objectives;        // task text by mission number
    std::string fallback = "Kill every zombie"; // for a mission the list does not reach
    Ref<UiText> objectiveText;                  // shows the selected mission's task
    Ref<UiText> zombiesText;                    // "ZOMBIES left / total"
    int total = 0;                              // state: zombies of the mission at its start

    void Start() override;
    void Update() override;
};

} // namespace nf
