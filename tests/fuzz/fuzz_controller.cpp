// Animator controllers: parsed (clip paths resolve under the real content folder).
#include "engine/anim/Animator.h"
#include "engine/anim/Register.h"
#include "engine/scene/AssetCache.h"

#include <string_view>

// Registers the animation types and sets the content root once at start, then parses each input
// into a fresh controller; the outcome is ignored, so a rejected input is an ordinary run.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    nf::RegisterAnimTypes();
    nf::SetContentRoot(NF_CONTENT_DIR);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    nf::AnimatorController controller;
    std::string error;
    nf::ParseAnimatorController(std::string_view(reinterpret_cast<const char*>(data), size), controller,
                                error);
    return 0;
}
