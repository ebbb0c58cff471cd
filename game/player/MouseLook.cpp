/*
 * Each frame this reads the look axes, scales them by the main camera's field of view and adds
 * them to accumulated heading and pitch angles. The local rotation is then rebuilt from those
 * angles on top of the one saved in Start, so small turning errors do not build up. Gyro turns and
 * other components' nudges arrive through the two offsets, which are used once and cleared. Aim
 * assist slows the axes while the camera's ray meets an enemy first.
 */
#include "game/player/MouseLook.h"

#include "engine/app/InputService.h"
#include "engine/app/Options.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/scene/World.h"
#include "game/conventions/Conventions.h"

namespace nf {

void MouseLook::RegisterType() {
    // The numbers repeat the enumerators' values by hand, so a change to the enum needs the same
    // change here.
    RegisterEnum<MouseLook::RotationAxes>("MouseLook.RotationAxes",
                                          {{"MouseXAndY", 0}, {"MouseX", 1}, {"MouseY", 2}});
    TypeRegistry::Get()
        .Add<MouseLook>("MouseLook")
        .Field("axes", &MouseLook::axes)
        .Field("sensitivityX", &MouseLook::sensitivityX)
        .Field("sensitivityY", &MouseLook::sensitivityY)
        .Field("minimumX", &MouseLook::minimumX)
        .Field("maximumX", &MouseLook::maximumX)
        .Field("minimumY", &MouseLook::minimumY)
        .Field("maximumY", &MouseLook::maximumY)
        .Field("offsetY", &MouseLook::offsetY)
        .Field("offsetX", &MouseLook::offsetX)
        .Field("rotationX", &MouseLook::rotationX)
        .Field("rotationY", &MouseLook::rotationY)
        .Handler<&MouseLook::SetRotation>(msg::SetRotation.str());
}

namespace {
const Vec3 kLeft{-1, 0, 0};
}

void MouseLook::Start() {
    cmra = MakeRef(world().FindWithTag(tag::MainCamera));
    // Keeps physics from turning the body, since this component sets its rotation.
    if (auto* body = object().GetComponent<Rigidbody>()) body->freezeRotation = true;
    originalRotation = object().LocalRotation();
}

void MouseLook::Update() {
    SceneObject* camObj = cmra.get();
    Camera* cam = camObj ? camObj->GetComponent<Camera>() : nullptr;
    if (!cam) return; // the scenes always provide a main camera; without one there is no gain
    const float fov = cam->fieldOfView;
    const Input& in = world().GetOrAddService<InputService>().input();
    float mx = in.GetAxis(axis_name::MouseX);
    float my = in.GetAxis(axis_name::MouseY);
    // The player's aim options; at their defaults (assist 0, gyro off) the look is as it was.
    const Options& op = OptionsService::Get(world());
    const bool assisted = in.LastDevice() == InputSource::Controller || in.LastDevice() == InputSource::Touch;
    if (op.aimAssist > 0 && assisted && CrosshairOnEnemy(*camObj)) {
        // A strength of 50 gives 1 - 0.3, so the look turns at 70% of its normal speed.
        const float slow = 1 - 0.6f * float(op.aimAssist) / 100; // full strength keeps 40% of the turn
        mx *= slow;
        my *= slow;
    }
    Vec2 gyro{0};
    // Mode 2 uses the gyro all the time, mode 1 only while Fire2 is held. The invert option flips
    // the pitch part alone.
    if (op.gyro == 2 || (op.gyro == 1 && in.GetButton(button::Fire2)))
        gyro = in.GyroTurn() * (float(op.gyroSensitivity) / 100) * Vec2(1, op.invertY ? -1.0f : 1.0f);
    if (gyro.x != 0 || gyro.y != 0) {
        // Going through the offsets keeps the gyro in plain degrees: sensitivity, field of view
        // and aim assist do not scale it.
        offsetX += gyro.x;
        offsetY += gyro.y;
    }

    switch (axes) {
    case RotationAxes::MouseXAndY: {
        // One instance carrying both axes turns at twice the single-axis rate.
        rotationX += (mx * sensitivityX / 30) * fov + offsetX;
        rotationY += (my * sensitivityY / 30) * fov + offsetY;
        rotationX = ClampAngle(rotationX, minimumX, maximumX);
        rotationY = ClampAngle(rotationY, minimumY, maximumY);
        // The pitch turns about the side axis that the heading has already swung round, so looking
        // up or down does not tilt the view sideways.
        object().SetLocalRotation(originalRotation * AngleAxis(rotationX, axis::up) *
                                  AngleAxis(rotationY, kLeft));
        break;
    }
    case RotationAxes::MouseX:
        // With an axis value of 1, sensitivity 15 and a field of view of 60 this adds 15 degrees;
        // zoomed to 30 it adds 7.5. Frame time is not part of the product.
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
    // Both are cleared whichever axis was turned, so an offset meant for the axis this instance
    // ignores is dropped instead of piling up.
    offsetX = 0;
    offsetY = 0;
}

bool MouseLook::CrosshairOnEnemy(const SceneObject& camera) {
    // The topmost parent stands for the whole player, so whatever hangs under it can be told apart
    // from the rest of the scene.
    const SceneObject* self = &camera;
    while (self->Parent())
        self = self->Parent();
    auto& physics = world().GetOrAddService<PhysicsWorld>();
    // The first hit outside the player decides the answer, so the loop relies on the hits coming
    // nearest first.
    for (const RaycastHit& hit : physics.RaycastAll(camera.Position(), camera.Forward(), 200.0f)) {
        const SceneObject* o = hit.collider ? &hit.collider->object() : nullptr;
        const SceneObject* root = o;
        while (root && root->Parent())
            root = root->Parent();
        if (!o || root == self) continue; // the player's own body and weapon
        for (; o; o = o->Parent())
            if (o->tag == tag::Enemy) return true;
        return false; // the first thing in the way is not an enemy
    }
    return false;
}

// An instance that turns only the pitch stores this value but does not use it.
void MouseLook::SetRotation(float r) {
    rotationX = r;
}

float MouseLook::ClampAngle(float angle, float min, float max) {
    if (angle < -360) angle += 360;
    // With limits of -360 and 360, a heading of 365 becomes 5, the same direction, so the player
    // can keep turning without meeting a stop.
    if (angle > 360) angle -= 360;
    return Clamp(angle, min, max);
}

} // namespace nf
