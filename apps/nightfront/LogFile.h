#pragma once
// The windowed game's log file: log and error lines as the headless runner prints them, plus
// anything written to stderr while it is open. Error lines still reach the terminal.

#include <cstdio>
#include <filesystem>
#include <string_view>

namespace nf {

inline constexpr const char* kLogFileName = "nightfront.log";

class LogFile {
public:
    LogFile() = default;
    ~LogFile() { Close(); }
    LogFile(const LogFile&) = delete;
    LogFile& operator=(const LogFile&) = delete;

    // Starts the file afresh; false (and nothing changes) when it cannot be written.
    bool Open(const std::filesystem::path& path);
    bool IsOpen() const { return file_ != nullptr; }
    const std::filesystem::path& Path() const { return path_; }

    // From now on stderr writes into the file; the terminal stays reachable for errors.
    void CaptureStderr();
    // "log: ..." or "error: ..." in the file; an error line also on the terminal.
    void Write(bool error, std::string_view text);
    // Gives stderr back and closes the file.
    void Close();

private:
    std::FILE* file_ = nullptr;
    std::FILE* terminal_ = nullptr; // the original stderr while it is captured
    int savedStderr_ = -1;
    std::filesystem::path path_;
};

} // namespace nf
