#pragma once
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "engine/core/Log.h"

namespace nf {

// Whole numbers by key, kept in one JSON file (game progress: levels reached, coins, ...).
// Every change is written through at once and atomically: a temporary file beside the real one is
// written, synced and renamed over it, so a crash or a full disk leaves either the old or the new
// file, never a torn one. A write that fails is reported and the value stays in memory so play goes
// on. Only a file whose content does not parse is corrupt: it is moved aside
// (settings.json.corrupt-<n>), reported, and the store starts empty. A file that cannot be opened
// or read (permissions, I/O error, no descriptors left, not a regular file) is left where it is,
// reported, and never saved over during this run. A lock file (settings.json.lock) held for the
// store's life makes a second store on the same file read-only. Nothing here throws.
// Not thread-safe: one store per file, used from one thread.
class SettingsStore {
public:
    // The steps of one save, in order; the fault hook sees each just before it runs.
    // Write is consulted halfway through the bytes, so a failure there leaves a torn temporary.
    enum class WriteStep { Open, Write, Flush, Rename, SyncFolder };
    // Return false to make the step fail as a full disk would (ENOSPC).
    using FaultHook = std::function<bool(WriteStep)>;

    // Loads `file` (a missing file is an empty store) and creates its folder when missing.
    SettingsStore(std::filesystem::path file, Log& log);
    ~SettingsStore();
    SettingsStore(const SettingsStore&) = delete;
    SettingsStore& operator=(const SettingsStore&) = delete;

    int GetInt(std::string_view key, int fallback = 0) const;
    bool HasKey(std::string_view key) const;
    void SetInt(std::string_view key, int value);
    void DeleteKey(std::string_view key);
    void DeleteAll();

    const std::map<std::string, int, std::less<>>& All() const { return values_; }
    const std::filesystem::path& File() const { return file_; }
    // False after the last save failed; the next change tries again with every value.
    bool Saved() const { return saved_; }
    // True when changes stay in memory only: another store holds the lock, or the file could
    // not be read and must not be replaced.
    bool ReadOnly() const { return !readOnlyReason_.empty(); }

    void SetFaultHook(FaultHook hook) { hook_ = std::move(hook); }
    // Runs after every save that replaced the file: the web build copies the folder into the
    // browser's storage there.
    void SetSavedHook(std::function<void()> hook) { savedHook_ = std::move(hook); }

    // $XDG_DATA_HOME/nightfront, else $HOME/.local/share/nightfront, else ./data.
    static std::filesystem::path DefaultDataDir();
    static std::filesystem::path DefaultFile() { return DefaultDataDir() / "settings.json"; }

    static const char* StepName(WriteStep step);
    // Prefix of this store's temporary files; leftovers with it are removed at load.
    std::string TempPrefix() const;

private:
    void Load();
    bool TakeLock();
    void RemoveLeftoverTemps();
    void KeepAside(const std::string& reason);
    void KeepInPlace(const std::string& reason);
    void Save();
    bool StepAllowed(WriteStep step) const;

    std::filesystem::path file_;
    Log& log_;
    std::map<std::string, int, std::less<>> values_;
    FaultHook hook_;
    std::function<void()> savedHook_;
    bool saved_ = true;
    int lockFd_ = -1;
    std::string readOnlyReason_;
    bool refusalReported_ = false;
};

} // namespace nf
