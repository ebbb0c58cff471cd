/*
 * Opens addresses outside the app and builds store links from a checked application identifier.
 * OpenStorePage joins prefix and identifier, demands https and hands over to OpenUrl, which in a
 * browser build opens a tab and elsewhere starts a helper program. Started helpers are remembered
 * in children_ until ReapOpeners or WaitForOpeners collects them.
 */
#include "engine/app/AppServices.h"

#include <cctype>
#include <cerrno>
#include <cstring>
#include <spawn.h>
#include <sys/wait.h>
#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

// POSIX leaves this declaration to the program; it passes our environment on to the helper.
extern char** environ;

namespace nf {

namespace {
bool IsLetter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}
bool IsWordChar(char c) {
    return IsLetter(c) || (c >= '0' && c <= '9') || c == '_';
}
} // namespace

AppServices::~AppServices() {
    // Collects only helpers that have already ended, so destruction does not wait for a running
    // one.
    ReapOpeners();
}

bool AppServices::IsValidApplicationIdentifier(std::string_view id) {
    // Segments of a letter then letters, digits or '_', joined by single dots; at least two.
    int segments = 0;
    size_t i = 0;
    // Each round reads one segment. "ab.c1" gives two and passes, "ab" gives one and fails, and
    // "ab." fails because a letter must follow the dot.
    while (true) {
        if (i >= id.size() || !IsLetter(id[i])) return false;
        ++i;
        while (i < id.size() && IsWordChar(id[i]))
            ++i;
        ++segments;
        if (i == id.size()) return segments >= 2;
        if (id[i] != '.') return false;
        ++i;
    }
}

bool AppServices::SetApplicationIdentifier(std::string_view id) {
    if (!IsValidApplicationIdentifier(id)) {
        world_.log().Error("app: application identifier \"" + std::string(id) +
                           "\" is not of the form name.name[.name...]; the store page stays closed");
        // A bad identifier also erases an earlier good one, so OpenStorePage refuses from then on.
        identifier_.clear();
        return false;
    }
    identifier_ = std::string(id);
    return true;
}

bool AppServices::IsAcceptableUrl(std::string_view url) {
    if (url.empty() || url.size() > 4096) return false;
    // Unsigned, so bytes of 0x80 and above are not mistaken for control characters.
    for (unsigned char c : url)
        if (c < 0x20 || c == 0x7f) return false;
    // "scheme:" with a scheme of a letter then letters, digits, '+', '-', '.'.
    size_t colon = url.find(':');
    if (colon == std::string_view::npos || colon == 0 || !IsLetter(url[0])) return false;
    for (size_t i = 1; i < colon; ++i) {
        char c = url[i];
        if (!IsLetter(c) && !(c >= '0' && c <= '9') && c != '+' && c != '-' && c != '.') return false;
    }
    // Something must follow the colon.
    return colon + 1 < url.size();
}

// True means the opening was started, not that the page appeared.
bool AppServices::OpenUrl(std::string_view url) {
    if (!IsAcceptableUrl(url)) {
        world_.log().Error("app: refused to open \"" + std::string(url) + "\": not a plain scheme:address");
        return false;
    }
#ifdef __EMSCRIPTEN__
    // In the page a new tab opens it. Only https: a javascript: address would run in the page.
    if (!IsHttpsAddress(url)) {
        world_.log().Error("app: refused to open \"" + std::string(url) +
                           "\" in the browser: not an https address");
        return false;
    }
    const std::string address(url);
    EM_ASM({ window.open(UTF8ToString($0), "_blank", "noopener"); }, address.c_str());
    ++opened_;
    world_.log().Info("app: opening " + address);
    return true;
#else
    // Copies, because argv needs writable, null-terminated strings. No shell is involved: the
    // address arrives as one argument, whatever characters it holds.
    std::string program = opener_;
    std::string arg(url);
    char* argv[] = {program.data(), arg.data(), nullptr};
    pid_t pid = 0;
    int rc = ::posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv, environ);
    // posix_spawnp returns its error code directly, so errno is not consulted.
    if (rc != 0) {
        world_.log().Error("app: could not start " + program + " to open " + arg + ": " + std::strerror(rc));
        return false;
    }
    children_.push_back(int(pid));
    ++opened_;
    world_.log().Info("app: opening " + arg);
    return true;
#endif
}

bool AppServices::IsHttpsAddress(std::string_view url) {
    constexpr std::string_view scheme = "https://";
    if (url.size() <= scheme.size()) return false;
    for (size_t i = 0; i < scheme.size(); ++i)
        if (char(std::tolower((unsigned char)url[i])) != scheme[i]) return false;
    // A host of letters, digits, '-' and '.', then the end, a port, a path, a query or a fragment.
    size_t i = scheme.size();
    const size_t hostStart = i;
    while (i < url.size() && (IsWordChar(url[i]) || url[i] == '-' || url[i] == '.') && url[i] != '_')
        ++i;
    if (i == hostStart) return false;
    return i == url.size() || url[i] == '/' || url[i] == ':' || url[i] == '?' || url[i] == '#';
}

bool AppServices::OpenStorePage(std::string_view prefix) {
    if (identifier_.empty()) {
        world_.log().Error("app: no valid application identifier; the store page stays closed");
        return false;
    }
    // The check runs on the joined text, since the identifier may become part of the host.
    const std::string url = std::string(prefix) + identifier_;
    // A scene names the prefix; only a web address may come of it, never a file or another handler.
    if (!IsHttpsAddress(url)) {
        world_.log().Error("app: store link \"" + std::string(url) +
                           "\" is not an https address; not opened");
        return false;
    }
    return OpenUrl(url);
}

// Does not block: waitpid gives 0 for a helper still running, which stays listed. ECHILD means
// there is no such child left to wait for, so it is dropped too.
void AppServices::ReapOpeners() {
    std::erase_if(children_, [](int pid) {
        int status = 0;
        pid_t r = ::waitpid(pid, &status, WNOHANG);
        return r == pid || (r < 0 && errno == ECHILD);
    });
}

// Blocks until every listed helper has ended and returns how many exited with code 0. Those
// already removed by ReapOpeners are not counted.
int AppServices::WaitForOpeners() {
    int ok = 0;
    for (int pid : children_) {
        int status = 0;
        pid_t r;
        // A signal can interrupt the wait, which is then repeated.
        do {
            r = ::waitpid(pid, &status, 0);
        } while (r < 0 && errno == EINTR);
        if (r == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0) ++ok;
    }
    children_.clear();
    return ok;
}

} // namespace nf
