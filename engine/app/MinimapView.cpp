/*
 * Holds a camera above its target, looking straight down, and enters itself in the icon registry
 * while enabled, so that the icons are placed through this camera.
 */
#include "engine/app/MinimapView.h"

#include "engine/app/MinimapIcons.h"
#include "engine/render/Camera.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/TypeRegistry.h"

#include <cmath>

namespace nf {

void MinimapView::RegisterType() {
    TypeRegistry::Get()
        .Add<MinimapView>("MinimapView")
        .Field("target", &MinimapView::target)
        .Field("height", &MinimapView::height)
        .Field("rotateWithTarget", &MinimapView::rotateWithTarget)
        .Field("iconInset", &MinimapView::iconInset);
}

void MinimapView::OnEnable() {
    MinimapIcons::Of(world()).AddView(this);
}

void MinimapView::OnDisable() {
    if (auto* icons = world().service<MinimapIcons>()) icons->RemoveView(this);
}

Camera* MinimapView::camera() const {
    return GetComponent<Camera>();
}

void MinimapView::LateUpdate() {
    const SceneObject* t = target.get();
    // Without a target the camera stays where it is.
    if (!t) return;
    const Vec3 p = t->Position();
    float yaw = 0;
    if (rotateWithTarget) {
        const Vec3 f = t->Forward();
        // A target facing almost straight up or down has no usable heading, so yaw stays 0.
        // Otherwise a forward of (1, 0, 0) gives 90 degrees.
        if (f.x * f.x + f.z * f.z > 1e-8f) yaw = Atan2(f.x, f.z) * 57.2957795f;
    }
    object().SetPositionAndRotation({p.x, p.y + height, p.z}, Euler({90, yaw, 0}));
}

} // namespace nf
