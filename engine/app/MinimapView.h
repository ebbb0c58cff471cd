#pragma once
// The map camera's rig: keeps the camera on its object above `target`, looking straight down,
// turned with the target's heading when `rotateWithTarget` is set, and tells the icon
// registry which camera the icons are placed for.

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace nf {

class SceneObject;
class Camera;

class MinimapView : public Component {
public:
    static void RegisterType();

    Ref<SceneObject> target;      // the object the map follows (the player)
    float height = 40;            // units above the target
    bool rotateWithTarget = true; // up on the map is the target's forward
    float iconInset = 12;         // GUI units kept between an icon's centre and the map's edge

    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

    Camera* camera() const;
};

} // namespace nf
