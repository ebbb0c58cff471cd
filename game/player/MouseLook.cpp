#include "game/player/MouseLook.h"

#include "engine/app/InputService.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/World.h"
#include "game/conventions/Conventions.h"

namespace nf {

namespace {
const Vec3 kLeft{-1, 0, 0};
}

void MouseLook::Start() {
    cmra = MakeRef(world().FindWithTag(tag::MainCamera));
    if (auto* body = object().GetComponent<Rigidbody>()) body->freezeRotation = true;
    originalRotation = object().LocalRotation();
}

void MouseLook::Update() {
    SceneObject* camObj = cmra.get();
    Camera* cam = camObj ? camObj->GetComponent<Camera>() : nullptr;
    if (!cam) return; // the scenes always provide a main camera; without one there is no gain
    const float fov = cam->fieldOfView;
    const Input& in = world().GetOrAddService<InputService>().input();
    const float mx = in.GetAxis(axis_name::MouseX);
    const float my = in.GetAxis(axis_name::MouseY);

    switch (axes) {
    case RotationAxes::MouseXAndY: {
        // One instance carrying both axes turns at twice the single-axis rate.
        rotationX += (mx * sensitivityX / 30) * fov + offsetX;
        rotationY += (my * sensitivityY / 30) * fov + offsetY;
        rotationX = ClampAngle(rotationX, minimumX, maximumX);
        rotationY = ClampAngle(rotationY, minimumY, maximumY);
        object().SetLocalRotation(originalRotation * AngleAxis(rotationX, axis::up) *
                                  AngleAxis(rotationY, kLeft));
        break;
    }
    case RotationAxes::MouseX:
        rotationX += (mx * sensitivityX / 60) * fov + offsetX;
        rotationX = ClampAngle(rotationX, minimumX, maximumX);
        object().SetLocalRotation(originalRotation * AngleAxis(rotationX, axis::up));
        break;
    case RotationAxes::MouseY:
        rotationY += (my * sensitivityY / 60) * fov + offsetY;
        rotationY = ClampAngle(rotationY, minimumY, maximumY);
        object().SetLocalRotation(originalRotation * AngleAxis(rotationY, kLeft));
        break;
    }
    offsetX = 0;
    offsetY = 0;
}

void MouseLook::SetRotation(float r) {
    rotationX = r;
}

float MouseLook::ClampAngle(float angle, float min, float max) {
    if (angle < -360) angle += 360;
    if (angle > 360) angle -= 360;
    return Clamp(angle, min, max);
}

} // namespace nf
