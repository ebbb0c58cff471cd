#pragma once
// Marks its object on the minimap: registers the object and its icon at start, and takes it
// off the map when switched off (also when the object is deactivated or destroyed). An object
// switched on again later has no icon any more.

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace nf {

class UiImage;

class makeMapObject : public Component {
public:
    static void RegisterType();

    Ref<UiImage> image; // the icon template

    void Start() override;
    void OnDisable() override;
};

} // namespace nf
