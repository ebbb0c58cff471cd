/*
 * Runs a WeaponScriptNEW through engine frames and reads back what it did. Tests queue button
 * names with Press, Hold and Release, and the feeder installed by SetUp turns them into button
 * states when the next frame runs. MakeWeapon has to come before weapon(), because it fills the
 * reference that weapon() follows. AddBox supplies targets, and the look-ups then search scene
 * objects, audio plays and GUI draws by name. DamageProbe can be put on a target to record the
 * damage messages it gets.
 */
#pragma once
// A weapon on a holder at eye height, built in code with the fields a test needs, scripted
// buttons that press for exactly one frame or stay held, walls with surface tags, and look-ups
// of the marks and effects a shot leaves.

#include "engine/app/InputService.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Texture.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Gui.h"
#include "engine/ui/UiText.h"
#include "game/weapons/WeaponScriptNEW.h"
#include "tests/game/GameFixture.h"

#include <cmath>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace nf::testing {

// Records "ApplyDamage" on its object, with the zombie's hit points at that moment.
class DamageProbe : public Component {
public:
    std::vector<float> received;
    // Lines up index by index with received only if zombieHp is set before the first message;
    // without it this stays empty.
    std::vector<int> zombieHpAtMessage;
    std::function<int()> zombieHp;
    // Reading the hit points inside the handler shows the order of events: for a zombie at 100 hit
    // by 30, 100 means the message came before the subtraction and 70 means after.
    void ApplyDamage(float d) {
        received.push_back(d);
        if (zombieHp) zombieHpAtMessage.push_back(zombieHp());
    }
};

class WeaponFixture : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        // SetUp runs for each test, but the registry outlives them, so the static flag limits the
        // registration to once per process.
        static bool registered = false;
        if (!registered) {
            TypeRegistry::Get()
                .Add<DamageProbe>("DamageProbe")
                .Handler<&DamageProbe::ApplyDamage>("ApplyDamage");
            registered = true;
        }
        app().inputService().AddFeeder([this](Input& in) {
            // Ends last frame's presses first, except for buttons that are now held. A button
            // pressed again for this frame is set up here and down again below, so it ends the
            // feed down.
            for (const auto& b : downLast_)
                if (!held_.count(b)) in.SetButton(b, false);
            downLast_.clear();
            for (const auto& b : pressNext_) {
                in.SetButton(b, true);
                downLast_.insert(b);
            }
            pressNext_.clear();
            for (const auto& b : held_)
                in.SetButton(b, true);
            // Written last, so a release wins over a press of the same button queued for the same
            // frame.
            for (const auto& b : releaseNext_)
                in.SetButton(b, false);
            releaseNext_.clear();
        });
    }

    // The button goes down in the next frame and up in the one after.
    void Press(std::string_view b) { pressNext_.insert(std::string(b)); }
    void Hold(std::string_view b) { held_.insert(std::string(b)); }
    // Dropping the name from held_ is not enough: the feeder writes only the buttons in its sets,
    // so the up state has to be queued too.
    void Release(std::string_view b) {
        held_.erase(std::string(b));
        releaseNext_.insert(std::string(b));
    }
    // The button is still down when this returns and goes up in the next frame. Two calls in a row
    // for one button leave no frame between them in which it is up.
    void PressFrame(std::string_view b, float dt = 1.0f / 60.0f) {
        Press(b);
        Frames(1, dt);
    }

    // Holder at (0, 1, 0) looking along +z, the weapon below it; `configure` runs before the
    // one-time set-up. Impact templates, sounds and crosshairs are the shipped ones.
    WeaponScriptNEW& MakeWeapon(const std::function<void(WeaponScriptNEW&)>& configure = {}) {
        // Set-up waits for EndBatch, which is why the weapon's fields can be filled in after
        // AddComponent.
        world().BeginBatch();
        SceneObject& holder = world().CreateObject("Holder");
        holder.SetPosition({0, 1, 0});
        SceneObject& gun = world().CreateObject("Gun", &holder);
        // Puts the gun at (0.2, 0.8, 0.3) in the world, while the camera keeps the holder's own
        // position (0, 1, 0).
        gun.SetLocalPosition({0.2f, -0.2f, 0.3f});
        auto& src = gun.AddComponent<AudioSource>();
        src.playOnAwake = false;
        SceneObject& kick = world().CreateObject("Kick", &gun);
        // A child of the kicked node, so the flash and its light move with the recoil.
        SceneObject& flash = world().CreateObject("Flash", &kick);
        auto& flashRenderer = flash.AddComponent<MeshRenderer>();
        auto& light = flash.AddComponent<Light>();
        SceneObject& cam = world().CreateObject("MainCamera", &holder);
        auto& mainCam = cam.AddComponent<Camera>();
        auto& w = gun.AddComponent<WeaponScriptNEW>();
        // Layer 0 is where AddBox leaves its boxes; an object moved to another layer is outside
        // this mask.
        w.layerMask = LayerMask::Of(0);
        w.aSource = MakeRef(&src);
        w.kickGO = MakeRef(&kick);
        w.muzzleFlash = MakeRef(&flashRenderer);
        w.muzzleLight = MakeRef(&light);
        w.mainCamera = MakeRef(&mainCam);
        w.soundFire = Load<AudioClip>("generated/sounds/pistol_shot.wav");
        w.soundEmpty = Load<AudioClip>("generated/sounds/empty_click.wav");
        w.soundReload = Load<AudioClip>("generated/sounds/reload.wav");
        w.switchModeSound = Load<AudioClip>("generated/sounds/mode_switch.wav");
        w.crosshairFirstModeHorizontal = Load<Texture>("generated/textures/crosshair_h.png");
        w.crosshairFirstModeVertical = Load<Texture>("generated/textures/crosshair_v.png");
        const std::string dir = "templates/weapons/impacts/";
        w.Concrete = Load<Template>(dir + "concrete.json");
        w.Wood = Load<Template>(dir + "wood.json");
        w.Metal = Load<Template>(dir + "metal.json");
        w.Dirt = Load<Template>(dir + "dirt.json");
        w.Blood = Load<Template>(dir + "blood.json");
        w.Water = Load<Template>(dir + "water.json");
        w.Untagged = Load<Template>(dir + "generic.json");
        // Runs after all the defaults, so a test can replace or clear any of them.
        if (configure) configure(w);
        world().EndBatch();
        // A second call points weapon() at the new weapon, while the first one stays in the world.
        weapon_ = MakeRef(&w);
        return w;
    }
    WeaponScriptNEW& weapon() { return *weapon_; }

    // A static box (or a free rigid body) on the default layer.
    SceneObject& AddBox(const std::string& name, std::string_view tag, Vec3 centre, Vec3 size,
                        bool rigid = false, SceneObject* parent = nullptr) {
        SceneObject& o = world().CreateObject(name, parent);
        o.tag = std::string(tag);
        // The centre is a world position even with a parent, but the size is a local scale and is
        // multiplied by the parent's scale.
        o.SetPosition(centre);
        o.SetLocalScale(size);
        o.AddComponent<BoxCollider>();
        if (rigid) {
            auto& rb = o.AddComponent<Rigidbody>();
            // Without gravity the body stays where it was placed until something pushes it.
            rb.useGravity = false;
        }
        return o;
    }

    std::vector<SceneObject*> Named(std::string_view name) {
        std::vector<SceneObject*> out;
        world().ForEachObject([&](SceneObject& o) {
            // Matches the whole name and returns every duplicate, unlike the clip and texture
            // look-ups, which accept part of a name.
            if (o.name == name) out.push_back(&o);
        });
        return out;
    }
    // A negative volume accepts any loudness; otherwise the play must be within 0.0001 of it.
    int OneShots(std::string_view clipPart, float volume = -1) {
        int n = 0;
        for (const auto& p : AudioService::Of(world()).Plays())
            if (p.oneShot && p.clip.find(clipPart) != std::string::npos &&
                (volume < 0 || std::abs(p.volume - volume) < 1e-4f))
                ++n;
        return n;
    }
    // Relies on the fire sound that MakeWeapon loads; if configure swaps that clip for one with
    // another name, its shots are not counted.
    int Shots() { return OneShots("pistol_shot"); }
    int Clicks() { return OneShots("empty_click", 0.3f); }

    std::vector<const GuiDraw*> TextureDraws(std::string_view part) {
        std::vector<const GuiDraw*> out;
        for (const GuiDraw* d : GuiService::Of(world()).DrawsOfKind(GuiDraw::Kind::Texture))
            if (d->texture.find(part) != std::string::npos) out.push_back(d);
        return out;
    }

    Ref<WeaponScriptNEW> weapon_;
    // Sets, so queuing the same button twice before a frame still gives one press.
    std::set<std::string> pressNext_, held_, downLast_, releaseNext_;
};

} // namespace nf::testing
