/*
 * Each frame compares the body's heading with its direction of travel and sets the front wheels'
 * grip from the result. The grip is worked out from oldGrip, not from the wheel's current value,
 * so cuts do not pile up over frames.
 */
#include "game/vehicles/TractionHelper.h"

#include "engine/core/math.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/VehicleWheel.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/TypeRegistry.h"

#include <cmath>

namespace nf {

void TractionHelper::RegisterType() {
    TypeRegistry::Get()
        .Add<TractionHelper>("TractionHelper")
        .Field("front", &TractionHelper::front)
        .Field("compensationFactor", &TractionHelper::compensationFactor)
        .Field("oldGrip", &TractionHelper::oldGrip)
        .Field("angle", &TractionHelper::angle)
        .Field("angularVelo", &TractionHelper::angularVelo);
}

void TractionHelper::Start() {
    body_ = MakeRef(GetComponent<Rigidbody>());
    if (!front.empty() && front[0]) oldGrip = front[0]->grip;
}

void TractionHelper::Update() {
    const Rigidbody* rb = body_.get();
    if (!rb) return;
    const SceneObject& self = object();
    const Vec3 f = self.Forward();
    const Vec3 u = self.Up();
    Vec3 v = rb->velocity();
    // Drops the part of the velocity along the body's up axis, leaving travel in its own plane.
    v = v - u * Dot(v, u);
    // Standing still there is no direction of travel: no drift.
    const float len = Length(v);
    v = len > 1e-6f ? v / len : Vec3(0);
    // Both vectors have length 1, so the product is the sine of the angle between them. Facing +z
    // and moving 30 degrees toward +x gives about -0.52.
    angle = -Asin(Dot(Cross(f, v), u));
    angularVelo = rb->angularVelocity().y;
    for (const Ref<VehicleWheel>& r : front) {
        VehicleWheel* w = r.get();
        if (!w) continue;
        float grip = oldGrip;
        // Opposite signs mean steering against the drift. With a factor of 0.1, turning at 3 rad/s
        // cuts grip by 30 percent, and 10 rad/s or more takes it to zero.
        if (angle * w->steering < 0)
            grip = oldGrip * (1 - Clamp01(compensationFactor * std::abs(angularVelo)));
        w->grip = grip;
    }
}

} // namespace nf
