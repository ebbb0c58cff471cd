/*
 * Registers the two minimap components and their fields by name, with no message handlers.
 */
#include "game/RegisterGame.h"

#include "engine/render/Camera.h"
#include "engine/render/Texture.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/ui/Canvas.h"
#include "game/minimap/Minimap.h"
#include "game/minimap/makeMapObject.h"

namespace nf {

void RegisterMinimapTypes() {
    auto& r = TypeRegistry::Get();
    // offsetX and offsetY are fixed and stay out. adjustSize is registered, but Update replaces
    // its value with a tenth of the screen width.
    r.Add<Minimap>("Minimap")
        .Field("minimapSize", &Minimap::minimapSize)
        .Field("adjustSize", &Minimap::adjustSize)
        .Field("borderTexture", &Minimap::borderTexture)
        .Field("effectTexture", &Minimap::effectTexture)
        .Field("minimapCamera", &Minimap::minimapCamera);
    r.Add<makeMapObject>("makeMapObject").Field("image", &makeMapObject::image);
}

} // namespace nf
