/*
 * Gives a world's components one shared SettingsStore, through short forwards or directly.
 */
#pragma once
#include "engine/app/SettingsStore.h"
#include "engine/scene/World.h"

namespace nf {

// The settings store as the components reach it: world.service<SettingsService>()->store().
class SettingsService : public WorldService {
public:
    // The store reads its file while being constructed, so the world's log must already be usable
    // here.
    SettingsService(World& world, std::filesystem::path file) : store_(std::move(file), world.log()) {}

    SettingsStore& store() { return store_; }
    int GetInt(std::string_view key) const { return store_.GetInt(key); }
    void SetInt(std::string_view key, int value) { store_.SetInt(key, value); }
    bool HasKey(std::string_view key) const { return store_.HasKey(key); }
    void DeleteAll() { store_.DeleteAll(); }

private:
    SettingsStore store_;
};

} // namespace nf
