// The settings store: the input is the file found at start; one change is then saved.
#include "engine/app/SettingsStore.h"
#include "tests/fuzz/FuzzFile.h"

#include <filesystem>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto file = nf::fuzz::WriteScratch("settings/settings.json", data, size);
    {
        nf::Log log;
        log.SetCapture(false);
        nf::SettingsStore store(file, log);
        store.SetInt("LevelReached", store.GetInt("LevelReached") + 1);
    }
    std::error_code ec;
    std::filesystem::remove_all(file.parent_path(), ec); // kept-aside copies would pile up
    return 0;
}
