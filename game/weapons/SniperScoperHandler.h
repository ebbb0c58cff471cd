#pragma once
// Toggles a set of objects (the scope overlay, the hidden weapon model) on every "Fire2"
// press. It does not ask the weapon, so it also toggles during a reload.

#include "engine/scene/Component.h"
#include "engine/scene/Field.h"
#include "engine/scene/Ref.h"

#include <vector>

namespace nf {

class SceneObject;

class SniperScoperHandler : public Component {
public:
    static void RegisterType();

    std::vector<Ref<SceneObject>> ob; // objects flipped on each press

    void Update() override;
};

} // namespace nf
