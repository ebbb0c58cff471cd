#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace nf {

// Plain lines and error lines. Every world has one; tests read the captured lines.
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
    int Count(std::string_view text) const;        // lines equal to text
    bool Contains(std::string_view fragment) const; // any line holding fragment
    void Clear();

    void SetSink(Sink sink) { sink_ = std::move(sink); } // e.g. the headless runner's stdout
    void SetCapture(bool on) { capture_ = on; }
    void SetEcho(bool on) { echo_ = on; } // copy lines to stderr

private:
    void Add(Kind kind, std::string_view text);
    std::vector<Line> lines_;
    Sink sink_;
    int errors_ = 0;
    bool capture_ = true;
    bool echo_ = false;
};

} // namespace nf
