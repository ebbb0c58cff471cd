#pragma once
// A player with health and an inventory built in code: the empty hand (number 0) and four
// weapons (numbers 1..4), the shipped world models and icons, a drop point in front of the
// chest, and a shelf straight ahead of the view on which a test lays what the look ray should
// find. Keys and the scroll wheel are pressed for exactly one frame.

#include "engine/app/InputService.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Texture.h"
#include "engine/scene/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Gui.h"
#include "engine/ui/GuiStyle.h"
#include "engine/ui/UiImage.h"
#include "game/conventions/Conventions.h"
#include "game/player/HealthScript.h"
#include "game/weapons/NoWeapon.h"
#include "game/weapons/Pickup.h"
#include "game/weapons/WeaponIndex.h"
#include "game/weapons/WeaponManager.h"
#include "game/weapons/WeaponScriptNEW.h"
#include "tests/game/GameFixture.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace nf::testing {

inline constexpr int kWeaponLayer = 12;
inline constexpr int kAmmoLayer = 13;

class InventoryFixture : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        app().inputService().AddFeeder([this](Input& in) {
            for (const auto& k : keysUp_)
                in.SetKey(k, false);
            keysUp_.clear();
            for (const auto& k : keysNext_) {
                in.SetKey(k, true);
                keysUp_.push_back(k);
            }
            keysNext_.clear();
            in.SetAxis(axis_name::MouseScrollWheel, scrollNext_);
            scrollNext_ = 0;
        });
    }

    // `weapon` configures weapon n (1..4) before its one-time set-up; `slots` lists extra
    // slot entries beyond the two the inventory fills.
    void Build(int slot1, int slot2, const std::function<void(int, WeaponScriptNEW&)>& weapon = {},
               size_t slots = 2) {
        world().BeginBatch();
        AddStatic("Floor", {0, -0.5f, 0}, {40, 1, 40});
        // Top at 1.55: a world model or a pickup laid on it sits in the look ray at 1.6.
        AddStatic("Shelf", {0, 0.775f, 2}, {1.2f, 1.55f, 0.6f});
        SceneObject& player = world().CreateObject("Player");
        player.tag = std::string(tag::Player);
        auto& h = player.AddComponent<HealthScript>();
        h.hitPoints = 50;
        h.maxHitPoints = 100;
        health_ = MakeRef(&h);
        SceneObject& drop = world().CreateObject("DropPosition", &player);
        drop.SetLocalPosition({1.0f, 1.2f, 0.9f}); // beside the shelf: a throw never lands in the ray
        SceneObject& view = world().CreateObject("View", &player);
        view.SetLocalPosition({0, 1.6f, 0});
        SceneObject& inv = world().CreateObject("Inventory", &view);
        auto& src = inv.AddComponent<AudioSource>();
        src.playOnAwake = false;
        SceneObject& iconObj = world().CreateObject("Icon");
        auto& icon = iconObj.AddComponent<UiImage>();

        auto& m = inv.AddComponent<WeaponManager>();
        m.icons = MakeRef(&icon);
        m.layerMaskWeapon = LayerMask::Of(kWeaponLayer);
        m.layerMaskAmmo = LayerMask::Of(kAmmoLayer);
        m.dropPosition = MakeRef(&drop);
        m.mySkin = Load<GuiSkin>("templates/weapons/prompt.skin");
        m.pickupSound = Load<AudioClip>("generated/sounds/pickup.wav");
        m.aSource = MakeRef(&src);
        m.hs = MakeRef(&h);
        m.selectWepSlot1 = slot1;
        m.selectWepSlot2 = slot2;
        m.weaponsInUse.resize(slots);

        SceneObject& hands = world().CreateObject("Hands", &inv);
        auto& nw = hands.AddComponent<NoWeapon>();
        nw.crossTexture = Load<Texture>("generated/textures/crosshair_dot.png");
        hands.AddComponent<WeaponIndex>().setWeapon = 0;
        m.weaponsInGame.push_back(MakeRef(&hands));
        m.worldModels.emplace_back();
        m.weaponSprits.push_back(Load<Texture>("generated/textures/icon_none.png"));
        const char* models[] = {"pistol", "assault_rifle", "shotgun", "sniper"};
        const char* icons[] = {"pistol", "rifle", "shotgun", "sniper"};
        for (int n = 1; n <= 4; ++n) {
            SceneObject& o = world().CreateObject("W" + std::to_string(n), &inv);
            auto& w = o.AddComponent<WeaponScriptNEW>();
            w.drawTime = 0.5f;
            w.secondMode = WeaponScriptNEW::fireMode::none;
            if (weapon) weapon(n, w);
            o.AddComponent<WeaponIndex>().setWeapon = n;
            m.weaponsInGame.push_back(MakeRef(&o));
            m.worldModels.push_back(
                Load<Template>(std::string("templates/weapons/world/") + models[n - 1] + ".json"));
            m.weaponSprits.push_back(
                Load<Texture>(std::string("generated/textures/icon_") + icons[n - 1] + ".png"));
        }
        world().EndBatch();
        manager_ = MakeRef(&m);
        Frames(1); // starts the inventory
        start_ = world().time().time;
    }

    SceneObject& AddStatic(const std::string& name, Vec3 centre, Vec3 size) {
        SceneObject& o = world().CreateObject(name);
        o.tag = "Concrete";
        o.SetPosition(centre);
        o.SetLocalScale(size);
        o.AddComponent<BoxCollider>();
        return o;
    }

    // A shipped world model (templates/weapons/world/<model>.json), resting on the shelf in the look ray.
    SceneObject* LayWeapon(const std::string& model) {
        return Spawn("templates/weapons/world/" + model + ".json", {0, 1.7f, 2});
    }
    // An ammunition or medic pickup on the shelf.
    SceneObject& LayPickup(PickupType type, int amount, const std::string& info, bool tagged = true) {
        SceneObject& o = world().CreateObject("Pickup");
        o.tag = std::string(tagged ? tag::Ammo : tag::Untagged);
        o.layer = kAmmoLayer;
        o.SetPosition({0, 1.6f, 2});
        o.SetLocalScale({0.4f, 0.6f, 0.3f});
        o.AddComponent<BoxCollider>();
        auto& p = o.AddComponent<Pickup>();
        p.pickupType = type;
        p.amount = amount;
        p.AmmoInfo = info;
        return o;
    }

    void PressKey(std::string_view k) { keysNext_.emplace_back(k); }
    void Scroll(float v) { scrollNext_ = v; }
    // One frame with the key down.
    void KeyFrame(std::string_view k) {
        PressKey(k);
        Frames(1);
    }
    // Runs frames until `t` seconds have passed since the inventory started.
    void At(double t) {
        while (world().time().time - start_ < t - 1e-6)
            Frames(1);
    }

    WeaponManager& inv() { return *manager_; }
    SceneObject& weaponObject(int n) { return *inv().weaponsInGame[size_t(n)]; }
    WeaponScriptNEW& weapon(int n) { return *weaponObject(n).GetComponent<WeaponScriptNEW>(); }
    SceneObject* slot(int i) { return inv().weaponsInUse[size_t(i)].get(); }
    HealthScript& health() { return *health_; }
    std::vector<int> ActiveWeapons() {
        std::vector<int> out;
        for (int n = 0; n <= 4; ++n)
            if (weaponObject(n).activeSelf()) out.push_back(n);
        return out;
    }
    // Live objects with a weapon number that are not first-person weapons: world models.
    std::vector<SceneObject*> WorldModels() {
        std::vector<SceneObject*> out;
        for (WeaponIndex* w : world().FindObjectsOfType<WeaponIndex>())
            if (!w->object().IsDestroyed() && w->object().layer == kWeaponLayer) out.push_back(&w->object());
        return out;
    }
    int PickupSounds(float volume) {
        int n = 0;
        if (!audio()) return 0; // nothing has played yet
        for (const auto& p : audio()->Plays())
            if (p.oneShot && p.clip.find("pickup") != std::string::npos &&
                std::abs(p.volume - volume) < 1e-4f)
                ++n;
        return n;
    }
    const GuiDraw* Label(std::string_view text) {
        for (const GuiDraw* d : GuiService::Of(world()).DrawsOfKind(GuiDraw::Kind::Label))
            if (d->text == text) return d;
        return nullptr;
    }

    Ref<WeaponManager> manager_;
    Ref<HealthScript> health_;
    double start_ = 0;
    std::vector<std::string> keysNext_, keysUp_;
    float scrollNext_ = 0;
};

} // namespace nf::testing
