#include "apps/nightfront/Runner.h"

#include <cstdio>

namespace nf {

int RunWindowed(const RunOptions&) {
    // The window and renderer are not part of this build yet.
    std::fprintf(stderr, "nightfront: windowed mode is not available in this build; run with --headless\n");
    return 1;
}

} // namespace nf
