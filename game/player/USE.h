#pragma once
// The use ray: a short look ahead that prompts "press E" when something usable is in front
// and sends it "Action" on "Use".

#include "engine/physics/PhysicsTypes.h"
#include "engine/scene/Component.h"
#include "engine/scene/Field.h"

namespace nf {

struct GuiSkin;

class USE : public Component {
public:
    static void RegisterType();

    float maxRayDistance = 2;                // units of reach
    LayerMask layerMask = LayerMask::None(); // what the ray can hit; scenes set it
    Asset<GuiSkin> mySkin;                   // its second custom style draws the prompt
    bool showGui = false;                    // the ray hit something this frame
    RaycastHit hit;                          // the last hit

    void Update() override;
    void OnGUI() override;
};

} // namespace nf
