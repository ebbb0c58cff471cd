/*
 * Drives a car through Bullet's raycast vehicle, which treats wheels as suspension rays instead of
 * bodies. Drive turns player input into throttle, brake, steer and gear; Step, run each fixed
 * update, feeds these to the vehicle, advances it and writes contact, spin, speed and engine speed
 * back. LateUpdate then poses the visible wheels from that result. Awake must come first, since it
 * collects the body and wheels. The Model in between is a cache that can be dropped whenever
 * needed, because Step builds it again.
 */
#include "engine/physics/Drivetrain.h"

#include "engine/physics/BulletInternal.h"
#include "engine/physics/VehicleWheel.h"
#include "engine/scene/TypeRegistry.h"

#include <BulletDynamics/Vehicle/btRaycastVehicle.h>

#include <algorithm>
#include <cmath>

namespace nf {

void Drivetrain::RegisterType() {
    TypeRegistry::Get()
        .Add<Drivetrain>("Drivetrain")
        .Field("gearRatios", &Drivetrain::gearRatios)
        .Field("finalDriveRatio", &Drivetrain::finalDriveRatio)
        .Field("maxTorque", &Drivetrain::maxTorque)
        .Field("maxRPM", &Drivetrain::maxRPM)
        .Field("idleRPM", &Drivetrain::idleRPM)
        .Field("shiftUpRPM", &Drivetrain::shiftUpRPM)
        .Field("shiftDownRPM", &Drivetrain::shiftDownRPM)
        .Field("automatic", &Drivetrain::automatic)
        .Field("brakeForce", &Drivetrain::brakeForce)
        .Field("maxSteerAngle", &Drivetrain::maxSteerAngle)
        .Field("steerSpeed", &Drivetrain::steerSpeed)
        .Field("handbrakeForce", &Drivetrain::handbrakeForce)
        .Field("throttle", &Drivetrain::throttle)
        .Field("brake", &Drivetrain::brake)
        .Field("steer", &Drivetrain::steer)
        .Field("handbrake", &Drivetrain::handbrake)
        .Field("gear", &Drivetrain::gear)
        .Field("rpm", &Drivetrain::rpm)
        .Field("speed", &Drivetrain::speed)
        .State("groundedWheels", &Drivetrain::groundedWheels);
}

using namespace physics_detail;

namespace {

constexpr float kRadToRpm = 60.0f / (2.0f * 3.14159265f);
constexpr float kRadToDeg = 57.2957795f;
constexpr float kMaxSuspensionForce = 1e7f; // never the limit: the spring alone carries the body

// The suspension rays see what the body itself would collide with, less the body, trigger
// volumes and character capsules (a wheel does not climb onto the player).
struct WheelRaycaster : btVehicleRaycaster {
    explicit WheelRaycaster(Impl& i) : im(i) {}
    // The vehicle takes a non-null result as ground contact and null as a wheel in the air, so the
    // result fields matter just on a hit.
    void* castRay(const btVector3& from, const btVector3& to, btVehicleRaycasterResult& result) override {
        struct Callback : btCollisionWorld::ClosestRayResultCallback {
            Callback(const btVector3& a, const btVector3& b, const WheelRaycaster& o)
                : ClosestRayResultCallback(a, b), owner(o) {}
            bool needsCollision(btBroadphaseProxy* p) const override {
                auto* co = static_cast<const btCollisionObject*>(p->m_clientObject);
                if (co == owner.chassis) return false;
                Body* b = BodyOf(co);
                if (!b || b->colliders.empty() || b->trigger || b->kind == BodyKind::Controller) return false;
                return owner.im.LayersCollide(owner.layer, b->layer());
            }
            const WheelRaycaster& owner;
        } cb(from, to, *this);
        im.dw.rayTest(from, to, cb);
        if (!cb.hasHit()) return nullptr;
        result.m_hitPointInWorld = cb.m_hitPointWorld;
        result.m_hitNormalInWorld = cb.m_hitNormalWorld.normalized();
        result.m_distFraction = cb.m_closestHitFraction;
        return const_cast<btCollisionObject*>(cb.m_collisionObject);
    }
    Impl& im;
    const btCollisionObject* chassis = nullptr;
    int layer = 0;
};

} // namespace

// The vehicle keeps a pointer to the caster. The caster is declared first so that it is destroyed
// after the vehicle, and the Model lives on the heap so that its address stays put.
struct Drivetrain::Model {
    explicit Model(Impl& im) : caster(im) {}
    WheelRaycaster caster;
    btRaycastVehicle::btVehicleTuning tuning;
    std::unique_ptr<btRaycastVehicle> vehicle;
    btRigidBody* chassis = nullptr;
    std::vector<VehicleWheel*> built; // the wheels the vehicle was made with, in its order
};

// Constructor and destructor are defined here because destroying the held Model needs its full
// type.
Drivetrain::Drivetrain() = default;
Drivetrain::~Drivetrain() = default;

void Drivetrain::Awake() {
    body_ = MakeRef(GetComponent<Rigidbody>());
    wheels_.clear();
    for (VehicleWheel* w : object().GetComponentsInChildren<VehicleWheel>(true)) {
        w->Awake(); // the rest place must be read before anything moves the wheel
        wheels_.push_back(MakeRef(w));
    }
}

void Drivetrain::OnEnable() {
    model_.reset();
}

void Drivetrain::OnDisable() {
    model_.reset();
    groundedWheels = 0;
}

// Maps one signed pedal to throttle, brake and gear. Gear 0 drives backwards and 2 upwards drive
// forwards. Pulling back at speed 10 in gear 3 gives brake 1 and keeps the gear; once speed is
// down to 0.5, the same input selects gear 0 with throttle 1. Inside the dead zone both pedals are
// 0 and the car coasts in its gear.
void Drivetrain::Drive(float accelerate, float steering, bool braking) {
    // Clamp would let a NaN through into the forces, so non-finite input counts as no input.
    accelerate = std::clamp(std::isfinite(accelerate) ? accelerate : 0.0f, -1.0f, 1.0f);
    steer = std::clamp(std::isfinite(steering) ? steering : 0.0f, -1.0f, 1.0f);
    constexpr float kDead = 0.05f;
    constexpr float kRolling = 0.5f; // units/s: faster than this, pulling back brakes first
    throttle = 0;
    brake = 0;
    if (accelerate > kDead) {
        if (gear == 0 && speed < -kRolling) {
            brake = accelerate;
        } else {
            if (gear < 2) gear = 2;
            throttle = accelerate;
        }
    } else if (accelerate < -kDead) {
        if (gear >= 2 && speed > kRolling) {
            brake = -accelerate;
        } else {
            gear = 0;
            // Throttle stays positive in reverse, so the direction of the push comes from the sign
            // of the gear ratio.
            throttle = -accelerate;
        }
    }
    // Comes last so that it overrides whatever the pedal chose; the gear picked above still
    // stands.
    if (braking) {
        brake = 1;
        throttle = 0;
    }
}

void Drivetrain::FixedUpdate() {
    Step(world().time().fixedDeltaTime);
}

void Drivetrain::Step(float dt) {
    PhysicsWorld* pw = world().service<PhysicsWorld>();
    Rigidbody* rb = body_.get();
    if (!pw || !rb || dt <= 0) return;
    pw->SyncTransforms();
    // Looked up after the sync, so that the Bullet object is read as the sync left it.
    Body* b = Access::BodyOf(*rb);
    auto* chassis = b && b->co && !rb->isKinematic ? static_cast<btRigidBody*>(b->co.get()) : nullptr;
    // A kinematic or absent body cannot be driven by forces. Dropping the model avoids keeping a
    // pointer to an old chassis, and a later step starts afresh.
    if (!chassis) {
        model_.reset();
        return;
    }

    // Wheels that came off or were switched off leave the model.
    std::vector<VehicleWheel*> live;
    for (const Ref<VehicleWheel>& r : wheels_)
        if (VehicleWheel* w = r.get(); w && w->IsLive() && w->object().IsChildOf(object())) live.push_back(w);

    if (!model_) model_ = std::make_unique<Model>(pw->impl());
    Model& m = *model_;
    // Bullet's wheels are addressed by index, so any change in the wheel list or its order needs a
    // new vehicle; otherwise settings and results would go to the wrong wheels.
    if (!m.vehicle || m.chassis != chassis || m.built != live) {
        m.vehicle = std::make_unique<btRaycastVehicle>(m.tuning, chassis, &m.caster);
        // Axis indices for right, up and forward: x, y and z.
        m.vehicle->setCoordinateSystem(0, 1, 2);
        m.chassis = chassis;
        m.built = live;
        const SceneObject& self = object();
        const Quat inv = Inverse(self.Rotation());
        for (VehicleWheel* w : live) {
            // The rest centre in body space; the spring's top lies its rest length above.
            const SceneObject* parent = w->object().Parent();
            // Uses the stored rest place, not the wheel's present one, which PlaceWheels has moved
            // with the suspension.
            Vec3 restWorld = parent ? parent->TransformPoint(w->restLocal_) : w->restLocal_;
            // Undoes rotation and position but not scale, so the result stays in world units, like
            // the rest length and radius.
            Vec3 local = Rotate(inv, restWorld - self.Position());
            Vec3 top = local + Vec3(0, w->suspensionRestLength, 0);
            btWheelInfo& info = m.vehicle->addWheel(ToBt(top), btVector3(0, -1, 0), btVector3(-1, 0, 0),
                                                    w->suspensionRestLength, w->radius, m.tuning, w->steered);
            // Carries the spin angle over, so a rebuild does not make the wheels jump.
            info.m_rotation = w->rotation / kRadToDeg;
        }
    }
    // Refreshed each step, before updateVehicle casts the rays that read them.
    m.caster.chassis = chassis;
    m.caster.layer = b->layer();

    // A gear outside the table gives ratio 0, which means no drive force.
    const float ratio = gear >= 0 && size_t(gear) < gearRatios.size() ? gearRatios[size_t(gear)] : 0.0f;
    int driven = 0;
    for (VehicleWheel* w : live)
        driven += w->driven ? 1 : 0;
    // This is the previous step's rpm, which is clamped to maxRPM, so reaching the limit shows up
    // as equality.
    const bool limited = rpm >= maxRPM;
    // Torque 300 with ratio 3, final drive 4 and radius 0.3 gives 300 * 3 * 4 / 0.3 = 12000, or
    // 6000 for each of two driven wheels. The first live wheel's radius stands for all. Testing
    // driven first also protects live[0] when no wheels are left.
    const float wheelForce = limited || driven == 0
                                 ? 0.0f
                                 : std::clamp(throttle, 0.0f, 1.0f) * maxTorque * ratio * finalDriveRatio /
                                       std::max(live[0]->radius, 0.05f) / float(driven);
    const float wantSteer = std::clamp(steer, -1.0f, 1.0f) * maxSteerAngle;
    for (size_t i = 0; i < live.size(); ++i) {
        VehicleWheel& w = *live[i];
        btWheelInfo& info = m.vehicle->getWheelInfo(int(i));
        info.m_suspensionStiffness = w.suspensionStiffness;
        info.m_wheelsDampingCompression = w.dampingCompression;
        info.m_wheelsDampingRelaxation = w.dampingRelaxation;
        info.m_frictionSlip = w.frictionSlip * std::max(0.0f, w.grip);
        info.m_rollInfluence = w.rollInfluence;
        info.m_maxSuspensionForce = kMaxSuspensionForce;
        // Bullet wants this in centimetres; the wheel may travel its whole rest length.
        info.m_maxSuspensionTravelCm = w.suspensionRestLength * 100;
        if (w.steered) {
            const float stepDeg = steerSpeed * dt;
            // Turns towards the wanted angle by a limited amount: at 120 degrees a second and a
            // step of 0.02, at most 2.4 degrees.
            w.steering += std::clamp(wantSteer - w.steering, -stepDeg, stepDeg);
        }
        m.vehicle->setSteeringValue(w.steering / kRadToDeg, int(i));
        m.vehicle->applyEngineForce(w.driven ? wheelForce : 0.0f, int(i));
        float brakeNow = std::clamp(brake, 0.0f, 1.0f) * brakeForce;
        if (handbrake && w.handbraked) brakeNow += handbrakeForce;
        m.vehicle->setBrake(brakeNow, int(i));
    }

    // Casts the rays and applies the forces, so inputs must be set before it and results read
    // after it.
    m.vehicle->updateVehicle(dt);

    // From km/h to units per second. The sign is kept, negative when rolling backwards, and Drive
    // depends on it.
    speed = float(m.vehicle->getCurrentSpeedKmHour()) / 3.6f;
    groundedWheels = 0;
    for (size_t i = 0; i < live.size(); ++i) {
        VehicleWheel& w = *live[i];
        const btWheelInfo& info = m.vehicle->getWheelInfo(int(i));
        w.grounded = info.m_raycastInfo.m_isInContact;
        // How far the spring is pressed in from its rest length; a wheel in the air reports 0.
        w.compression =
            w.grounded ? w.suspensionRestLength - float(info.m_raycastInfo.m_suspensionLength) : 0.0f;
        w.contactPoint = w.grounded ? FromBt(info.m_raycastInfo.m_contactPointWS) : Vec3(0);
        w.rotation = std::fmod(float(info.m_rotation) * kRadToDeg, 360.0f);
        groundedWheels += w.grounded ? 1 : 0;
    }

    // Engine speed follows the wheels through the gears; the box shifts on it.
    const float wheelRate = std::abs(speed) / std::max(live.empty() ? 0.4f : live[0]->radius, 0.05f);
    // At speed 10 with radius 0.3 the wheels turn at 33.3 rad/s; an overall ratio of 12 makes that
    // 400 rad/s, about 3820 rpm. The lower clamp keeps the engine idling at a standstill.
    rpm = std::clamp(wheelRate * std::abs(ratio) * finalDriveRatio * kRadToRpm, idleRPM, maxRPM);
    if (automatic && gear >= 2) {
        // Shifts at most one gear a step, stopping at the end of the table and at gear 2. The new
        // ratio takes effect in the next step.
        if (rpm > shiftUpRPM && size_t(gear) + 1 < gearRatios.size())
            ++gear;
        else if (rpm < shiftDownRPM && gear > 2)
            --gear;
    }
}

void Drivetrain::LateUpdate() {
    PlaceWheels();
}

void Drivetrain::PlaceWheels() {
    if (!model_ || !model_->vehicle) return;
    Model& m = *model_;
    Rigidbody* rb = body_.get();
    Body* b = rb ? Access::BodyOf(*rb) : nullptr;
    // The body may have been rebuilt since the last step; the vehicle would then still refer to
    // the old chassis.
    if (!b || !b->co || b->co.get() != m.chassis) return;
    const Quat bodyRot = object().Rotation();
    for (size_t i = 0; i < m.built.size(); ++i) {
        VehicleWheel* w = m.built[i];
        // The built list holds bare pointers that may have outlived their wheels, so w is compared
        // with the live references before it is dereferenced.
        bool present = false;
        for (const Ref<VehicleWheel>& r : wheels_)
            present = present || r.get() == w;
        if (!present || !w->IsLive() || !w->object().IsChildOf(object())) continue;
        m.vehicle->updateWheelTransform(int(i), false);
        const Vec3 centre = FromBt(m.vehicle->getWheelInfo(int(i)).m_worldTransform.getOrigin());
        // Applied from right to left: rest pose, spin about the axle, steering, then the body's
        // rotation. Spinning after steering would turn the wheel about the car's x axis instead of
        // its own axle.
        const Quat q =
            bodyRot * Euler(Vec3(0, w->steering, 0)) * Euler(Vec3(w->rotation, 0, 0)) * w->restRotation_;
        w->object().SetPositionAndRotation(centre, q);
    }
}

} // namespace nf
