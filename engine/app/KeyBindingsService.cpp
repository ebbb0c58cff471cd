/*
 * A rebind goes to the devices first and is then written to the options as a number; Attach reads
 * those numbers back and applies them over the devices' bindings. Saving and loading both need the
 * devices and the options service, and do nothing when either is absent.
 */
#include "engine/app/KeyBindingsService.h"

#include "engine/app/Options.h"

#include <algorithm>

namespace nf {

namespace {
int KeyIndex(std::string_view key) {
    const auto& names = Input::KeyNames();
    auto it = std::find(names.begin(), names.end(), key);
    return it == names.end() ? -1 : int(it - names.begin());
}
} // namespace

void KeyBindingsService::Attach(InputDevices* devices) {
    devices_ = devices;
    OptionsService* options = OptionsService::Of(world_);
    if (!devices_ || !options) return;
    const auto& names = Input::KeyNames();
    for (const InputDevices::Binding& b : devices_->Bindings()) {
        const std::string key = StoreKey(b.name);
        if (!options->HasExtra(key)) continue;
        const int v = options->GetExtra(key, 0);
        // The number of names is itself valid, because stored numbers are one above the index:
        // with 100 names, 1 to 100 are keys and 0 is none.
        if (v < 0 || v > int(names.size())) {
            world_.log().Error("options: " + options->store().File().string() + ": key \"" + key +
                               "\": no key number " + std::to_string(v) + "; the binding stays as shipped");
            continue;
        }
        devices_->SetKeys(b.name, v == 0 ? std::vector<std::string>{} : std::vector{names[size_t(v - 1)]});
    }
}

std::vector<InputDevices::Binding> KeyBindingsService::Bindings() const {
    return devices_ ? devices_->Bindings() : std::vector<InputDevices::Binding>{};
}

std::string KeyBindingsService::Rebind(std::string_view action, std::string_view key) {
    if (!devices_) return {};
    std::string loser = devices_->Rebind(action, key);
    // Save goes over all bindings, as a rebind can also change the action that lost the key.
    Save();
    return loser;
}

void KeyBindingsService::ResetAll() {
    if (devices_) devices_->ResetBindings();
    if (OptionsService* options = OptionsService::Of(world_)) options->EraseExtras("Bind.");
}

void KeyBindingsService::Save() {
    OptionsService* options = OptionsService::Of(world_);
    if (!options || !devices_) return;
    for (const InputDevices::Binding& b : devices_->Bindings()) {
        const std::string key = StoreKey(b.name);
        // A binding back at its default loses its entry, so the file holds only real changes.
        if (b.keys == b.defaults) {
            options->DeleteExtra(key);
            continue;
        }
        options->SetExtra(key, b.keys.empty() ? 0 : KeyIndex(b.keys.front()) + 1);
    }
}

} // namespace nf
