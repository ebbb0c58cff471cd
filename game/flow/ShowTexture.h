#pragma once
// Covers the whole screen with one picture in every GUI pass while its object is active.

#include "engine/scene/Component.h"
#include "engine/scene/Field.h"

namespace nf {

class Texture;

class ShowTexture : public Component {
public:
    static void RegisterType();

    bool show = false;            // set at start
    Asset<Texture> textureToShow; // stretched over the screen

    void Start() override;
    void OnGUI() override;
};

} // namespace nf
