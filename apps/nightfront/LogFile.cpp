/*
 * Writes log lines to a file and, on request, points the process's stderr at that file too. Open
 * has to come before CaptureStderr, which does nothing without a file, and Close gives stderr back
 * before it closes the file.
 */
#include "apps/nightfront/LogFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <string>
#include <system_error>

namespace nf {

bool LogFile::Open(const std::filesystem::path& path) {
    Close();
    std::error_code ec;
    if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), ec);
    file_ = std::fopen(path.c_str(), "w");
    if (!file_) return false;
    std::setvbuf(file_, nullptr, _IOLBF, 0); // whole lines, so a crash keeps what came before it
    path_ = path;
    return true;
}

void LogFile::CaptureStderr() {
    if (!file_ || savedStderr_ >= 0) return;
    std::fflush(stderr);
    savedStderr_ = ::dup(STDERR_FILENO);
    if (savedStderr_ < 0) return;
    // A second duplicate, so closing this stream leaves savedStderr_ open for the restore.
    terminal_ = ::fdopen(::dup(savedStderr_), "w");
    if (::dup2(::fileno(file_), STDERR_FILENO) < 0) {
        if (terminal_) std::fclose(terminal_);
        terminal_ = nullptr;
        ::close(savedStderr_);
        savedStderr_ = -1;
    }
}

void LogFile::Write(bool error, std::string_view text) {
    std::string line = error ? "error: " : "log: ";
    for (char c : text)
        line += (c == '\n' || c == '\r') ? ' ' : c;
    line += '\n';
    if (file_) std::fwrite(line.data(), 1, line.size(), file_);
    if (error) {
        // Captured but without a terminal stream, stderr leads to the file, and writing there
        // would put the line in twice.
        std::FILE* out = terminal_ ? terminal_ : (savedStderr_ < 0 ? stderr : nullptr);
        if (out) {
            std::fwrite(line.data(), 1, line.size(), out);
            std::fflush(out);
        }
    }
}

void LogFile::Close() {
    if (savedStderr_ >= 0) {
        // Flushed while stderr still leads to the file, so pending text lands there.
        std::fflush(stderr);
        ::dup2(savedStderr_, STDERR_FILENO);
        ::close(savedStderr_);
        savedStderr_ = -1;
    }
    if (terminal_) std::fclose(terminal_);
    terminal_ = nullptr;
    if (file_) std::fclose(file_);
    file_ = nullptr;
}

} // namespace nf
