#pragma once
// Water caustics: cycles the emission texture of its renderer's shared material through a
// list of frames on the game clock, and gives the material a fixed light orientation.

#include "engine/core/math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Field.h"
#include "engine/scene/Ref.h"

#include <vector>

namespace nf {

class MeshRenderer;
class Texture;

class CausticsProjector : public Component {
public:
    static void RegisterType();

    int FramesPerSecond = 30;                     // frames of the animation per second
    Ref<MeshRenderer> renderer;                   // the own object's renderer, taken at start
    std::vector<Asset<Texture>> causticsTextures; // frames in playing order

    void Start() override;
    void Update() override;

    // The frame shown at a game clock reading.
    static size_t FrameAt(double clock, int framesPerSecond, size_t count);
    // Rotation only: forward along (10, 10, 5), up as near (5, 10, 10) as it can be.
    static Mat4 LightOrientation();
};

} // namespace nf
