#pragma once
// Asks the desktop for the pointer while a mission is being played: captured for looking as
// long as none of the listed screens (pause, mission complete, game over, loading) shows, and
// given back the moment one does, so its buttons can be clicked. Escape also gives it back
// (the window host's rule); a click in the window takes it again.

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

#include <vector>

namespace nf {

class MissionPointerCapture : public Component {
public:
    static void RegisterType();

    std::vector<Ref<SceneObject>> screens; // any of these shown = a menu is open, pointer free

    void OnEnable() override;
    void LateUpdate() override;
    void OnDisable() override;

    // Whether the pointer is wanted now; false while any listed screen shows.
    bool Wanted() const;

private:
    void Apply(bool wanted);
};

} // namespace nf
