#include "engine/app/Register.h"

#include "engine/app/MinimapView.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/TypeRegistry.h"

namespace nf {

void RegisterAppTypes() {
    TypeRegistry::Get()
        .Add<MinimapView>("MinimapView")
        .Field("target", &MinimapView::target)
        .Field("height", &MinimapView::height)
        .Field("rotateWithTarget", &MinimapView::rotateWithTarget)
        .Field("iconInset", &MinimapView::iconInset);
}

} // namespace nf
