/*
 * Holds whole numbers by key in memory and mirrors them to one JSON file. Construction makes the
 * folder, tries for a lock and loads; after that a change rewrites the whole file through a
 * temporary and a rename, so the real file is never half written. Two members steer later saves:
 * readOnlyReason_, set when the lock is lost or the file cannot be read, stops writing for the
 * rest of the run, and saved_ tells whether the last save reached the file. A failed save keeps
 * the change in memory for a later save to write.
 */
#include "engine/app/SettingsStore.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <nlohmann/json.hpp>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace nf {
namespace fs = std::filesystem;

namespace {

constexpr off_t kMaxFileBytes = 16 * 1024 * 1024; // far above any real progress file; junk beyond is refused

std::string Quoted(std::string_view s) {
    return "\"" + std::string(s) + "\"";
}

// Reads the file as a stream of events so nothing is built before it is checked: duplicate keys
// are caught (a DOM keeps the last silently) and nesting is refused at the first bracket, so no
// depth of brackets can exhaust the stack.
class Reader final : public nlohmann::json_sax<nlohmann::json> {
public:
    // The transparent comparison allows lookups by string_view without building a string.
    std::map<std::string, int, std::less<>> values;
    std::string reason;

    bool null() override { return Scalar("null"); }
    bool boolean(bool) override { return Scalar("true/false"); }
    // The parser sends negative numbers here and the others to number_unsigned, so each checks the
    // end of the int range that matters to it.
    bool number_integer(number_integer_t v) override {
        if (!inObject_) return Fail("top level is a number, not an object");
        if (v < INT_MIN || v > INT_MAX) return OutOfRange(std::to_string(v));
        return Store(int(v));
    }
    bool number_unsigned(number_unsigned_t v) override {
        if (!inObject_) return Fail("top level is a number, not an object");
        if (v > number_unsigned_t(INT_MAX)) return OutOfRange(std::to_string(v));
        return Store(int(v));
    }
    // The spelling decides, not the value: 5.0 and 1e3 are refused as not whole, while
    // 99999999999999999999 has no point or exponent and is reported as out of range.
    bool number_float(number_float_t, const string_t& text) override {
        if (!inObject_) return Fail("top level is a number, not an object");
        // Integers too long for 64 bits arrive here too.
        if (text.find_first_of(".eE") == std::string::npos) return OutOfRange(text);
        return Fail("key " + Quoted(key_) + ": value " + text + " is not a whole number");
    }
    bool string(string_t&) override { return Scalar("a string"); }
    bool binary(binary_t&) override { return Fail("binary data"); }
    bool start_object(std::size_t) override {
        // The assignment is also the result: the first brace sets the flag and returns true, and a
        // later one is a nested value and fails.
        if (!inObject_) return inObject_ = true;
        return Fail("key " + Quoted(key_) + ": value is an object, not a whole number");
    }
    bool key(string_t& k) override {
        if (values.find(k) != values.end()) return Fail("key " + Quoted(k) + " appears twice");
        key_ = k;
        return true;
    }
    bool end_object() override { return true; } // nested objects never start, so this is the top one
    bool start_array(std::size_t) override {
        if (!inObject_) return Fail("top level is an array, not an object");
        return Fail("key " + Quoted(key_) + ": value is an array, not a whole number");
    }
    bool end_array() override { return true; }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& ex) override {
        std::string what = ex.what();
        // Cuts the library's bracketed tag, so "[json.exception.parse_error.101] parse error
        // at..." is logged from "parse error" on.
        if (auto p = what.find("] "); p != std::string::npos) what.erase(0, p + 2);
        return Fail(what);
    }

private:
    bool Scalar(const char* kind) {
        if (!inObject_) return Fail(std::string("top level is ") + kind + ", not an object");
        return Fail("key " + Quoted(key_) + ": value is " + kind + ", not a whole number");
    }
    bool OutOfRange(const std::string& text) {
        return Fail("key " + Quoted(key_) + ": value " + text + " is out of range");
    }
    bool Store(int v) {
        values.emplace(key_, v);
        return true;
    }
    // Returning false makes the parser stop. The first reason is kept, as it names the real cause.
    bool Fail(std::string why) {
        if (reason.empty()) reason = std::move(why);
        return false;
    }
    std::string key_;
    bool inObject_ = false;
};

// A rename that never replaces a file; ENOSYS where the C library has none (the web build).
int RenameNoReplace(const char* from, const char* to) {
#ifdef RENAME_NOREPLACE
    return ::renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE);
#else
    (void)from;
    (void)to;
    errno = ENOSYS;
    return -1;
#endif
}

// write may take fewer bytes than asked: if it takes 4 of 10, the loop goes on with the remaining
// 6. A call interrupted by a signal is repeated.
bool WriteAll(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += n;
        size -= std::size_t(n);
    }
    return true;
}

// A bare file name has an empty parent, which cannot be created or opened as a folder; "." stands
// for it.
fs::path FolderOf(const fs::path& file) {
    fs::path dir = file.parent_path();
    return dir.empty() ? fs::path(".") : dir;
}

} // namespace

// The folder comes first because the lock file and the temporaries live in it. Load runs even
// without the lock, so a second running game still sees the stored values.
SettingsStore::SettingsStore(fs::path file, Log& log) : file_(std::move(file)), log_(log) {
    std::error_code ec;
    fs::create_directories(FolderOf(file_), ec);
    if (ec)
        log_.Error("settings: could not create folder " + FolderOf(file_).string() + " for " +
                   file_.string() + ": " + ec.message());
    // Leftover temporaries are only ours to remove while no other store uses the folder.
    if (TakeLock()) RemoveLeftoverTemps();
    Load();
}

SettingsStore::~SettingsStore() {
    // Closing the descriptor releases the lock, which is held for the store's whole life. The lock
    // file itself stays on disk.
    if (lockFd_ >= 0) ::close(lockFd_);
}

// The lock sits on a file of its own because Save replaces the settings file by renaming, and a
// lock on the replaced file would not cover the new one. The system drops it when the process
// ends, so a lock file left by a crash blocks nobody. Two stores for the same file in one process
// also exclude each other, since each opens the lock file itself.
bool SettingsStore::TakeLock() {
    const std::string lockFile = file_.string() + ".lock";
    lockFd_ = ::open(lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (lockFd_ < 0) return false; // a read-only folder: saving fails on its own and is reported then
    while (::flock(lockFd_, LOCK_EX | LOCK_NB) != 0) {
        if (errno == EINTR) continue;
        ::close(lockFd_);
        lockFd_ = -1;
        readOnlyReason_ = "another running game uses it";
        log_.Info("settings: " + file_.string() +
                  " is in use by another running game; progress made here is not saved");
        return false;
    }
    return true;
}

// A relative XDG_DATA_HOME is ignored, as the standard asks. With only HOME=/home/a the result is
// /home/a/.local/share/nightfront; with neither set, a folder under the working directory.
fs::path SettingsStore::DefaultDataDir() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && *xdg && fs::path(xdg).is_absolute()) return fs::path(xdg) / "nightfront";
    const char* home = std::getenv("HOME");
    if (home && *home) return fs::path(home) / ".local" / "share" / "nightfront";
    return fs::path("data");
}

const char* SettingsStore::StepName(WriteStep step) {
    switch (step) {
    case WriteStep::Open:
        return "Open";
    case WriteStep::Write:
        return "Write";
    case WriteStep::Flush:
        return "Flush";
    case WriteStep::Rename:
        return "Rename";
    case WriteStep::SyncFolder:
        return "SyncFolder";
    }
    return "?";
}

// Save names its temporaries with this and RemoveLeftoverTemps finds them by it, so both must keep
// using it. For options.json it is "options.json.tmp-".
std::string SettingsStore::TempPrefix() const {
    return file_.filename().string() + ".tmp-";
}

int SettingsStore::GetInt(std::string_view key, int fallback) const {
    auto it = values_.find(key);
    return it == values_.end() ? fallback : it->second;
}

bool SettingsStore::HasKey(std::string_view key) const {
    return values_.find(key) != values_.end();
}

void SettingsStore::SetInt(std::string_view key, int value) {
    auto it = values_.find(key);
    // An unchanged value is skipped only if the last save worked; after a failure, setting the
    // same value again retries the write.
    if (it != values_.end() && it->second == value && saved_) return;
    if (it == values_.end()) {
        // The file is JSON; a key it cannot hold would make every later save fail.
        try {
            (void)nlohmann::json(std::string(key)).dump();
        } catch (const nlohmann::json::exception&) {
            log_.Error("settings: " + file_.string() + ": key is not valid UTF-8; value not stored");
            return;
        }
        values_.emplace(std::string(key), value);
    } else {
        it->second = value;
    }
    Save();
}

void SettingsStore::DeleteKey(std::string_view key) {
    auto it = values_.find(key);
    if (it == values_.end()) return;
    values_.erase(it);
    Save();
}

void SettingsStore::DeleteAll() {
    // An empty store still saves after a failed write; otherwise the erased values would return
    // from the file at the next start.
    if (values_.empty() && saved_) return;
    values_.clear();
    Save();
}

void SettingsStore::RemoveLeftoverTemps() {
    // A writer killed mid-save leaves its temporary behind; the real file is still whole.
    std::error_code ec;
    const std::string prefix = TempPrefix();
    // Collected first and removed afterwards, because deleting entries while iterating leaves it
    // open what the iterator sees.
    std::vector<fs::path> leftovers;
    for (fs::directory_iterator it(FolderOf(file_), ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.compare(0, prefix.size(), prefix) == 0) leftovers.push_back(it->path());
    }
    for (const auto& p : leftovers) {
        std::error_code rmEc;
        if (fs::remove(p, rmEc))
            log_.Info("settings: removed unfinished temporary file " + p.string());
        else if (rmEc)
            log_.Error("settings: could not remove unfinished temporary file " + p.string() + ": " +
                       rmEc.message());
    }
}

// A missing file is a normal empty start. Trouble in reaching the bytes goes to KeepInPlace, which
// also stops saving; trouble in the content goes to KeepAside, which frees the name for new saves.
void SettingsStore::Load() {
    // Non-blocking, so a FIFO or a device with no writer cannot stall the start.
    int fd = -1;
    do
        fd = ::open(file_.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        if (errno == ENOENT) return; // first run
        KeepInPlace(std::string("cannot be opened (") + std::strerror(errno) + ")");
        return;
    }
    std::string text;
    std::string readError;
    bool tooLarge = false; // content no progress file has: kept aside like bad JSON
    struct stat st {};
    // Asks about the open descriptor rather than the path, so the answer concerns the very file
    // that is read below.
    if (::fstat(fd, &st) != 0) {
        readError = std::string("cannot be read (") + std::strerror(errno) + ")";
    } else if (!S_ISREG(st.st_mode)) {
        readError = "is not a regular file";
    } else if (st.st_size > kMaxFileBytes) {
        tooLarge = true;
    } else {
        char buf[4096];
        while (true) {
            ssize_t n = ::read(fd, buf, sizeof buf);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) {
                readError = std::string("cannot be read (") + std::strerror(errno) + ")";
                break;
            }
            if (n == 0) break;
            text.append(buf, std::size_t(n));
            // Checked again while reading, because the file can grow after its size was taken.
            if (text.size() > std::size_t(kMaxFileBytes)) {
                tooLarge = true;
                break;
            }
        }
    }
    ::close(fd);
    if (!readError.empty()) {
        KeepInPlace(readError);
        return;
    }
    if (tooLarge) {
        KeepAside("is larger than " + std::to_string(kMaxFileBytes) + " bytes");
        return;
    }
    if (text.empty()) {
        KeepAside("is empty");
        return;
    }

    Reader reader;
    bool ok = false;
    try {
        ok = nlohmann::json::sax_parse(text, &reader);
    } catch (const std::exception& ex) {
        reader.reason = ex.what();
    }
    if (!ok) {
        KeepAside(reader.reason.empty() ? std::string("is not valid") : reader.reason);
        return;
    }
    // Reached only when the whole file was good: a single bad value sends all of it aside, and
    // none of its keys are used.
    values_ = std::move(reader.values);
}

// A reason set earlier stays, so a store that lost the lock goes on naming the other game as the
// cause.
void SettingsStore::KeepInPlace(const std::string& reason) {
    // The bytes may be whole progress behind a passing fault: never replace them this run.
    if (readOnlyReason_.empty()) readOnlyReason_ = "it could not be read";
    log_.Error("settings: " + file_.string() + ": " + reason +
               "; left as it is, and changes made now are not saved over it");
}

// Tries .corrupt-1, .corrupt-2 and so on until a name is free: with .corrupt-1 present, the file
// becomes .corrupt-2.
void SettingsStore::KeepAside(const std::string& reason) {
    // Never overwrite an earlier corrupt copy: it may be the one holding the progress.
    const std::string base = file_.string() + ".corrupt-";
    std::string aside;
    int err = 0;
    for (int n = 1; n < 10000; ++n) {
        std::string candidate = base + std::to_string(n);
        if (RenameNoReplace(file_.c_str(), candidate.c_str()) == 0) {
            aside = candidate;
            break;
        }
        err = errno;
        if (err == EEXIST) continue;
        if (err == EINVAL || err == ENOSYS) { // file system without no-replace renames
            std::error_code ec;
            // A name whose state cannot be told counts as taken, since the plain rename below
            // would replace whatever is there.
            if (fs::exists(candidate, ec) || ec) continue;
            if (::rename(file_.c_str(), candidate.c_str()) == 0) {
                aside = candidate;
                break;
            }
            err = errno;
        }
        // Other errors do not depend on the number, so trying further names would not help.
        break;
    }
    std::string line = "settings: " + file_.string() + ": " + reason + "; ";
    if (!aside.empty())
        line += "kept aside as " + aside + ", starting empty";
    else
        line += std::string("could not keep it aside (") + std::strerror(err) +
                "), starting empty; the next change will replace it";
    log_.Error(line);
}

// Lets a hook make a chosen step fail as if the disk were full. errno is set because Save reads it
// straight after for its message.
bool SettingsStore::StepAllowed(WriteStep step) const {
    if (!hook_ || hook_(step)) return true;
    errno = ENOSPC;
    return false;
}

void SettingsStore::Save() {
    if (ReadOnly()) {
        // Marks memory as ahead of the file, while the flag below limits the log to one line for
        // the run.
        saved_ = false;
        if (!refusalReported_)
            log_.Error("settings: not saving " + file_.string() + " because " + readOnlyReason_ +
                       "; changes stay in memory");
        refusalReported_ = true;
        return;
    }
    nlohmann::json doc = nlohmann::json::object();
    for (const auto& [k, v] : values_)
        doc[k] = v;
    std::string text;
    try {
        text = doc.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
    } catch (const std::exception& ex) {
        log_.Error("settings: could not save " + file_.string() + ": " + ex.what());
        saved_ = false;
        return;
    }

    static std::atomic<unsigned> counter{0};
    const fs::path dir = FolderOf(file_);
    std::string tmp;
    int fd = -1;
    const char* failed = nullptr;
    int err = 0;
    // Takes errno at once, because the close and unlink that follow may change it.
    auto fail = [&](const char* what) {
        failed = what;
        err = errno;
    };

    if (!StepAllowed(WriteStep::Open)) {
        fail("creating a temporary file");
    } else {
        // The process id and the counter keep names apart between processes and between stores in
        // one process. Only a name that already exists is worth another try.
        for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
            tmp = (dir / (TempPrefix() + std::to_string(::getpid()) + "-" + std::to_string(counter++)))
                      .string();
            fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
            if (fd < 0 && errno != EEXIST) break;
        }
        if (fd < 0) {
            fail("creating a temporary file");
            // Nothing was created, so the cleanup below must not unlink a name that may belong to
            // someone else.
            tmp.clear();
        }
    }
    if (!failed) {
        // Written in two halves with the hook between them, so a failure at that step leaves a
        // truly half-written temporary to clean up.
        const std::size_t half = text.size() / 2;
        if (!WriteAll(fd, text.data(), half) || !StepAllowed(WriteStep::Write) ||
            !WriteAll(fd, text.data() + half, text.size() - half))
            fail("writing the temporary file");
    }
    // The data must be on disk before the rename; otherwise a power cut could leave the new name
    // pointing at missing content.
    if (!failed && (!StepAllowed(WriteStep::Flush) || ::fsync(fd) != 0)) fail("syncing the temporary file");
    // Closes after a failure too, but reports a close error only if nothing failed earlier.
    if (fd >= 0) {
        int rc = ::close(fd);
        if (rc != 0 && !failed) fail("closing the temporary file");
    }
    if (!failed && (!StepAllowed(WriteStep::Rename) || ::rename(tmp.c_str(), file_.c_str()) != 0))
        fail("renaming the temporary file over it");
    if (failed) {
        if (!tmp.empty()) ::unlink(tmp.c_str());
        saved_ = false;
        log_.Error("settings: could not save " + file_.string() + ": " + failed + " failed (" +
                   std::strerror(err) + "); the file keeps its previous values, the change stays in memory");
        return;
    }
    // Set before the folder sync, as the file already holds the new values. A failed sync is only
    // logged, and savedHook_ still runs.
    saved_ = true;

    // The rename is only durable once the folder entry is on disk.
    int dfd = -1;
    if (!StepAllowed(WriteStep::SyncFolder) ||
        (dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) < 0 || ::fsync(dfd) != 0) {
        err = errno;
        log_.Error("settings: saved " + file_.string() + " but syncing folder " + dir.string() + " failed (" +
                   std::strerror(err) + "); the change may not survive a power cut");
    }
    if (dfd >= 0) ::close(dfd);
    if (savedHook_) savedHook_();
}

} // namespace nf
