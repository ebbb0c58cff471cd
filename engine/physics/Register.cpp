/*
 * Makes the physics component types known to the type registry and hooks up a loader that reads
 * collision meshes from JSON. The loader checks vertices before indices, because an index can only
 * be judged against the vertices already stored. A failure at any stage fills the error text and
 * returns null, so a half-built mesh never leaves the loader.
 */
#include "engine/physics/Register.h"

#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Drivetrain.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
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
    // An absent key has become an empty array by now, so a missing vertex list fails here, while
    // missing indices pass as a mesh with no triangles.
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
        // The comparison runs on 64 bits before narrowing: 4294967296 would turn into index 0 as
        // uint32_t. Negative and fractional numbers already fail the unsigned check.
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
    // Goes ahead of the collider kinds, since SphereCollider names Collider as its base when it
    // registers.
    Collider::RegisterType();
    BoxCollider::RegisterType();
    SphereCollider::RegisterType();
    CapsuleCollider::RegisterType();
    // A repeated call finds the loader in place and leaves it alone.
    if (!HasAssetLoader(typeid(CollisionMesh)))
        RegisterAssetLoader(typeid(CollisionMesh), "CollisionMesh", &LoadCollisionMesh);
    MeshCollider::RegisterType();
    Rigidbody::RegisterType();
    CharacterController::RegisterType();
    VehicleWheel::RegisterType();
    Drivetrain::RegisterType();
}

} // namespace nf
