#pragma once
// Turns its object with the look axes: heading, pitch or both. The speed follows the main
// camera's field of view, so a zoomed weapon turns more slowly.

#include "engine/core/math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace nf {

class SceneObject;

class MouseLook : public Component {
public:
    static void RegisterType();

    enum class RotationAxes : int32_t { MouseXAndY = 0, MouseX = 1, MouseY = 2 };

    RotationAxes axes = RotationAxes::MouseXAndY;
    float sensitivityX = 15; // gain of "Mouse X"
    float sensitivityY = 15; // gain of "Mouse Y"
    float minimumX = -60;    // degrees; heading limits
    float maximumX = 60;
    float minimumY = -60; // degrees; pitch limits
    float maximumY = 60;
    float offsetY = 0;   // degrees added to the pitch for one frame; other components write it
    float offsetX = 0;   // degrees added to the heading for one frame
    float rotationX = 0; // degrees; accumulated heading
    float rotationY = 0; // degrees; accumulated pitch

    void Start() override;
    void Update() override;

    // "SetRotation": the heading in degrees, applied (and clamped) by the next frame.
    void SetRotation(float r);

    // One wrap step each way, then the clamp.
    static float ClampAngle(float angle, float min, float max);

private:
    // The view ray from the camera, past the player's own colliders, first meets a collider of
    // an object tagged Enemy (or under one).
    bool CrosshairOnEnemy(const SceneObject& camera);

    Ref<SceneObject> cmra; // the object tagged "MainCamera", found at start
    Quat originalRotation{1, 0, 0, 0};
};

} // namespace nf
