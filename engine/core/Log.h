#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace nf {

// Plain lines and error lines. Every world has one; tests read the captured lines.
// Control characters in a line are written as \xNN, so no text a file names can forge a line.
// What goes out (sink and echo) is rate limited: a line that was also written in the frame before
// is held back and counted, and written once more as "<line> (repeated N times)" when its run of
// frames ends or every kRepeatReportFrames frames while it lasts. The capture keeps every line.
class Log {
public:
    enum class Kind { Info, Error };
    struct Line {
        Kind kind;
        std::string text;
    };
    using Sink = std::function<void(Kind, std::string_view)>;

    void Info(std::string_view text);
    void Error(std::string_view text);

    const std::vector<Line>& Lines() const { return lines_; }
    int ErrorCount() const { return errors_; }
    int Count(std::string_view text) const;         // lines equal to text
    bool Contains(std::string_view fragment) const; // any line holding fragment
    void Clear();

    void SetSink(Sink sink) { sink_ = std::move(sink); } // e.g. the headless runner's stdout
    void SetCapture(bool on) { capture_ = on; }
    void SetEcho(bool on) { echo_ = on; } // copy lines to stderr

    // The world calls this as each frame begins; without it nothing is held back.
    void BeginFrame();
    static constexpr int64_t kRepeatReportFrames = 600;

private:
    struct Repeat {
        Kind kind;
        int64_t lastFrame;
        int64_t since; // frame the held-back count started
        int64_t held = 0;
        uint64_t order; // counts go out in the order their lines first did
    };
    void Add(Kind kind, std::string_view text);
    void Out(Kind kind, std::string_view text);
    void Flush(const std::string& text, Repeat& r);
    std::unordered_map<std::string, Repeat> repeats_;
    int64_t frame_ = 0;
    uint64_t nextOrder_ = 0;
    std::vector<Line> lines_;
    Sink sink_;
    int errors_ = 0;
    bool capture_ = true;
    bool echo_ = false;
};

// Writes one whole line (its newline included) to standard output, or to standard error. In
// the web build it goes to the page's print in one call: through the C library the page gets
// it a character at a time, which showed in the frame of every shot that logged a hit.
void WriteOutputLine(std::string_view line, bool toError = false);

} // namespace nf
