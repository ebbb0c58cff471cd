/*
 * Gathers the name constants for tags, settings keys, axes, buttons, keys, events and messages
 * into fixed tables and hands each out as a read-only span. The tables are written by hand, so a
 * new constant appears in its span, and a new tag passes IsKnownTag, only once it is added here.
 * All the tables have static storage, so a caller may keep a span without copying it.
 */
#include "game/conventions/Conventions.h"

#include <algorithm>
#include <array>

namespace nf {

namespace {
// The array's length and element type are deduced from the list, so adding a name needs no count,
// but every entry must have the same type.
constexpr std::array kTags{tag::Player,   tag::Enemy,    tag::MainCamera, tag::WeaponCamera, tag::Ladder,
                           tag::Concrete, tag::Wood,     tag::Metal,      tag::Dirt,         tag::Grass,
                           tag::Water,    tag::Untagged, tag::Damage,     tag::Usable,       tag::Ammo};
constexpr std::array kKeys{key::LevelReached, key::SelectedLevel, key::ZombieCounter, key::TotalCoins};
constexpr std::array kAxes{axis_name::Horizontal, axis_name::Vertical, axis_name::MouseX, axis_name::MouseY,
                           axis_name::MouseScrollWheel};
constexpr std::array kButtons{button::Fire, button::Fire2, button::Reload, button::SwitchFireMode,
                              button::Jump, button::Run,   button::Crouch, button::Prone,
                              button::Use,  button::Pause};
// Input keys, unlike kKeys above, which holds the names of stored settings.
constexpr std::array kKeyNames{keyname::Running, keyname::Pickup, keyname::Flashlight,
                               keyname::Slot1,   keyname::Slot2,  keyname::ReleaseCursor};
constexpr std::array kEvents{event::LoadScene,
                             event::LoadAysc,
                             event::Pause,
                             event::Exit,
                             event::Rateus,
                             event::Test,
                             event::LevelSelection,
                             event::Reset,
                             event::Ask,
                             event::Cancel,
                             event::Confirm,
                             event::Unlocknxt,
                             event::NextMission,
                             event::Checking,
                             event::StartCountdown,
                             event::AddScore,
                             event::DrawCrosshair,
                             event::PlayerDead,
                             event::Wait,
                             event::ShowText,
                             event::EnableProjectileRenderer,
                             event::EnableColliders,
                             event::DisableColliders,
                             event::DestroyNow,
                             event::JumpLand,
                             event::PlayerFallDamage,
                             event::LightOff,
                             event::Play,
                             event::Stop};
} // namespace

std::span<const std::string_view> AllTags() {
    return kTags;
}
std::span<const std::string_view> AllSettingsKeys() {
    return kKeys;
}
std::span<const std::string_view> AllAxisNames() {
    return kAxes;
}
std::span<const std::string_view> AllButtonNames() {
    return kButtons;
}
std::span<const std::string_view> AllKeyNames() {
    return kKeyNames;
}

std::span<const MessageName* const> AllMessages() {
    // Messages are objects, so the table holds their addresses and callers see the originals. It
    // is static because the returned span only points at it. The length is written out here: a
    // tenth entry needs a larger number, and a number too large would leave null pointers at the
    // end.
    static const std::array<const MessageName*, 9> all{
        &msg::ApplyDamage, &msg::PlayerDamage, &msg::Shake,    &msg::Medic,      &msg::PlayerInWater,
        &msg::Action,      &msg::DrawWeapon,   &msg::Deselect, &msg::SetRotation};
    return all;
}

std::span<const std::string_view> AllEventNames() {
    return kEvents;
}

bool IsKnownTag(std::string_view t) {
    // An exact, case-sensitive match by linear search. Untagged is in the table, so it counts as
    // known.
    return std::find(kTags.begin(), kTags.end(), t) != kTags.end();
}

} // namespace nf
