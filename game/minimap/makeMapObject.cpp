/*
 * Adds the object to MinimapIcons at start and removes it, by object alone, on disable.
 */
#include "game/minimap/makeMapObject.h"

#include "engine/app/MinimapIcons.h"

namespace nf {

void makeMapObject::Start() {
    MinimapIcons::Register(object(), image.get());
}

void makeMapObject::OnDisable() {
    MinimapIcons::Remove(object());
}

} // namespace nf
