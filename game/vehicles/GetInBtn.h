#pragma once
// The zone beside a vehicle: shows the on-screen get-in button while the player stands in it.
// Any other collider coming in, or anything leaving, hides it.

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

#include <vector>

namespace nf {

class GetInBtn : public Component {
public:
    static void RegisterType();

    Ref<SceneObject> btn;                    // the on-screen get-in button
    std::vector<Ref<SceneObject>> _controls; // kept for the scenes; nothing reads it

    void Start() override;
    void OnTriggerEnter(Collider& other) override;
    void OnTriggerExit(Collider& other) override;
};

} // namespace nf
