#pragma once
// A switch: a use or a shot passes "Action" on to the object it operates.

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace nf {

class SceneObject;

class Activate : public Component {
public:
    static void RegisterType();

    Ref<SceneObject> GO; // the gate or lift this switch works

    void Action();
    void ApplyDamage(float s); // the damage is not read

private:
    bool forwarding_ = false; // a switch wired to itself, or two to each other, must not recurse
};

} // namespace nf
