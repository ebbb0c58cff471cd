#pragma once
// A fixed crosshair at the screen centre, hidden while "Fire2" is held.

#include "engine/scene/Component.h"
#include "engine/scene/Field.h"

namespace nf {

class Texture;

class CrosshairSimple : public Component {
public:
    static void RegisterType();

    // Set from the scene; without it nothing is drawn.
    Asset<Texture> crosshair;

    void OnGUI() override;
};

} // namespace nf
