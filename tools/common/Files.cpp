/*
 * Writes generated bytes to disk only when they differ from what is already there, and checks a
 * generator's command line. A write goes through three stages: compare with the existing file,
 * fill a temporary in the target's folder, then rename it over the target. The filesystem calls
 * report through an error code, which is turned into a message for the caller.
 */
#include "tools/common/Files.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <system_error>

#include <unistd.h>

namespace nf::gen {

WriteResult writeIfChanged(const std::filesystem::path& path, const std::vector<uint8_t>& bytes,
                           std::string& error) {
    std::error_code ec;
    // Comparing sizes first avoids reading a file that must differ. A missing file sets ec, which
    // is read only after the call, so it falls through to the write.
    if (std::filesystem::file_size(path, ec) == bytes.size() && !ec) {
        std::ifstream in(path, std::ios::binary);
        std::vector<uint8_t> old((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (old == bytes) return WriteResult::Unchanged;
    }
    std::filesystem::create_directories(path.parent_path(), ec);
    if (ec) {
        error = path.parent_path().string() + ": cannot create folder: " + ec.message();
        return WriteResult::Failed;
    }
    // Write beside the target and rename, so a reader never sees half a file; the process id keeps
    // two build folders generating at once from sharing a temporary.
    const std::filesystem::path tmp = path.string() + "." + std::to_string(::getpid()) + ".tmp";
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        if (!out) {
            error = tmp.string() + ": cannot open for writing: " + std::strerror(errno);
            return WriteResult::Failed;
        }
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        // Buffered data may reach the disk only here, so a full disk can show up at the flush and
        // not at the write.
        if (!out.flush()) {
            error = tmp.string() + ": write failed: " + std::strerror(errno);
            return WriteResult::Failed;
        }
    }
    std::filesystem::rename(tmp, path, ec);
    if (ec) {
        error = path.string() + ": cannot replace file: " + ec.message();
        // This call overwrites ec, so the message above has to be built first.
        std::filesystem::remove(tmp, ec);
        return WriteResult::Failed;
    }
    return WriteResult::Written;
}

bool parseOutputDir(int argc, char** argv, std::filesystem::path& out) {
    const char* name = argc > 0 ? argv[0] : "generator";
    // The count is tested first, so argv[1] is read only when it exists. A leading dash is taken
    // as a mistyped option, so such a folder must be given as ./-name.
    if (argc != 2 || argv[1][0] == '\0' || argv[1][0] == '-') {
        std::fprintf(stderr, "%s: usage: %s <output-folder>\n", name, name);
        return false;
    }
    out = argv[1];
    return true;
}

} // namespace nf::gen
