#include "engine/core/Log.h"

#include <cstdio>

namespace nf {

void Log::Info(std::string_view text) { Add(Kind::Info, text); }
void Log::Error(std::string_view text) { Add(Kind::Error, text); }

void Log::Add(Kind kind, std::string_view text) {
    if (kind == Kind::Error) ++errors_;
    if (capture_) lines_.push_back({kind, std::string(text)});
    if (sink_) sink_(kind, text);
    if (echo_)
        std::fprintf(stderr, "%s%.*s\n", kind == Kind::Error ? "error: " : "log: ", int(text.size()),
                     text.data());
}

int Log::Count(std::string_view text) const {
    int n = 0;
    for (const auto& l : lines_) n += l.text == text;
    return n;
}

bool Log::Contains(std::string_view fragment) const {
    for (const auto& l : lines_)
        if (l.text.find(fragment) != std::string::npos) return true;
    return false;
}

void Log::Clear() {
    lines_.clear();
    errors_ = 0;
}

} // namespace nf
