#include "engine/physics/Register.h"

#include "engine/physics/CharacterController.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Drivetrain.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/VehicleWheel.h"
#include "engine/scene/AssetCache.h"
#include "engine/scene/TypeRegistry.h"

#include "engine/core/JsonText.h"

namespace nf {

namespace {

// A collision mesh file: {"vertices": [x, y, z, ...], "indices": [a, b, c, ...]}.
std::shared_ptr<void> LoadCollisionMesh(const std::filesystem::path& file, std::string& error) {
    std::string text;
    if (!ReadTextFile(file, text, error)) {
        error = "cannot open " + file.string();
        return nullptr;
    }
    nlohmann::json j;
    std::string why;
    if (!ParseJsonObject(text, j, why)) {
        error = file.string() + ": " + why;
        return nullptr;
    }
    auto mesh = std::make_shared<CollisionMesh>();
    const auto& v = j.value("vertices", nlohmann::json::array());
    const auto& ix = j.value("indices", nlohmann::json::array());
    if (!v.is_array() || v.size() % 3 != 0 || v.empty()) {
        error = file.string() + ": field 'vertices' must hold x, y, z triples";
        return nullptr;
    }
    for (size_t i = 0; i < v.size(); i += 3) {
        float x = 0, y = 0, z = 0;
        if (!JsonFloat(v[i], x) || !JsonFloat(v[i + 1], y) || !JsonFloat(v[i + 2], z)) {
            error = file.string() + ": field 'vertices' has a value that is not a finite number";
            return nullptr;
        }
        mesh->vertices.emplace_back(x, y, z);
    }
    if (!ix.is_array() || ix.size() % 3 != 0) {
        error = file.string() + ": field 'indices' must hold whole triangles";
        return nullptr;
    }
    for (const auto& k : ix) {
        if (!k.is_number_unsigned() || k.get<uint64_t>() >= mesh->vertices.size()) {
            error = file.string() + ": field 'indices' names a vertex that is not there";
            return nullptr;
        }
        mesh->indices.push_back(k.get<uint32_t>());
    }
    return mesh;
}

} // namespace

void RegisterPhysicsTypes() {
    auto& r = TypeRegistry::Get();
    r.Add<Collider>("Collider").Field("isTrigger", &Collider::isTrigger);
    r.Add<BoxCollider>("BoxCollider")
        .Base<Collider>()
        .Field("center", &BoxCollider::center)
        .Field("size", &BoxCollider::size);
    r.Add<SphereCollider>("SphereCollider")
        .Base<Collider>()
        .Field("center", &SphereCollider::center)
        .Field("radius", &SphereCollider::radius);
    r.Add<CapsuleCollider>("CapsuleCollider")
        .Base<Collider>()
        .Field("center", &CapsuleCollider::center)
        .Field("radius", &CapsuleCollider::radius)
        .Field("height", &CapsuleCollider::height)
        .Field("direction", &CapsuleCollider::direction);
    if (!HasAssetLoader(typeid(CollisionMesh)))
        RegisterAssetLoader(typeid(CollisionMesh), "CollisionMesh", &LoadCollisionMesh);
    r.Add<MeshCollider>("MeshCollider")
        .Base<Collider>()
        .Field("sharedMesh", &MeshCollider::sharedMesh)
        .Field("convex", &MeshCollider::convex);
    r.Add<Rigidbody>("Rigidbody")
        .Field("mass", &Rigidbody::mass)
        .Field("drag", &Rigidbody::drag)
        .Field("angularDrag", &Rigidbody::angularDrag)
        .Field("useGravity", &Rigidbody::useGravity)
        .Field("isKinematic", &Rigidbody::isKinematic)
        .Field("freezeRotation", &Rigidbody::freezeRotation)
        .Field("constraints", &Rigidbody::constraints);
    r.Add<CharacterController>("CharacterController")
        .Base<Collider>()
        .Field("slopeLimit", &CharacterController::slopeLimit)
        .Field("stepOffset", &CharacterController::stepOffset)
        .Field("skinWidth", &CharacterController::skinWidth)
        .Field("center", &CharacterController::center)
        .Field("radius", &CharacterController::radius)
        .Field("height", &CharacterController::height)
        .Field("detectCollisions", &CharacterController::detectCollisions);
    r.Add<VehicleWheel>("VehicleWheel")
        .Field("radius", &VehicleWheel::radius)
        .Field("suspensionRestLength", &VehicleWheel::suspensionRestLength)
        .Field("suspensionStiffness", &VehicleWheel::suspensionStiffness)
        .Field("dampingCompression", &VehicleWheel::dampingCompression)
        .Field("dampingRelaxation", &VehicleWheel::dampingRelaxation)
        .Field("frictionSlip", &VehicleWheel::frictionSlip)
        .Field("rollInfluence", &VehicleWheel::rollInfluence)
        .Field("steered", &VehicleWheel::steered)
        .Field("driven", &VehicleWheel::driven)
        .Field("handbraked", &VehicleWheel::handbraked)
        .Field("grip", &VehicleWheel::grip)
        .Field("steering", &VehicleWheel::steering)
        .Field("rotation", &VehicleWheel::rotation)
        .Field("grounded", &VehicleWheel::grounded)
        .State("compression", &VehicleWheel::compression)
        .State("contactPoint", &VehicleWheel::contactPoint);
    r.Add<Drivetrain>("Drivetrain")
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

} // namespace nf
