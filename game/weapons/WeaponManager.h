#pragma once
// The player's weapon inventory: two carried slots out of the weapon objects of the scene,
// switched with the digit keys 1 and 2 and the scroll wheel; a look ray straight ahead that
// swaps a weapon lying in the world for the one in hand (the old one is thrown down as its
// world model) and takes ammunition and medic packs; weapons put away while swimming.

#include "engine/physics/PhysicsTypes.h"
#include "engine/scene/Component.h"
#include "engine/scene/Field.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Routine.h"

#include <string>
#include <vector>

namespace nf {

class SceneObject;
class UiImage;
class Texture;
class Template;
class AudioSource;
struct AudioClip;
struct GuiSkin;
class HealthScript;
class WeaponScriptNEW;

class WeaponManager : public Component {
public:
    static void RegisterType();

    Ref<UiImage> icons;                            // shows the selected weapon's icon
    std::vector<Asset<Texture>> weaponSprits;      // icon by weapon number
    std::vector<Ref<SceneObject>> weaponsInUse;    // the carried slots; at least 2, filled at start
    std::vector<Ref<SceneObject>> weaponsInGame;   // every first-person weapon object, by weapon number
    std::vector<Asset<Template>> worldModels;      // rigid-body template thrown down, by weapon number
    float dis = 3;                                 // units, reach of the look rays
    LayerMask layerMaskWeapon = LayerMask::None(); // layers of weapons lying in the world
    LayerMask layerMaskAmmo = LayerMask::None();   // layers of ammunition and medic pickups
    Ref<SceneObject> dropPosition;                 // place and rotation of a thrown-down weapon
    float switchWeaponTime = 0.25f;                // s, each of the two waits of a switch
    bool canSwitch = true;    // switching and weapon pickup allowed; launcher reloads clear it
    bool showWepGui = false;  // state: the weapon prompt shows
    bool showAmmoGui = false; // state: the ammunition prompt shows
    bool equipped = false;    // the weapon looked at is already carried
    int weaponToSelect = 0;   // state: slot that is or will be selected
    int setElement = 0;       // state: weapon number of the weapon looked at
    int weaponToDrop = 0;     // state: weapon number of the selected weapon
    Asset<GuiSkin> mySkin;    // its second custom style draws both prompts
    Asset<AudioClip> pickupSound;
    Ref<AudioSource> aSource;                                                        // plays pickupSound
    Ref<HealthScript> hs;                                                            // healed by medic packs
    std::string textFromPickupScript;                                                // prompt, second line
    std::string notes;                                                               // prompt, first line
    std::string note = "Press key <color=white> << USE >> </color> to pick up Ammo"; // take prompt
    std::string wrongType = "Select appropriate weapon to pick up";                  // wrong-weapon prompt
    int selectWepSlot1 = 0; // weapon number carried in slot 0 at start
    int selectWepSlot2 = 0; // weapon number carried in slot 1 at start

    void Start() override;
    void Update() override;
    void OnGUI() override;

    // Puts every slot away, then brings out slot weaponToSelect; switching stays locked
    // for two waits of switchWeaponTime.
    Routine DeselectWeapon();
    void SelectWeapon(int slot);
    // Throws down the world model of weapon number n from dropPosition.
    void DropWeapon(int n);

    // Called by the player's controller when swimming starts and ends.
    void EnterWater();
    void ExitWater();

private:
    RaycastHit hit; // last look ray (valid within its frame only); no field kind holds it

    void SlotKeys();
    void ScrollWheel();
    void WeaponRay();
    void AmmoRay();
    void PutAllAway();
    void StartSwitch();
    SceneObject* Slot(int i) const;
    SceneObject* GameWeapon(int n) const;
    bool LookRay(LayerMask mask);
    void TakePickup(SceneObject& pickupObject);
    RoutineId switchRoutine_{};
};

} // namespace nf
