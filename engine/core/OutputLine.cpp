#include "engine/core/Log.h"

#include <cstdio>

#ifdef __EMSCRIPTEN__
#include <emscripten/emscripten.h>
#endif

namespace nf {

void WriteOutputLine(std::string_view line, bool toError) {
#ifdef __EMSCRIPTEN__
    // What the C library has buffered goes first, so the lines keep their order; the page's
    // print and printErr take the line without its newline.
    std::fflush(toError ? stderr : stdout);
    if (!line.empty() && line.back() == '\n') line.remove_suffix(1);
    if (toError)
        EM_ASM({ err(UTF8ToString($0, $1)); }, line.data(), line.size());
    else
        EM_ASM({ out(UTF8ToString($0, $1)); }, line.data(), line.size());
#else
    std::fwrite(line.data(), 1, line.size(), toError ? stderr : stdout);
#endif
}

} // namespace nf
