#pragma once
// The slot object of an empty hand: a plain crosshair and nothing to draw or put away.

#include "engine/scene/Component.h"
#include "engine/scene/Field.h"

namespace nf {

class Texture;

class NoWeapon : public Component {
public:
    static void RegisterType();

    float cSize = 32;            // pixels, side of the crosshair
    Asset<Texture> crossTexture; // without it nothing is drawn

    void OnGUI() override;
    // The inventory sends these to every slot; an empty hand has nothing to do.
    void DrawWeapon() {}
    void Deselect() {}
};

} // namespace nf
