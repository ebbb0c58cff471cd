/*
 * Carries binding changes between the input devices and the options store. Attach reads stored
 * numbers into the devices; Rebind and RebindPad change the devices first, then Save compares the
 * bindings with their shipped defaults and writes only those that differ. Without an options
 * service the devices still change, but nothing is stored.
 */
#include "engine/app/KeyBindingsService.h"

#include "engine/app/Options.h"

#include <algorithm>

namespace nf {

namespace {
int IndexIn(const std::vector<std::string>& names, std::string_view name) {
    auto it = std::find(names.begin(), names.end(), name);
    return it == names.end() ? -1 : int(it - names.begin());
}
} // namespace

void KeyBindingsService::Attach(InputDevices* devices) {
    devices_ = devices;
    OptionsService* options = OptionsService::Of(world_);
    if (!devices_ || !options) return;
    // The stored entry: 0 for none, else 1 + the index; anything else is reported and left out.
    auto stored = [&](const std::string& key, const std::vector<std::string>& names, const char* what,
                      std::vector<std::string>& out) {
        // A missing entry must be told apart from a stored 0: missing keeps the shipped binding, 0
        // clears it.
        if (!options->HasExtra(key)) return false;
        const int v = options->GetExtra(key, 0);
        if (v < 0 || v > int(names.size())) {
            world_.log().Error("options: " + options->store().File().string() + ": key \"" + key + "\": no " +
                               what + " number " + std::to_string(v) + "; the binding stays as shipped");
            return false;
        }
        // Stored numbers are one higher than the index, so 3 selects names[2] and names.size() is
        // still in range.
        out = v == 0 ? std::vector<std::string>{} : std::vector{names[size_t(v - 1)]};
        return true;
    };
    for (const InputDevices::Binding& b : devices_->Bindings()) {
        std::vector<std::string> set;
        if (stored(StoreKey(b.name), Input::KeyNames(), "key", set)) devices_->SetKeys(b.name, set);
        if (stored(StorePadKey(b.name), InputDevices::PadButtonNames(), "controller button", set))
            devices_->SetPadButtons(b.name, set);
    }
}

std::vector<InputDevices::Binding> KeyBindingsService::Bindings() const {
    return devices_ ? devices_->Bindings() : std::vector<InputDevices::Binding>{};
}

std::string KeyBindingsService::Rebind(std::string_view action, std::string_view key) {
    if (!devices_) return {};
    std::string loser = devices_->Rebind(action, key);
    // Save goes over the whole list, because the rebind may also have changed the action that lost
    // the key.
    Save();
    return loser;
}

std::string KeyBindingsService::RebindPad(std::string_view action, std::string_view button) {
    if (!devices_) return {};
    std::string loser = devices_->RebindPad(action, button);
    Save();
    return loser;
}

void KeyBindingsService::ResetAll() {
    if (devices_) devices_->ResetBindings();
    // The pad entries start with "Bind." too, so this one prefix covers both kinds.
    if (OptionsService* options = OptionsService::Of(world_)) options->EraseExtras("Bind.");
}

void KeyBindingsService::Save() {
    OptionsService* options = OptionsService::Of(world_);
    if (!options || !devices_) return;
    auto save = [&](const std::string& key, const std::vector<std::string>& now,
                    const std::vector<std::string>& shipped, const std::vector<std::string>& names) {
        // A binding back at its default loses its entry, so it follows the shipped map again.
        if (now == shipped) {
            if (options->HasExtra(key)) options->DeleteExtra(key);
            return;
        }
        // Only the first name is stored: index 2 becomes 3, which Attach reads back as names[2].
        const int v = now.empty() ? 0 : IndexIn(names, now.front()) + 1;
        // The fallback of -1 never equals a value to be saved, so a missing entry is written even
        // when v is 0, while an unchanged one is not rewritten.
        if (options->GetExtra(key, -1) != v) options->SetExtra(key, v);
    };
    for (const InputDevices::Binding& b : devices_->Bindings()) {
        save(StoreKey(b.name), b.keys, b.defaults, Input::KeyNames());
        save(StorePadKey(b.name), b.pad, b.padDefaults, InputDevices::PadButtonNames());
    }
}

} // namespace nf
