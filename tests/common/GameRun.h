#pragma once
// Running the built game from a test: its report line and its error lines, and whole files the
// run wrote.

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace nf::testing {

struct GameRunOutput {
    bool started = false; // the command could be run at all
    std::string summary;  // the runner's last report line ({"frames": ...})
    int errorLines = 0;   // lines starting "error: "
};

// Runs `command` (the game with its arguments and any redirections) and reads its standard output.
inline GameRunOutput ReadGameRun(const std::string& command) {
    GameRunOutput r;
    FILE* p = ::popen(command.c_str(), "r");
    if (!p) return r;
    r.started = true;
    char buf[8192];
    while (std::fgets(buf, sizeof buf, p)) {
        const std::string line = buf;
        if (line.rfind("error: ", 0) == 0) ++r.errorLines;
        if (line.rfind("{\"frames\"", 0) == 0) r.summary = line;
    }
    ::pclose(p);
    return r;
}

inline std::string ReadAll(const std::filesystem::path& p) {
    std::ifstream f(p);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

} // namespace nf::testing
