#pragma once
// Erasing all progress takes two taps: the reset button asks, a panel offers YES and NO, and
// YES erases the store and starts the menu again so the buttons show the fresh state.

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace nf {

class ResetConfirm : public Component {
public:
    static void RegisterType();

    Ref<SceneObject> panel; // the question with its YES and NO buttons; hidden at start

    void Start() override;
    void Ask();     // shows the panel
    void Cancel();  // hides it; nothing is erased
    void Confirm(); // erases every key through MissionUnlocking, then reloads the menu scene
};

} // namespace nf
