// The shipped player template's inventory, and a zombie from the shipped template shot with the
// rifle that inventory draws: it bleeds, dies, counts, and is removed 3 s later.

#include "engine/nav/NavMesh.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "game/conventions/Conventions.h"
#include "game/enemies/ZombiesAi.h"
#include "game/player/FPSController.h"
#include "game/weapons/WeaponIndex.h"
#include "game/weapons/WeaponManager.h"
#include "game/weapons/WeaponScriptNEW.h"
#include "tests/game/GameFixture.h"

#include <string>

namespace nf::testing {
namespace {

// Path from the player's root down to the object that carries the WeaponManager. Renaming or
// moving a node on it in the player template makes SetUp stop at its null check.
constexpr const char* kInventory =
    "CameraPivot/CameraBob/CameraShake/FallEffectWep/WeaponHolder/WeaponSway/WeaponView/Inventory";

// Spawns the shipped player on a 40 by 40 floor with a matching navigation mesh, and steers it
// through two fields that an input feeder reads.
class PlayerInventory : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        SceneObject& floor = world().CreateObject("Floor");
        floor.tag = "Concrete";
        floor.SetPosition({0, -0.5f, 0});
        floor.SetLocalScale({40, 1, 40});
        floor.AddComponent<BoxCollider>();
        NavGeometry g;
        // The second vector is half the floor's scale (40, 1, 40), so the navigation box covers
        // the same space as the collider, with its top at y = 0.
        g.AddBox({0, -0.5f, 0}, {20, 0.5f, 20});
        auto& nav = world().GetOrAddService<NavMeshService>();
        nav.autoBuild = false;
        ASSERT_TRUE(nav.Build(g));
        player_ = Spawn("templates/player/player.json", {0, 1.05f, 0});
        ASSERT_NE(player_, nullptr);
        SceneObject* invObj = player_->FindChild(kInventory);
        ASSERT_NE(invObj, nullptr);
        inv_ = invObj->GetComponent<WeaponManager>();
        ASSERT_NE(inv_, nullptr);
        app().inputService().AddFeeder([this](Input& in) {
            // Fire is written from fire_ on each feed, so it stays down until a test clears the
            // flag, while the look axis below is zeroed after one use and turns the view once.
            in.SetButton(button::Fire, fire_);
            in.SetAxis(axis_name::MouseY, lookDown_);
            lookDown_ = 0;
        });
    }
    // The weapon in the selected slot, or null when the slot is empty or its object is inactive.
    // weaponToSelect indexes weaponsInUse, so it is a slot position and not a weapon number.
    WeaponScriptNEW* Held() {
        SceneObject* s = inv_->weaponsInUse[size_t(inv_->weaponToSelect)].get();
        return s && s->activeSelf() ? s->GetComponent<WeaponScriptNEW>() : nullptr;
    }

    SceneObject* player_ = nullptr;
    WeaponManager* inv_ = nullptr;
    bool fire_ = false;
    float lookDown_ = 0;
};

TEST_F(PlayerInventory, CarriesEveryWeaponAndDrawsTheRifleFirst) {
    EXPECT_EQ(player_->GetComponent<FPSController>()->wm.get(), inv_);
    ASSERT_EQ(inv_->weaponsInGame.size(), 6u);
    ASSERT_EQ(inv_->worldModels.size(), 6u);
    ASSERT_EQ(inv_->weaponSprits.size(), 6u);
    for (int n = 0; n < 6; ++n) {
        SceneObject* w = inv_->weaponsInGame[size_t(n)].get();
        ASSERT_NE(w, nullptr) << n;
        EXPECT_EQ(w->GetComponent<WeaponIndex>()->setWeapon, n);
        // Entry 0 is checked for its number only; the checks below need a world model and a weapon
        // script.
        if (n == 0) continue;
        // Each world model keeps its number and sits on the layer the look ray sees.
        SceneObject* model = Spawn(inv_->worldModels[size_t(n)].path, {5.0f * float(n), 1, 10});
        ASSERT_NE(model, nullptr);
        EXPECT_EQ(model->GetComponent<WeaponIndex>()->setWeapon, n);
        EXPECT_TRUE(inv_->layerMaskWeapon.Contains(model->layer)) << n;
        EXPECT_NE(model->GetComponent<Rigidbody>(), nullptr);
        EXPECT_EQ(w->GetComponent<WeaponScriptNEW>()->wepManager.get(), inv_);
    }
    for (const char* p :
         {"templates/weapons/pickups/magazines.json", "templates/weapons/pickups/projectiles.json",
          "templates/weapons/pickups/medic.json"}) {
        SceneObject* pickup = Spawn(p, {0, 1, -10});
        ASSERT_NE(pickup, nullptr);
        EXPECT_EQ(pickup->tag, tag::Ammo) << p;
        EXPECT_TRUE(inv_->layerMaskAmmo.Contains(pickup->layer)) << p;
        // A pickup on a weapon layer would also match the weapon mask, so the two masks must tell
        // it apart.
        EXPECT_FALSE(inv_->layerMaskWeapon.Contains(pickup->layer)) << p;
    }
    // Held() asks only for an active object, so the rifle is found here although its draw is still
    // running.
    Seconds(0.3);
    ASSERT_NE(Held(), nullptr);
    EXPECT_EQ(Held()->object().name, "AssaultRifle");
    EXPECT_EQ(log().ErrorCount(), 0);
}

TEST_F(PlayerInventory, AZombieShotWithTheRifleBleedsDiesCountsAndIsGoneThreeSecondsLater) {
    SceneObject* zombie = Spawn("templates/enemies/zombie.json", {0, 0, 5});
    ASSERT_NE(zombie, nullptr);
    // The raw pointer cannot tell whether the zombie still exists; the Ref tests false once it has
    // been removed.
    Ref<SceneObject> zombieRef = MakeRef(zombie);
    ZombiesAi* ai = zombie->GetComponent<ZombiesAi>();
    Seconds(1.3); // the rifle's draw ends
    WeaponScriptNEW* rifle = Held();
    ASSERT_NE(rifle, nullptr);
    ASSERT_EQ(rifle->object().name, "AssaultRifle");
    ASSERT_TRUE(rifle->selected);
    lookDown_ = -0.5f; // the eye is above the zombie's head: aim at its chest

    fire_ = true;
    int frames = 0;
    // Death shows as the AI component being disabled. The cap of 180 frames ends the loop if the
    // zombie survives, and the assertion after it then fails.
    while (ai->enabled() && frames++ < 180)
        Frames(1);
    fire_ = false;
    ASSERT_FALSE(ai->enabled());
    EXPECT_LT(rifle->bulletsLeft, 30);
    int blood = 0;
    world().ForEachObject([&](SceneObject& o) {
        if (o.name.find("Blood") != std::string::npos) ++blood;
    });
    EXPECT_GE(blood, 1);
    Frames(2);
    // Exact values rather than lower bounds, so a death counted or paid twice fails as well.
    EXPECT_EQ(settings().GetInt(key::ZombieCounter), 1);
    EXPECT_EQ(settings().GetInt(key::TotalCoins), 50);
    // Two frames have already run since the death was seen, so this reaches about 2.83 s, just
    // short of the removal at 3 s; the next 0.3 s goes past it to about 3.13 s.
    Seconds(2.8);
    EXPECT_TRUE(zombieRef);
    Seconds(0.3);
    EXPECT_FALSE(zombieRef);
    EXPECT_EQ(log().ErrorCount(), 0);
}

} // namespace
} // namespace nf::testing
