// The shipped first-person weapons as built: two hands with forearms in sleeves hold each one, and
// each has the parts a player looks for (barrel, sights, magazine, stock, muzzle) where it has them,
// each shaped by a generated mesh.

#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "tests/game/GameFixture.h"

#include <string>
#include <vector>

namespace nf::testing {
namespace {

struct WeaponModel {
    const char* name;               // file stem under templates/weapons/
    std::vector<const char*> parts; // under Kick/Model, each drawn
};

class ShippedWeaponModel : public GameFixture, public ::testing::WithParamInterface<WeaponModel> {};

size_t Triangles(const SceneObject& o) {
    const auto* r = o.GetComponent<MeshRenderer>();
    const auto mesh = r ? r->GetMesh() : nullptr;
    return mesh ? mesh->indices.size() / 3 : 0;
}

TEST_P(ShippedWeaponModel, HandsHoldItAndItHasItsParts) {
    SceneObject* weapon = Spawn(std::string("templates/weapons/") + GetParam().name + ".json");
    ASSERT_NE(weapon, nullptr);
    SceneObject* model = weapon->FindChild("Kick/Model");
    ASSERT_NE(model, nullptr);
    // Hands are smooth generated meshes with fingers, not a box or a ball.
    for (const char* hand : {"RightHand", "LeftHand"}) {
        SceneObject* h = model->FindChild(hand);
        ASSERT_NE(h, nullptr) << hand;
        EXPECT_GT(Triangles(*h), 300u) << hand;
        EXPECT_EQ(h->layer, weapon->layer) << hand << " is drawn by the weapon camera";
    }
    for (const char* arm : {"RightForearm", "LeftForearm"}) {
        SceneObject* a = model->FindChild(arm);
        ASSERT_NE(a, nullptr) << arm;
        EXPECT_GT(Triangles(*a), 20u) << arm;
        SceneObject* sleeve = a->FindChild("Sleeve");
        ASSERT_NE(sleeve, nullptr) << arm;
        EXPECT_GT(Triangles(*sleeve), 20u) << arm;
    }
    // Each hand sits on the weapon: within a hand's length of a part of the gun.
    for (const char* hand : {"RightHand", "LeftHand"}) {
        const Bounds hb = model->FindChild(hand)->GetComponent<MeshRenderer>()->bounds();
        bool touches = false;
        for (const auto& child : model->Children()) {
            const std::string n = child->name;
            if (n.find("Hand") != std::string::npos || n.find("Forearm") != std::string::npos) continue;
            if (const auto* r = child->GetComponent<MeshRenderer>(); r && r->GetMesh())
                touches = touches || hb.Intersects(r->bounds());
        }
        EXPECT_TRUE(touches) << hand << " holds nothing";
    }
    // Every part is a shaped, generated mesh: none is left a plain box, ball or cylinder.
    for (const char* part : GetParam().parts) {
        SceneObject* p = model->FindChild(part);
        ASSERT_NE(p, nullptr) << part;
        EXPECT_GT(Triangles(*p), 12u) << part;
        EXPECT_NE(p->GetComponent<MeshRenderer>()->meshFile.path, "") << part << " is still a primitive";
    }
    for (const auto& child : model->Children()) {
        const auto* r = child->GetComponent<MeshRenderer>();
        if (r && child->name != "MuzzleFlash") {
            EXPECT_NE(r->meshFile.path, "") << child->name << " is still a primitive";
        }
    }
    EXPECT_EQ(log().ErrorCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Shipped, ShippedWeaponModel,
    ::testing::Values(
        WeaponModel{"pistol",
                    {"Slide", "Barrel", "Grip", "Magazine", "FrontSight", "RearSightLeft", "RearSightRight"}},
        WeaponModel{"assault_rifle",
                    {"Receiver", "Barrel", "Magazine", "Stock", "Grip", "SightLeft", "SightRight",
                     "FrontSight", "Muzzle"}},
        WeaponModel{"shotgun",
                    {"Receiver", "Barrel", "Magazine", "Stock", "Pump", "FrontSight", "RearSight"}},
        WeaponModel{"sniper", {"Receiver", "Barrel", "Magazine", "Stock", "Grip", "Scope", "Muzzle"}},
        WeaponModel{"rocket_launcher", {"Tube", "Grip", "FrontGrip", "Sight", "LoadedRocket"}}),
    [](const auto& p) { return std::string(p.param.name); });

} // namespace
} // namespace nf::testing
