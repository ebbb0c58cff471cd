// The game executable: the window, a headless run (tests, tools, bots) or a content check.

#include "apps/nightfront/RunOptions.h"
#include "apps/nightfront/Runner.h"
#include "game/RegisterGame.h"

#include <cstdio>
#include <string>

// Parses the command line into one options object and hands it to the runner for its mode, whose
// result becomes the exit code. A parse error returns 2 and help returns 0, both before any type
// is registered; the runners start only after registration.
int main(int argc, char** argv) {
    nf::RunOptions options;
    std::string error;
    if (!nf::ParseRunOptions(argc, argv, options, error)) {
        std::fprintf(stderr, "nightfront: %s\n%s", error.c_str(), nf::UsageText());
        return 2;
    }
    if (options.mode == nf::RunOptions::Mode::Help) {
        std::fputs(nf::UsageText(), stdout);
        return 0;
    }
    nf::RegisterAllTypes();
    switch (options.mode) {
    case nf::RunOptions::Mode::Headless:
        return nf::RunHeadless(options);
    case nf::RunOptions::Mode::CheckContent:
        return nf::RunCheckContent(options);
    default:
        return nf::RunWindowed(options);
    }
}
