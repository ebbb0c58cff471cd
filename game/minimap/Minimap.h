#pragma once
// The on-screen map: a square of `minimapSize` tenths of the screen width, 10 units from the
// top-left corner, shown by the map camera with an overlay and a frame drawn over it.

#include "engine/scene/Component.h"
#include "engine/scene/Field.h"
#include "engine/scene/Ref.h"

namespace nf {

class Camera;
class Texture;

class Minimap : public Component {
public:
    static void RegisterType();

    float minimapSize = 2;        // edge of the square in tenths of the screen width
    float offsetX = 10;           // fixed: gap to the left edge
    float offsetY = 10;           // fixed: gap to the top edge
    int adjustSize = 0;           // a tenth of the screen width, whole units, every frame
    Asset<Texture> borderTexture; // frame over the square
    Asset<Texture> effectTexture; // overlay under the frame
    Ref<Camera> minimapCamera;    // the map camera; its view is the scene's

    void Start() override;
    void Update() override;
    void OnGUI() override;

    float Size() const { return minimapSize * float(adjustSize); }
};

} // namespace nf
