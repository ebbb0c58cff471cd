#pragma once
// The player's key and controller bindings: the desktop devices' rebindable buttons (see
// InputDevices) with the changes kept in the options file ("Bind.<button>" = 1 + the key's
// index in Input::KeyNames(), "Bind.Pad.<button>" = 1 + the controller button's index in
// InputDevices::PadButtonNames(), 0 for none), so they survive the progress reset like every
// option. Only a window has devices; without them there is nothing to bind.

#include "engine/input/devices/InputDevices.h"
#include "engine/scene/World.h"

#include <string>
#include <string_view>
#include <vector>

namespace nf {

class OptionsService;

class KeyBindingsService : public WorldService {
public:
    explicit KeyBindingsService(World& world) : world_(world) {}
    static KeyBindingsService& Of(World& world) { return world.GetOrAddService<KeyBindingsService>(); }

    // The devices to bind, with the stored changes applied; null detaches.
    void Attach(InputDevices* devices);
    bool Available() const { return devices_ != nullptr; }

    std::vector<InputDevices::Binding> Bindings() const;
    // Binds and stores; returns the action that gave the key up (its old key moved there), else "".
    std::string Rebind(std::string_view action, std::string_view key);
    // The same for a controller button; a reserved one is refused and changes nothing (see
    // PadReservedBy).
    std::string RebindPad(std::string_view action, std::string_view button);
    std::string PadReservedBy(std::string_view button) const {
        return devices_ ? devices_->PadButtonReservedBy(button) : std::string();
    }
    void ResetAll(); // every binding back to the map's, the stored changes erased
    std::string TakeKeyPressed() { return devices_ ? devices_->TakeKeyPressed() : std::string(); }
    std::string TakePadPressed() { return devices_ ? devices_->TakePadPressed() : std::string(); }

    static std::string StoreKey(std::string_view action) { return "Bind." + std::string(action); }
    static std::string StorePadKey(std::string_view action) { return "Bind.Pad." + std::string(action); }

private:
    void Save();

    World& world_;
    InputDevices* devices_ = nullptr;
};

} // namespace nf
