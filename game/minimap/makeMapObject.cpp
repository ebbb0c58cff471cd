/*
 * Keeps no icon state of its own: Start hands the object and its template to MinimapIcons, and
 * OnDisable removes the entry by object alone.
 */
#include "game/minimap/makeMapObject.h"

#include "engine/app/MinimapIcons.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiImage.h"

namespace nf {

void makeMapObject::RegisterType() {
    TypeRegistry::Get().Add<makeMapObject>("makeMapObject").Field("image", &makeMapObject::image);
}

void makeMapObject::Start() {
    MinimapIcons::Register(object(), image.get());
}

void makeMapObject::OnDisable() {
    MinimapIcons::Remove(object());
}

} // namespace nf
