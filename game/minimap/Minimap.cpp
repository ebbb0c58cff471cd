#include "game/minimap/Minimap.h"

#include "engine/render/Camera.h"
#include "engine/render/Texture.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/scene/World.h"
#include "engine/ui/Gui.h"

namespace nf {

void Minimap::RegisterType() {
    TypeRegistry::Get()
        .Add<Minimap>("Minimap")
        .Field("minimapSize", &Minimap::minimapSize)
        .State("offsetX", &Minimap::offsetX)
        .State("offsetY", &Minimap::offsetY)
        .Field("adjustSize", &Minimap::adjustSize)
        .Field("borderTexture", &Minimap::borderTexture)
        .Field("effectTexture", &Minimap::effectTexture)
        .Field("minimapCamera", &Minimap::minimapCamera);
}

void Minimap::Start() {
    if (Camera* cam = minimapCamera.get()) cam->SetEnabled(true);
}

void Minimap::Update() {
    const Screen& s = world().screen();
    adjustSize = s.width / 10;
    const float size = Size();
    if (Camera* cam = minimapCamera.get())
        cam->SetPixelRect({offsetX, float(s.height) - size - offsetY, size, size});
}

// The map camera already drew its picture into the square at the camera step, before this
// pass, so the pass only adds the overlay and the frame.
void Minimap::OnGUI() {
    const float size = Size();
    const GuiRect square{offsetX, offsetY, size, size};
    Gui& gui = Gui::Of(world());
    gui.color = {1, 1, 1, 1}; // the map's frame never takes a fade another component left behind
    if (effectTexture) gui.DrawTexture(square, effectTexture);
    if (borderTexture) gui.DrawTexture(square, borderTexture);
}

} // namespace nf
