#pragma once
// The third-person orbit camera while driving. After every frame it stands on a sphere around
// its target: dragging with a pointer button turns it, the scroll axis zooms in proportion to
// the distance, and in follow mode (the right button released last) it eases back behind the
// target's heading. It makes no wall test: it may stand inside the ground or a wall.

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace nf {

class VehicleCamera : public Component {
public:
    static void RegisterType();

    Ref<SceneObject> target;      // followed; nothing happens while it is empty
    Ref<SceneObject> myTransform; // this object, taken at start
    float targetHeight = 2;       // units the aim point sits above the target
    float targetRight = 0;        // units of sideways shift along the camera's right axis
    float dis = 10;               // current distance from the target
    bool prevButtonRight = false; // follow mode; the scene's value is the starting mode
    float maxDis = 20;            // units
    float minDis = 5;             // units
    float xSpeed = 250;           // heading turn per unit of "Mouse X"
    float ySpeed = 120;           // pitch turn per unit of "Mouse Y"
    float yMinLimit = -20;        // degrees
    float yMaxLimit = 80;         // degrees
    float zoomRate = 1;           // share of the distance per unit of scroll
    float rotationDampening = 3;  // share of the heading gap closed per second in follow mode
    float x = 0;                  // heading, degrees; never wrapped
    float y = 0;                  // pitch, degrees

    static float ClampAngle(float angle, float min, float max);

    void Start() override;
    void LateUpdate() override;
};

} // namespace nf
