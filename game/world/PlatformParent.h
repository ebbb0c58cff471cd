#pragma once
// The trigger volume of a moving platform: a player who enters it becomes a child of the
// platform and rides it until the first frame in which the character mover is not grounded.

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Routine.h"

namespace nf {

class SceneObject;
class CharacterController;

class PlatformParent : public Component {
public:
    static void RegisterType();

    Ref<SceneObject> platform;   // carries the player
    Ref<SceneObject> player;     // the rider; empty when none
    Ref<CharacterController> cc; // the rider's mover

    void OnTriggerEnter(Collider& other) override;

private:
    Routine Check();
};

} // namespace nf
