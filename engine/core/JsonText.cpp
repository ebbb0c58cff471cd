/*
 * Loads files as text and turns text into JSON values, reporting failures as a bool and a reason.
 * The nesting depth is measured on the raw text before parsing, so a text that is too deep never
 * becomes a value. The field readers then work on the parsed object and write to their output only
 * once the value has passed its checks.
 */
#include "engine/core/JsonText.h"

#include "engine/core/Limits.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <fcntl.h>
#include <limits>
#include <sys/stat.h>
#include <unistd.h>

namespace nf {

bool ReadTextFile(const std::filesystem::path& file, std::string& out, std::string& error) {
    out.clear();
    // Non-blocking: opening a FIFO with no writer must not wait.
    int fd = -1;
    do
        fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        error = std::string("cannot open file (") + std::strerror(errno) + ")";
        return false;
    }
    // Checking the open descriptor rather than the path makes sure that the file examined is the
    // one that is read.
    struct stat st {};
    bool ok = true;
    if (::fstat(fd, &st) != 0) {
        error = std::string("cannot read file (") + std::strerror(errno) + ")";
        ok = false;
    } else if (!S_ISREG(st.st_mode)) {
        error = "not a regular file";
        ok = false;
    } else if (st.st_size > kMaxFileBytes) {
        error = "larger than the file size limit of " + std::to_string(kMaxFileBytes >> 20) + " MiB";
        ok = false;
    }
    if (ok) {
        out.reserve(size_t(st.st_size));
        char buf[65536];
        while (true) {
            ssize_t n = ::read(fd, buf, sizeof buf);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) {
                error = std::string("cannot read file (") + std::strerror(errno) + ")";
                ok = false;
                break;
            }
            if (n == 0) break;
            out.append(buf, size_t(n));
            // The size from fstat was only a snapshot, so the limit is tested again after each
            // block; out can pass it by at most one buffer, 64 KiB, before reading stops.
            if (int64_t(out.size()) > kMaxFileBytes) { // grew while being read
                error = "larger than the file size limit of " + std::to_string(kMaxFileBytes >> 20) + " MiB";
                ok = false;
                break;
            }
        }
    }
    ::close(fd);
    if (!ok) out.clear();
    return ok;
}

// Counts brackets without checking that they match, which is left to the parser. In [{"a":"]"}]
// the depth goes to 1, then 2, the bracket inside the string is skipped, and the result is 2. A
// backslash shields the next character, so an escaped quote does not end the string.
int JsonNestingDepth(std::string_view text) {
    int depth = 0, deepest = 0;
    bool inString = false, escaped = false;
    for (char c : text) {
        if (inString) {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
            continue;
        }
        if (c == '"')
            inString = true;
        else if (c == '[' || c == '{')
            deepest = std::max(deepest, ++depth);
        else if (c == ']' || c == '}')
            --depth;
    }
    return deepest;
}

bool ParseJson(std::string_view text, nlohmann::json& out, std::string& error, int maxDepth) {
    using nlohmann::json;
    if (JsonNestingDepth(text) > maxDepth) {
        error = "nested deeper than " + std::to_string(maxDepth) + " levels";
        return false;
    }
    out = json::parse(text.begin(), text.end(), nullptr, /*allow_exceptions=*/false);
    // A failed parse leaves out as a discarded value. Only then is the text parsed a second time,
    // to get the message.
    if (!out.is_discarded()) return true;
    error = JsonParseError(text);
    return false;
}

bool ParseJsonObject(std::string_view text, nlohmann::json& out, std::string& error, int maxDepth) {
    // ParseJson makes the same check, but its reason lands in why and is dropped; testing here
    // first lets the depth message reach the caller.
    if (JsonNestingDepth(text) > maxDepth) {
        error = "nested deeper than " + std::to_string(maxDepth) + " levels";
        return false;
    }
    std::string why;
    if (!ParseJson(text, out, why, maxDepth) || !out.is_object()) {
        error = "not a JSON object";
        return false;
    }
    return true;
}

bool JsonFloat(const nlohmann::json& v, float& out) {
    if (!v.is_number()) return false;
    const double d = v.get<double>();
    // Tested as a double because converting a value beyond float's range is undefined: 1e39 is
    // refused here, being above the limit of about 3.4e38.
    if (!std::isfinite(d) || std::fabs(d) > double(std::numeric_limits<float>::max())) return false;
    out = float(d);
    return true;
}

bool ReadTextField(const nlohmann::json& obj, const char* key, std::string& out, std::string& error) {
    if (!obj.is_object()) return true;
    auto it = obj.find(key);
    if (it == obj.end()) return true;
    if (!it->is_string()) {
        error = std::string("field \"") + key + "\" must be text";
        return false;
    }
    out = it->get<std::string>();
    return true;
}

bool ReadFlagField(const nlohmann::json& obj, const char* key, bool& out, std::string& error) {
    if (!obj.is_object()) return true;
    auto it = obj.find(key);
    if (it == obj.end()) return true;
    if (!it->is_boolean()) {
        error = std::string("field \"") + key + "\" must be true or false";
        return false;
    }
    out = it->get<bool>();
    return true;
}

bool ReadFloatField(const nlohmann::json& obj, const char* key, float& out, std::string& error, float min,
                    float max) {
    if (!obj.is_object()) return true;
    auto it = obj.find(key);
    if (it == obj.end()) return true;
    float v = 0;
    if (!JsonFloat(*it, v)) {
        error = std::string("field \"") + key + "\" must be a finite number";
        return false;
    }
    // Both bounds are allowed: with 0 to 1, 1 passes and 1.5 fails, leaving out unchanged.
    if (v < min || v > max) {
        error = std::string("field \"") + key + "\" must lie between " + std::to_string(min) + " and " +
                std::to_string(max);
        return false;
    }
    out = v;
    return true;
}

} // namespace nf
