// The input map: parsed into a fresh device layer each run.
#include "engine/input/devices/InputDevices.h"

#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    nf::Input input;
    nf::InputDevices devices(input);
    nf::Log log;
    log.SetCapture(false);
    devices.ParseMap(std::string_view(reinterpret_cast<const char*>(data), size), "input_map.json", log);
    devices.BeginFrame();
    return 0;
}
