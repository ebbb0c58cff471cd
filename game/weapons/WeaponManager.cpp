#include "game/weapons/WeaponManager.h"

#include "engine/app/InputService.h"
#include "engine/assets/SceneLoader.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Texture.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/scene/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Gui.h"
#include "engine/ui/UiImage.h"
#include "game/conventions/Conventions.h"
#include "game/player/HealthScript.h"
#include "game/weapons/Pickup.h"
#include "game/weapons/WeaponIndex.h"
#include "game/weapons/WeaponScriptNEW.h"

namespace nf {

void WeaponManager::RegisterType() {
    using M = WeaponManager;
    TypeRegistry::Get()
        .Add<M>("WeaponManager")
        .Field("icons", &M::icons)
        .Field("weaponSprits", &M::weaponSprits)
        .Field("weaponsInUse", &M::weaponsInUse)
        .Field("weaponsInGame", &M::weaponsInGame)
        .Field("worldModels", &M::worldModels)
        .Field("dis", &M::dis)
        .Field("layerMaskWeapon", &M::layerMaskWeapon)
        .Field("layerMaskAmmo", &M::layerMaskAmmo)
        .Field("dropPosition", &M::dropPosition)
        .Field("switchWeaponTime", &M::switchWeaponTime)
        .Field("canSwitch", &M::canSwitch)
        .State("showWepGui", &M::showWepGui)
        .State("showAmmoGui", &M::showAmmoGui)
        .Field("equipped", &M::equipped)
        .State("weaponToSelect", &M::weaponToSelect)
        .State("setElement", &M::setElement)
        .State("weaponToDrop", &M::weaponToDrop)
        .Field("mySkin", &M::mySkin)
        .Field("pickupSound", &M::pickupSound)
        .Field("aSource", &M::aSource)
        .Field("hs", &M::hs)
        .Field("textFromPickupScript", &M::textFromPickupScript)
        .Field("notes", &M::notes)
        .Field("note", &M::note)
        .Field("wrongType", &M::wrongType)
        .Field("selectWepSlot1", &M::selectWepSlot1)
        .Field("selectWepSlot2", &M::selectWepSlot2);
}

namespace {

const Input& InputOf(World& w) {
    return w.GetOrAddService<InputService>().input();
}

// Weapon and slot numbers may be negative or past the end of a list; both count as absent.
template <class T> bool InRange(const std::vector<T>& v, int i) {
    return i >= 0 && size_t(i) < v.size();
}

} // namespace

// Null for a slot outside the list as well as for an empty one, so callers need a single test.
SceneObject* WeaponManager::Slot(int i) const {
    return InRange(weaponsInUse, i) ? weaponsInUse[size_t(i)].get() : nullptr;
}

SceneObject* WeaponManager::GameWeapon(int n) const {
    return InRange(weaponsInGame, n) ? weaponsInGame[size_t(n)].get() : nullptr;
}

// The first weapon comes out through the normal switch routine, so it too appears only after one
// wait.
void WeaponManager::Start() {
    for (const auto& w : weaponsInGame)
        if (w) w->SetActive(false);
    // Both slots are written here, so a scene that lists fewer gets them added.
    if (weaponsInUse.size() < 2) weaponsInUse.resize(2);
    // A number outside the weapon list leaves the slot empty.
    weaponsInUse[0] =
        InRange(weaponsInGame, selectWepSlot1) ? weaponsInGame[size_t(selectWepSlot1)] : Ref<SceneObject>{};
    weaponsInUse[1] =
        InRange(weaponsInGame, selectWepSlot2) ? weaponsInGame[size_t(selectWepSlot2)] : Ref<SceneObject>{};
    weaponToSelect = 0;
    StartSwitch();
}

// The id is kept so that EnterWater can stop a switch halfway.
void WeaponManager::StartSwitch() {
    switchRoutine_ = StartRoutine(DeselectWeapon());
}

void WeaponManager::PutAllAway() {
    for (const auto& s : weaponsInUse) {
        SceneObject* o = s.get();
        if (!o) continue;
        // Sent before the object is switched off, so the weapon can still reset the camera and its
        // own position while active.
        o->SendMessage(msg::Deselect);
        o->SetActive(false);
    }
}

// With switchWeaponTime at 0.25 the new weapon appears after 0.25 s and the next switch is
// possible after 0.5 s.
Routine WeaponManager::DeselectWeapon() {
    canSwitch = false;
    PutAllAway();
    co_await Wait(switchWeaponTime);
    SelectWeapon(weaponToSelect);
    co_await Wait(switchWeaponTime);
    canSwitch = true;
}

void WeaponManager::SelectWeapon(int slot) {
    SceneObject* o = Slot(slot);
    if (!o) return;
    // Active before the message goes out, so the draw routine starts on an active object.
    o->SetActive(true);
    o->SendMessage(msg::DrawWeapon);
    // Without a number there is nothing to show, and nothing to throw down on the next swap:
    // a number left over from the previous weapon would make a copy of that one.
    const WeaponIndex* index = o->GetComponent<WeaponIndex>();
    const int n = index ? index->setWeapon : 0;
    if (icons && InRange(weaponSprits, n) && weaponSprits[size_t(n)])
        icons->sprite = weaponSprits[size_t(n)].path;
    // DropWeapon ignores 0, so a weapon without a number is swapped without anything being thrown
    // down.
    weaponToDrop = n;
}

void WeaponManager::Update() {
    SlotKeys();
    ScrollWheel();
    WeaponRay();
    AmmoRay();
}

// The key of the slot already chosen is ignored, so it does not put the weapon away and draw it
// again.
void WeaponManager::SlotKeys() {
    const Input& in = InputOf(world());
    if (in.GetKeyDown(keyname::Slot1) && weaponsInUse.size() >= 1 && canSwitch && weaponToSelect != 0) {
        StartSwitch();
        weaponToSelect = 0;
    } else if (in.GetKeyDown(keyname::Slot2) && weaponsInUse.size() >= 2 && canSwitch &&
               weaponToSelect != 1) {
        StartSwitch();
        weaponToSelect = 1;
    }
}

void WeaponManager::ScrollWheel() {
    const float scroll = InputOf(world()).GetAxis(axis_name::MouseScrollWheel);
    const int last = int(weaponsInUse.size()) - 1;
    if (last < 0) return;
    if (scroll > 0 && canSwitch) {
        // The index wraps: with two slots, scrolling up from slot 1 gives 0, and scrolling down
        // from slot 0 gives 1.
        weaponToSelect = weaponToSelect + 1 > last ? 0 : weaponToSelect + 1;
        StartSwitch();
    } else if (scroll < 0 && canSwitch) {
        weaponToSelect = weaponToSelect - 1 < 0 ? last : weaponToSelect - 1;
        StartSwitch();
    }
}

// Casts from the parent's position but along this object's own forward axis. The old hit is
// cleared first, so nothing of an earlier ray remains after a miss.
bool WeaponManager::LookRay(LayerMask mask) {
    const SceneObject* parent = object().Parent();
    const Vec3 origin = parent ? parent->Position() : object().Position();
    hit = RaycastHit{};
    return world().GetOrAddService<PhysicsWorld>().Raycast(origin, object().Forward(), hit, dis, mask);
}

void WeaponManager::WeaponRay() {
    if (!LookRay(layerMaskWeapon) || !hit.transform) {
        showWepGui = false;
        return;
    }
    SceneObject& body = *hit.transform;
    const WeaponIndex* index = body.GetComponent<WeaponIndex>();
    if (!index) { // not a weapon: no prompt, nothing to take
        showWepGui = false;
        return;
    }
    setElement = index->setWeapon;
    showWepGui = true;
    log().Info("Show Weapon");
    SceneObject* wanted = GameWeapon(setElement);
    // Compares the objects in the first two slots, not their numbers; the result blocks the pickup
    // and selects the prompt text.
    equipped = wanted && (Slot(0) == wanted || Slot(1) == wanted);
    // A number with no weapon object behind it cannot be carried.
    if (!wanted || !canSwitch || equipped || !InputOf(world()).GetKeyDown(keyname::Pickup)) return;
    // The slot is overwritten only after the switch has been started: once replaced, the old
    // weapon can no longer be reached through weaponsInUse, and PutAllAway could not hide it.
    DropWeapon(weaponToDrop);
    StartSwitch();
    if (InRange(weaponsInUse, weaponToSelect))
        weaponsInUse[size_t(weaponToSelect)] = weaponsInGame[size_t(setElement)];
    world().Destroy(body);
}

void WeaponManager::AmmoRay() {
    if (!LookRay(layerMaskAmmo) || !hit.transform) {
        showAmmoGui = false;
        return;
    }
    showAmmoGui = true;
    log().Info("Show ammo");
    SceneObject& body = *hit.transform;
    if (body.tag != tag::Ammo) return;
    TakePickup(body);
}

// Refreshes the prompt while the pickup is looked at and applies it only on the frame the key goes
// down. The weapon concerned is the one in slot weaponToSelect, which during a switch is the one
// about to come out. Each early return leaves the pickup in the world.
void WeaponManager::TakePickup(SceneObject& body) {
    Pickup* p = body.GetComponent<Pickup>();
    if (!p) return;
    SceneObject* slot = Slot(weaponToSelect);
    WeaponScriptNEW* w = slot ? slot->GetComponent<WeaponScriptNEW>() : nullptr;
    const bool pressed = InputOf(world()).GetKeyDown(keyname::Pickup);
    using Mode = WeaponScriptNEW::fireMode;
    bool take = false;

    switch (p->pickupType) {
    case PickupType::Magazines:
        if (!w) {
            textFromPickupScript = "";
            return;
        }
        if (w->firstMode == Mode::launcher) {
            notes = wrongType;
            textFromPickupScript = p->AmmoInfo;
            return;
        }
        notes = "";
        textFromPickupScript = note;
        if (pressed) {
            // In Bullets mode the supply counts single rounds: a pickup of 3 with 30 per magazine
            // adds 90. Otherwise it adds 3 magazines.
            w->magazines +=
                w->ammoMode == WeaponScriptNEW::Ammo::Bullets ? p->amount * w->bulletsPerMag : p->amount;
            take = true;
        }
        break;
    case PickupType::Projectiles:
        if (!w) {
            textFromPickupScript = "";
            return;
        }
        // A launcher as either fire mode is enough, even when it is not the current mode.
        if (w->firstMode != Mode::launcher && w->secondMode != Mode::launcher) {
            notes = wrongType;
            textFromPickupScript = p->AmmoInfo;
            return;
        }
        notes = "";
        textFromPickupScript = note;
        if (pressed) {
            w->projectiles += p->amount;
            take = true;
        }
        break;
    // Needs no weapon, so an empty hand can take it too.
    case PickupType::Health:
        notes = "";
        textFromPickupScript = p->AmmoInfo;
        // Without the player's health the pack stays where it is rather than vanish for nothing.
        if (pressed && hs) {
            hs->Medic(p->amount);
            take = true;
        }
        break;
    }
    if (!take) return;
    if (aSource) aSource->PlayOneShot(pickupSound, 0.3f);
    world().Destroy(body);
}

void WeaponManager::DropWeapon(int n) {
    if (n == 0 || !InRange(worldModels, n)) return;
    const Asset<Template>& model = worldModels[size_t(n)];
    SceneObject* at = dropPosition.get();
    if (!model || !at) return;
    SceneObject* dropped = Instantiate(world(), *model.get(), at->Position(), at->Rotation());
    if (!dropped) return;
    Rigidbody* rb = dropped->GetComponent<Rigidbody>();
    // A model without a rigid body simply stays at the drop position.
    if (!rb) return;
    const int z = random().Range(100, 200);
    // The push is along the dropped object's own axes, so it follows the rotation of dropPosition;
    // its forward part is random, so throws differ.
    rb->AddRelativeForce(Vec3{0, 250, float(z)});
    rb->AddTorque(-40.0f * object().Up());
}

void WeaponManager::EnterWater() {
    // A switch under way would bring a weapon out in the water two waits later.
    if (switchRoutine_) StopRoutine(switchRoutine_);
    switchRoutine_ = {};
    // The stopped routine can no longer unlock switching, so ExitWater has to do it.
    canSwitch = false;
    PutAllAway();
}

// Brings the weapon out at once, without the waits. If the water interrupted a switch,
// weaponToSelect already names the new slot, so that switch is completed here.
void WeaponManager::ExitWater() {
    canSwitch = true;
    SelectWeapon(weaponToSelect);
}

void WeaponManager::OnGUI() {
    if (!showWepGui && !showAmmoGui) return;
    GuiService& gui = GuiService::Of(world());
    gui.SetSkin(mySkin.get());
    const GuiSkin& skin = gui.skin();
    // A skin without a second custom style still shows the prompt, in its label style.
    const GuiStyle& style = skin.customStyles.size() >= 2 ? skin.customStyles[1] : skin.label;
    const Screen& s = world().screen();
    // Centres the 800-pixel label: on a 1920 by 1080 screen x is 560 and y is about 309.
    const float x = float(s.width / 2 - 400);
    const float H = float(s.height);
    const float y = H - H / 1.4f;
    if (showWepGui)
        gui.Label({x, y, 800, 100},
                  equipped ? "Weapon is already equipped"
                           : "Press key <color=white> << USE >> </color> to pickup weapon",
                  style);
    if (showAmmoGui) gui.Label({x, y, 800, 200}, notes + "\n" + textFromPickupScript, style);
}

} // namespace nf
