/*
 * Keeps the view as heading x, pitch y and distance dis, which LateUpdate changes from pointer and
 * scroll input. It then rebuilds the camera's rotation and position from them and the target's
 * position. Start takes the angles from the object's own rotation, so the view begins where the
 * scene placed it.
 */
#include "game/vehicles/VehicleCamera.h"

#include "engine/app/InputService.h"
#include "engine/core/math.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/TypeRegistry.h"
#include "game/conventions/Conventions.h"

#include <cmath>

namespace nf {

void VehicleCamera::RegisterType() {
    TypeRegistry::Get()
        .Add<VehicleCamera>("VehicleCamera")
        .Field("target", &VehicleCamera::target)
        .Field("myTransform", &VehicleCamera::myTransform)
        .Field("targetHeight", &VehicleCamera::targetHeight)
        .Field("targetRight", &VehicleCamera::targetRight)
        .Field("dis", &VehicleCamera::dis)
        .Field("prevButtonRight", &VehicleCamera::prevButtonRight)
        .Field("maxDis", &VehicleCamera::maxDis)
        .Field("minDis", &VehicleCamera::minDis)
        .Field("xSpeed", &VehicleCamera::xSpeed)
        .Field("ySpeed", &VehicleCamera::ySpeed)
        .Field("yMinLimit", &VehicleCamera::yMinLimit)
        .Field("yMaxLimit", &VehicleCamera::yMaxLimit)
        .Field("zoomRate", &VehicleCamera::zoomRate)
        .Field("rotationDampening", &VehicleCamera::rotationDampening)
        .Field("x", &VehicleCamera::x)
        .Field("y", &VehicleCamera::y);
}

namespace {
constexpr float kDragFactor = 0.02f; // fixed per pointer-axis unit, not the frame time
}

// Takes off at most one full turn before limiting: -370 becomes -10, while 800 becomes 440 and
// then ends at max.
float VehicleCamera::ClampAngle(float angle, float min, float max) {
    if (angle < -360) angle += 360;
    if (angle > 360) angle -= 360;
    return Clamp(angle, min, max);
}

void VehicleCamera::Start() {
    myTransform = MakeRef(&object());
    const Vec3 e = object().EulerAngles();
    x = e.y;
    y = e.x;
}

void VehicleCamera::LateUpdate() {
    SceneObject* t = target.get();
    if (!t) return;
    SceneObject* self = myTransform ? myTransform.get() : &object();
    const Input& in = world().GetOrAddService<InputService>().input();

    // The secondary button is tested last, so it wins when both are released in one frame.
    if (in.GetPointerButtonUp(pointer::Primary)) prevButtonRight = false;
    if (in.GetPointerButtonUp(pointer::Secondary)) prevButtonRight = true;

    if (in.GetPointerButton(pointer::Primary) || in.GetPointerButton(pointer::Secondary)) {
        // With xSpeed 250, one axis unit turns the heading by 250 * 0.02 = 5 degrees. Dragging
        // takes precedence over follow mode.
        x += in.GetAxis(axis_name::MouseX) * xSpeed * kDragFactor;
        y -= in.GetAxis(axis_name::MouseY) * ySpeed * kDragFactor;
    } else if (prevButtonRight) {
        // Starts from the camera's actual heading and replaces x. At 60 frames a second and a
        // dampening of 3, a frame closes 5 percent of the gap.
        x = LerpAngle(self->EulerAngles().y, t->EulerAngles().y, rotationDampening * time().deltaTime);
    }

    // At distance 10 and zoomRate 1, a scroll of 0.1 moves the camera 1 unit closer, to 9. The
    // limits apply after the step.
    dis -= in.GetAxis(axis_name::MouseScrollWheel) * zoomRate * std::abs(dis);
    dis = Clamp(dis, minDis, maxDis);

    y = ClampAngle(y, yMinLimit, yMaxLimit);

    const Quat rotation = Euler(Vec3(y, x, 0));
    // The offset is subtracted below, hence the minus signs: the height goes up along the world
    // axis and targetRight moves the camera to its right. With the target at the origin, height 2,
    // distance 10 and a level view along +z, the camera stands at (0, 2, -10).
    const Vec3 offset = Vec3(0, -targetHeight, 0) - Rotate(rotation, axis::right) * targetRight;
    const Vec3 position = t->Position() - (Rotate(rotation, axis::forward) * dis + offset);
    self->SetPositionAndRotation(position, rotation);
}

} // namespace nf
