#pragma once
// The names through which the game's components meet: messages, tags, looked-up object names,
// settings keys, input names and scene indices. Components use these constants rather than
// spelling the strings, so a typo is a compile error and every user of a name can be found.

#include "engine/scene/Message.h"

#include <span>
#include <string>
#include <string_view>

namespace nf {

// Messages sent by method name. Interned once; sending one costs no string hashing.
namespace msg {
inline const MessageName ApplyDamage{"ApplyDamage"};     // number: damage; upwards from a hit collider
inline const MessageName PlayerDamage{"PlayerDamage"};   // number: damage; handlers take whole numbers
inline const MessageName Shake{"Shake"};                 // number, not read; view shake
inline const MessageName Medic{"Medic"};                 // number: hit points; handlers take whole numbers
inline const MessageName PlayerInWater{"PlayerInWater"}; // number: water reference height
inline const MessageName Action{"Action"};               // none; from the use ray it needs a receiver
inline const MessageName DrawWeapon{"DrawWeapon"};       // none; to the slot object just activated
inline const MessageName Deselect{"Deselect"};           // none; to every slot object
inline const MessageName SetRotation{"SetRotation"};     // number: heading in degrees; receiver required
} // namespace msg

// Handler names that buttons, clip events and delayed calls use, beside the messages above.
namespace event {
inline constexpr std::string_view LoadScene = "LoadScene"; // button: load a scene by number
inline constexpr std::string_view LoadAysc = "LoadAysc";   // button: load a scene with the loading screen
inline constexpr std::string_view Pause = "Pause";         // button: pause or resume
inline constexpr std::string_view Exit = "Exit";           // button: quit
inline constexpr std::string_view Rateus = "rateus";       // button: open the store page
inline constexpr std::string_view Test = "test";           // button: the menu's test call
inline constexpr std::string_view LevelSelection = "LevelSelection"; // button: pick a mission
inline constexpr std::string_view Reset = "Reset";                   // button: erase progress
inline constexpr std::string_view Ask = "Ask";                       // button: ask before erasing progress
inline constexpr std::string_view Cancel = "Cancel";                 // button: keep progress
inline constexpr std::string_view Confirm = "Confirm";               // button: erase progress now
inline constexpr std::string_view Unlocknxt = "unlocknxt";           // delayed: open the next mission
inline constexpr std::string_view NextMission = "NextMission";       // button: play the next mission
inline constexpr std::string_view Checking = "checking";             // delayed: check the mission's end
inline constexpr std::string_view StartCountdown = "StartCountdown"; // button: start the range clock
inline constexpr std::string_view AddScore = "addScore";             // call: add to the score
inline constexpr std::string_view DrawCrosshair = "DrawCrosshair";   // call: show or hide the crosshair
inline constexpr std::string_view PlayerDead = "PlayerDead";         // button and call: the death screen
inline constexpr std::string_view Wait = "wait";                     // delayed: the typed text ends
inline constexpr std::string_view ShowText = "ShowText";             // call: type a text
inline constexpr std::string_view EnableProjectileRenderer =
    "EnableProjectileRenderer";                                          // clip: show the loaded round
inline constexpr std::string_view EnableColliders = "EnableColliders";   // clip: the attack hits from here
inline constexpr std::string_view DisableColliders = "DisableColliders"; // clip: the attack stops hitting
inline constexpr std::string_view DestroyNow = "DestroyNow";             // delayed: timed clean-up
inline constexpr std::string_view JumpLand = "JumpLand";                 // call: a landing footstep
inline constexpr std::string_view PlayerFallDamage = "PlayerFallDamage"; // call: damage from a fall
inline constexpr std::string_view LightOff = "LightOff";                 // call: the flashlight goes out
inline constexpr std::string_view Play = "Play"; // clip or button: a sound source plays
inline constexpr std::string_view Stop = "Stop"; // clip or button: a sound source stops
} // namespace event

// Tags; each scene object carries exactly one.
namespace tag {
inline constexpr std::string_view Player = "Player";
inline constexpr std::string_view Enemy = "Enemy";
inline constexpr std::string_view MainCamera = "MainCamera";
inline constexpr std::string_view WeaponCamera = "WeaponCamera";
inline constexpr std::string_view Ladder = "Ladder";
inline constexpr std::string_view Concrete = "Concrete";
inline constexpr std::string_view Wood = "Wood";
inline constexpr std::string_view Metal = "Metal";
inline constexpr std::string_view Dirt = "Dirt";
inline constexpr std::string_view Grass = "Grass";
inline constexpr std::string_view Water = "Water";
inline constexpr std::string_view Untagged = "Untagged";
inline constexpr std::string_view Damage = "Damage";
inline constexpr std::string_view Usable = "Usable";
inline constexpr std::string_view Ammo = "Ammo";
} // namespace tag

// Scene objects found by name.
namespace objname {
inline constexpr std::string_view ScoreManager =
    "ScoreManager";                                // holds the score component in mission scenes
inline constexpr std::string_view Audio = "audio"; // the vehicle sound's two created children
} // namespace objname

// Settings store keys (whole numbers; an absent key reads as 0).
namespace key {
inline constexpr std::string_view LevelReached = "LevelReached";   // highest unlocked mission number
inline constexpr std::string_view SelectedLevel = "SelectedLevel"; // mission to play, from 0
inline constexpr std::string_view ZombieCounter = "ZombieCounter"; // zombies killed in this mission
inline constexpr std::string_view TotalCoins = "TotalCoins";       // coin total
// Fastest finish of mission m in whole seconds of its clock; absent until it is first finished.
inline std::string BestTime(int m) {
    return "BestTime" + std::to_string(m);
}
} // namespace key

// Input layer names.
namespace axis_name {
inline constexpr std::string_view Horizontal = "Horizontal";
inline constexpr std::string_view Vertical = "Vertical";
inline constexpr std::string_view MouseX = "Mouse X";
inline constexpr std::string_view MouseY = "Mouse Y";
inline constexpr std::string_view MouseScrollWheel = "Mouse ScrollWheel";
} // namespace axis_name

namespace button {
inline constexpr std::string_view Fire = "Fire";
inline constexpr std::string_view Fire2 = "Fire2";
inline constexpr std::string_view Reload = "Reload";
inline constexpr std::string_view SwitchFireMode = "switchFireMode";
inline constexpr std::string_view Jump = "Jump";
inline constexpr std::string_view Run = "Run";
inline constexpr std::string_view Crouch = "Crouch";
inline constexpr std::string_view Prone = "Prone";
inline constexpr std::string_view Use = "Use";
inline constexpr std::string_view Pause = "Pause"; // Escape, a controller's Start: the pause menu
} // namespace button

namespace keyname {
inline constexpr std::string_view Running = "W"; // held to run
inline constexpr std::string_view Pickup = "E";  // pick up; also leaves a vehicle
inline constexpr std::string_view Flashlight = "F";
inline constexpr std::string_view Slot1 = "1";
inline constexpr std::string_view Slot2 = "2";
inline constexpr std::string_view ReleaseCursor = "Escape";
} // namespace keyname

namespace pointer {
inline constexpr int Primary = 0;
inline constexpr int Secondary = 1;
} // namespace pointer

// Scene indices of the build list.
namespace scene {
inline constexpr int MainMenu = 0;
inline constexpr int ShootingRange = 1;
inline constexpr int Missions = 2; // every mission as a root object; the selected one is active
} // namespace scene

// Every name of each table, for content checks and tests.
std::span<const std::string_view> AllTags();
std::span<const std::string_view> AllSettingsKeys();
std::span<const std::string_view> AllAxisNames();
std::span<const std::string_view> AllButtonNames();
std::span<const std::string_view> AllKeyNames();
std::span<const MessageName* const> AllMessages();
std::span<const std::string_view> AllEventNames();
bool IsKnownTag(std::string_view t);

} // namespace nf
