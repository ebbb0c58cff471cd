/*
 * Cleans, counts, captures and sends out log lines. Info and Error both go through Add, which
 * stores the line and then either writes it with Out or adds it to that text's entry in repeats_.
 * BeginFrame moves the frame number on and has Flush write the counts that are due. The holding
 * back rests on comparing frame numbers, so BeginFrame must run once per frame.
 */
#include "engine/core/Log.h"

#include <algorithm>
#include <cstdio>

namespace nf {

void Log::Info(std::string_view text) {
    Add(Kind::Info, text);
}
void Log::Error(std::string_view text) {
    Add(Kind::Error, text);
}

namespace {
bool NeedsEscape(std::string_view text) {
    // Read as unsigned, so the bytes of UTF-8 text, 0x80 and up, are not mistaken for control
    // characters. A newline comes out as \x0a.
    for (unsigned char c : text)
        if (c < 0x20 || c == 0x7f) return true;
    return false;
}
std::string Escaped(std::string_view text) {
    static const char* hex = "0123456789abcdef";
    std::string out;
    out.reserve(text.size() + 8);
    for (unsigned char c : text) {
        if (c < 0x20 || c == 0x7f) {
            out += "\\x";
            out += hex[c >> 4];
            out += hex[c & 15];
        } else {
            out += char(c);
        }
    }
    return out;
}
} // namespace

void Log::Add(Kind kind, std::string_view raw) {
    std::string escaped;
    if (NeedsEscape(raw)) escaped = Escaped(raw);
    const std::string_view text = escaped.empty() ? raw : std::string_view(escaped);
    // Errors are counted here, ahead of the capture and output checks, so the count does not
    // depend on either setting.
    if (kind == Kind::Error) ++errors_;
    if (capture_) lines_.push_back({kind, std::string(text)});
    if (!sink_ && !echo_) return;
    if (frame_ == 0) { // outside frames: everything goes out
        Out(kind, text);
        return;
    }
    auto [it, fresh] = repeats_.try_emplace(std::string(text), Repeat{kind, frame_, frame_, 0, nextOrder_});
    if (fresh) ++nextOrder_;
    Repeat& r = it->second;
    if (fresh) {
        Out(kind, text);
        return;
    }
    // Held back when it was written in the frame before, or held back already this frame.
    if (r.lastFrame == frame_ - 1 || (r.lastFrame == frame_ && r.held > 0)) {
        // A line written in frame 5 and logged again in 6 and 7 is held twice, with since at 6. As
        // frame 9 begins, its last frame, 7, is older than 8, so "(repeated 2 times)" goes out and
        // the entry is erased.
        if (r.held == 0) r.since = frame_;
        ++r.held;
    } else {
        Out(kind, text);
    }
    r.lastFrame = frame_;
}

void Log::Out(Kind kind, std::string_view text) {
    if (sink_) sink_(kind, text);
    if (echo_)
        std::fprintf(stderr, "%s%.*s\n", kind == Kind::Error ? "error: " : "log: ", int(text.size()),
                     text.data());
}

void Log::Flush(const std::string& text, Repeat& r) {
    if (r.held == 0) return;
    Out(r.kind, text + " (repeated " + std::to_string(r.held) + (r.held == 1 ? " time)" : " times)"));
    r.held = 0;
}

void Log::BeginFrame() {
    ++frame_;
    std::vector<std::pair<uint64_t, decltype(repeats_)::iterator>> due;
    for (auto it = repeats_.begin(); it != repeats_.end(); ++it) {
        const Repeat& r = it->second;
        // A run ended (not seen in the frame just gone), or a long run's count is due.
        if (r.lastFrame < frame_ - 1 || (r.held > 0 && frame_ - r.since >= kRepeatReportFrames))
            due.emplace_back(r.order, it);
    }
    // The map has no useful order, so the due entries are sorted by when their lines first
    // appeared.
    std::sort(due.begin(), due.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (auto& [order, it] : due) {
        Flush(it->first, it->second);
        // A run that still lasts keeps its entry and starts a new count. Erasing from an
        // unordered_map leaves the other iterators in due valid.
        if (it->second.lastFrame < frame_ - 1) repeats_.erase(it);
    }
}

// Compares with the stored text, in which control characters are already escaped.
int Log::Count(std::string_view text) const {
    int n = 0;
    for (const auto& l : lines_)
        n += l.text == text;
    return n;
}

bool Log::Contains(std::string_view fragment) const {
    for (const auto& l : lines_)
        if (l.text.find(fragment) != std::string::npos) return true;
    return false;
}

// Runs in repeats_ stay, so counts held back so far are still written later.
void Log::Clear() {
    lines_.clear();
    errors_ = 0;
}

} // namespace nf
