// Every weapon the shipped player carries, as configured: the view comes back to rest after a
// magazine, the crosshair arms sit as far out on every side, the aimed view leaves the aim point
// in sight, and the ammunition and mode texts show from the first frame of the draw.

#include "engine/app/InputService.h"
#include "engine/nav/NavMesh.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Texture.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Gui.h"
#include "engine/ui/UiText.h"
#include "game/conventions/Conventions.h"
#include "game/weapons/WeaponManager.h"
#include "game/weapons/WeaponScriptNEW.h"
#include "tests/game/GameFixture.h"

#include <algorithm>
#include <string>

namespace nf::testing {
namespace {

constexpr const char* kView = "CameraPivot/CameraBob/CameraShake/FallEffectWep";
constexpr const char* kInventory = "WeaponHolder/WeaponSway/WeaponView/Inventory";

struct ShippedWeapon {
    const char* name; // the weapon object under the inventory
    int number;       // its weapon number
};

class ShippedWeapons : public GameFixture, public ::testing::WithParamInterface<ShippedWeapon> {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        SceneObject& floor = world().CreateObject("Floor");
        floor.tag = "Concrete";
        floor.SetPosition({0, -0.5f, 0});
        floor.SetLocalScale({60, 1, 60});
        floor.AddComponent<BoxCollider>();
        NavGeometry g;
        g.AddBox({0, -0.5f, 0}, {30, 0.5f, 30});
        auto& nav = world().GetOrAddService<NavMeshService>();
        nav.autoBuild = false;
        ASSERT_TRUE(nav.Build(g));
        player_ = Spawn("templates/player/player.json", {0, 1.05f, 0});
        ASSERT_NE(player_, nullptr);
        view_ = player_->FindChild(kView);
        ASSERT_NE(view_, nullptr);
        inventory_ = view_->FindChild(kInventory);
        ASSERT_NE(inventory_, nullptr);
        auto* inv = inventory_->GetComponent<WeaponManager>();
        ASSERT_NE(inv, nullptr);
        inv->selectWepSlot1 = GetParam().number; // the weapon drawn at start
        weaponObject_ = inventory_->FindChild(GetParam().name);
        ASSERT_NE(weaponObject_, nullptr);
        weapon_ = weaponObject_->GetComponent<WeaponScriptNEW>();
        ASSERT_NE(weapon_, nullptr);
        app().inputService().AddFeeder([this](Input& in) {
            in.SetButton(button::Fire, fire_);
            in.SetButton(button::Fire2, aim_);
            aim_ = false;
        });
    }
    void WaitForTheDraw() {
        for (int i = 0; i < 300 && !weapon_->selected; ++i)
            Frames(1);
        ASSERT_TRUE(weapon_->selected);
    }
    // Degrees between the kicked node and the weapon's rest orientation.
    float Tilt() const {
        SceneObject* kick = weapon_->kickGO.get();
        return kick ? Angle(inventory_->Rotation(), kick->Rotation()) : 0.0f;
    }

    SceneObject* player_ = nullptr;
    SceneObject* view_ = nullptr;
    SceneObject* inventory_ = nullptr;
    SceneObject* weaponObject_ = nullptr;
    WeaponScriptNEW* weapon_ = nullptr;
    bool fire_ = false;
    bool aim_ = false;
    float sincePress_ = 1;
};

TEST_P(ShippedWeapons, ViewReturnsWithinADegreeOfRestOneSecondAfterAFullMagazine) {
    WaitForTheDraw();
    ASSERT_NE(weapon_->kickGO.get(), nullptr);
    const int magazine = weapon_->bulletsLeft;
    ASSERT_GT(magazine, 0);
    float most = 0;
    // Held for automatic fire, pressed once per interval otherwise.
    const bool automatic = weapon_->currentMode == WeaponScriptNEW::fireMode::auto_;
    for (int frame = 0; weapon_->bulletsLeft > 0 && frame < 60 * 30; ++frame) {
        if (automatic)
            fire_ = true;
        else
            fire_ = !fire_ && sincePress_ >= weapon_->fireRate + 0.05f;
        sincePress_ = fire_ ? 0 : sincePress_ + 1.0f / 60;
        Frames(1);
        most = std::max(most, Tilt());
    }
    fire_ = false;
    ASSERT_EQ(weapon_->bulletsLeft, 0) << "the magazine was emptied";
    EXPECT_GT(most, 0.3f) << "each shot kicks the view";
    Seconds(1.0);
    EXPECT_LT(Tilt(), 1.0f) << "after " << magazine << " shots";
    EXPECT_EQ(log().ErrorCount(), 0);
}

// The crosshair's inner ends lie as far from the centre on all four sides.
TEST_P(ShippedWeapons, CrosshairArmsAreOneSizeAndEvenlySpaced) {
    const Texture* h = weapon_->crosshairFirstModeHorizontal.get();
    const Texture* v = weapon_->crosshairFirstModeVertical.get();
    ASSERT_NE(h, nullptr);
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(h->width, v->width);
    EXPECT_EQ(h->height, v->height);
    WaitForTheDraw();
    Frames(1);
    std::vector<GuiRect> arms;
    for (const GuiDraw* d : GuiService::Of(world()).DrawsOfKind(GuiDraw::Kind::Texture))
        if (d->texture.find("crosshair_") != std::string::npos) arms.push_back(d->rect);
    ASSERT_EQ(arms.size(), 4u);
    const float W = float(world().screen().width), H = float(world().screen().height);
    const float right = arms[0].x - W / 2, below = arms[1].y - H / 2;
    const float left = W / 2 - (arms[2].x + arms[2].width), above = H / 2 - (arms[3].y + arms[3].height);
    EXPECT_FLOAT_EQ(right, below);
    EXPECT_FLOAT_EQ(right, left);
    EXPECT_FLOAT_EQ(right, above);
}

// Nearest hit of the ray on a renderer's mesh box, in world units along the ray; -1 for none.
float RayHitsRenderer(const MeshRenderer& r, Vec3 origin, Vec3 dir) {
    auto mesh = r.GetMesh();
    if (!mesh) return -1;
    const Mat4 toLocal = glm::inverse(r.object().LocalToWorld());
    const Vec3 o = Vec3(toLocal * glm::vec4(origin, 1));
    const Vec3 d = Vec3(toLocal * glm::vec4(dir, 0));
    float t0 = 0, t1 = 1e9f;
    for (int a = 0; a < 3; ++a) {
        if (std::abs(d[a]) < 1e-9f) {
            if (o[a] < mesh->boundsMin[a] || o[a] > mesh->boundsMax[a]) return -1;
            continue;
        }
        float ta = (mesh->boundsMin[a] - o[a]) / d[a], tb = (mesh->boundsMax[a] - o[a]) / d[a];
        if (ta > tb) std::swap(ta, tb);
        t0 = std::max(t0, ta);
        t1 = std::min(t1, tb);
        if (t0 > t1) return -1;
    }
    return t0; // d is the world direction carried over, so t is in world units
}

TEST_P(ShippedWeapons, AimedViewLeavesTheAimPointInSight) {
    WaitForTheDraw();
    aim_ = true;
    Seconds(0.6); // aimed and zoomed in
    ASSERT_TRUE(weapon_->aiming);
    SceneObject* eye = view_->FindChild("WeaponCamera");
    ASSERT_NE(eye, nullptr);
    // The sights themselves sit within a metre; nothing of the weapon may cover the centre.
    for (MeshRenderer* r : weaponObject_->GetComponentsInChildren<MeshRenderer>()) {
        if (!r->IsLive()) continue;
        const float t = RayHitsRenderer(*r, eye->Position(), eye->Forward());
        EXPECT_TRUE(t < 0 || t > 1.0f) << r->object().Path() << " covers the aim point at " << t;
    }
}

TEST_P(ShippedWeapons, AmmunitionAndModeTextsShowFromTheFirstFrameOfTheDraw) {
    for (int i = 0; i < 120 && !weapon_->draw; ++i)
        Frames(1); // the inventory puts everything away first, then the draw begins
    ASSERT_TRUE(weapon_->draw);
    ASSERT_FALSE(weapon_->selected);
    const UiText* ammo = weapon_->AmmoDetails.get();
    const UiText* mode = weapon_->fireModeTxt.get();
    ASSERT_NE(ammo, nullptr);
    ASSERT_NE(mode, nullptr);
    EXPECT_EQ(ammo->text, std::to_string(weapon_->bulletsLeft) + " / " + std::to_string(weapon_->magazines));
    EXPECT_EQ(mode->text, WeaponScriptNEW::ModeName(weapon_->currentMode));
}

INSTANTIATE_TEST_SUITE_P(Carried, ShippedWeapons,
                         ::testing::Values(ShippedWeapon{"Pistol", 1}, ShippedWeapon{"AssaultRifle", 2},
                                           ShippedWeapon{"Shotgun", 3}, ShippedWeapon{"SniperRifle", 4}),
                         [](const auto& p) { return std::string(p.param.name); });

} // namespace
} // namespace nf::testing
