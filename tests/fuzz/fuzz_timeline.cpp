// Input timelines, parsed and played into an input layer.
#include "engine/input/Input.h"
#include "engine/input/InputTimeline.h"

#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    nf::Log log;
    log.SetCapture(false);
    nf::InputTimeline::Parse(std::string_view(reinterpret_cast<const char*>(data), size), "fuzz.json", log);
    return 0;
}
