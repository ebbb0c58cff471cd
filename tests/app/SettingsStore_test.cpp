/*
 * Runs real stores against files in a private temp folder and judges them by the bytes on disk,
 * the names beside them and the lines in the Log. A test prepares a file or saves through one
 * store, then opens a fresh store on the same path to see what a restart would load. Faults come
 * from a hook asked at the write steps, from a forked child that dies or cannot read, or from a
 * second store on the same file. Which stores are open at a given moment matters, because one that
 * finds the file in use becomes read-only. The last group checks the default folder against
 * environment variables, which its fixture restores.
 */
#include "engine/app/SettingsStore.h"

#include <algorithm>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <gtest/gtest.h>
#include <optional>
#include <sstream>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace nf {
namespace {

namespace fs = std::filesystem;
using Step = SettingsStore::WriteStep;

// Each test gets its own empty folder; tests run in parallel processes.
class SettingsStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(info->test_suite_name()) + "-" + info->name();
        // Names of parameterized tests contain slashes, as in "Files/CorruptFileTest". Left in,
        // they would make nested folders, and TearDown would remove only the innermost.
        for (char& c : name)
            if (c == '/') c = '_';
        dir_ = fs::temp_directory_path() / ("nf-settings-" + std::to_string(::getpid()) + "-" + name);
        // A folder left by a crashed run whose process id has come round again would bring old
        // files into the test.
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        file_ = dir_ / "settings.json";
    }
    void TearDown() override {
        // With an error_code a failed cleanup is ignored instead of throwing and failing a test
        // that passed.
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }

    void WriteFile(const fs::path& p, const std::string& text) {
        std::ofstream out(p, std::ios::binary);
        out << text;
    }
    static std::string ReadFile(const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
    std::vector<std::string> FilesStartingWith(const std::string& prefix) const {
        std::vector<std::string> out;
        for (const auto& e : fs::directory_iterator(dir_)) {
            std::string name = e.path().filename().string();
            // Searching backwards from position 0 can match only at the start, so this is a
            // "starts with" test.
            if (name.rfind(prefix, 0) == 0) out.push_back(name);
        }
        // Directory order is unspecified; sorting lets callers compare the result with a fixed
        // vector.
        std::sort(out.begin(), out.end());
        return out;
    }
    std::vector<std::string> Temps() const { return FilesStartingWith("settings.json.tmp-"); }
    std::vector<std::string> Asides() const { return FilesStartingWith("settings.json.corrupt-"); }

    // What a fresh start of the game would read from disk.
    std::map<std::string, int, std::less<>> Reload() {
        // Some tests call this while their own store is still open. The new store is then
        // read-only, which logs no error, so the check below holds and the result is what reached
        // the disk, not what the other store has in memory. It does not clear temporaries in that
        // case.
        Log log;
        SettingsStore store(file_, log);
        EXPECT_EQ(log.ErrorCount(), 0) << (log.Lines().empty() ? "" : log.Lines().front().text);
        return store.All();
    }

    void ExpectOneErrorNamingFile(const Log& log, std::string_view fragment) {
        // A failed ASSERT leaves only this helper; the calling test carries on with its next line.
        ASSERT_EQ(log.ErrorCount(), 1);
        for (const auto& l : log.Lines()) {
            if (l.kind != Log::Kind::Error) continue;
            EXPECT_NE(l.text.find(file_.string()), std::string::npos) << l.text;
            EXPECT_NE(l.text.find(fragment), std::string::npos) << l.text;
        }
    }

    fs::path dir_;
    fs::path file_;
};

TEST_F(SettingsStoreTest, MissingFileStartsEmptyAndCreatesFolder) {
    // Two missing levels, so creating just the last folder would not be enough.
    file_ = dir_ / "a" / "b" / "settings.json";
    Log log;
    SettingsStore store(file_, log);
    EXPECT_EQ(log.ErrorCount(), 0);
    EXPECT_TRUE(fs::is_directory(dir_ / "a" / "b"));
    EXPECT_TRUE(store.All().empty());
    EXPECT_FALSE(store.HasKey("LevelReached"));
    EXPECT_EQ(store.GetInt("LevelReached"), 0);
    EXPECT_EQ(store.GetInt("LevelReached", 7), 7);
    EXPECT_FALSE(fs::exists(file_)); // reading alone writes nothing
}

TEST_F(SettingsStoreTest, ValuesSurviveReloadIncludingExtremesAndDeletes) {
    {
        // The block ends the store before Reload, so the values compared below can have come only
        // from the file.
        Log log;
        SettingsStore store(file_, log);
        store.SetInt("LevelReached", 4);
        store.SetInt("SelectedLevel", 2);
        store.SetInt("ZombieCounter", INT_MAX);
        store.SetInt("TotalCoins", INT_MIN);
        // The quote and backslash must be escaped in JSON, and é takes more than one byte in
        // UTF-8, so this key checks that keys come back exactly as given.
        store.SetInt("Odd \"key\" \\ é", -1);
        // Second write to the same key: 2 was saved first, and only 3 may be left after the
        // reload.
        store.SetInt("SelectedLevel", 3);
        store.SetInt("Gone", 9);
        store.DeleteKey("Gone");
        // Deleting an absent key must be harmless; the error count of 0 below covers it.
        store.DeleteKey("NeverThere");
        EXPECT_EQ(store.GetInt("SelectedLevel"), 3);
        EXPECT_TRUE(store.HasKey("TotalCoins"));
        EXPECT_FALSE(store.HasKey("Gone"));
        EXPECT_EQ(log.ErrorCount(), 0);
    }
    std::map<std::string, int, std::less<>> expected{{"LevelReached", 4},
                                                     {"SelectedLevel", 3},
                                                     {"ZombieCounter", INT_MAX},
                                                     {"TotalCoins", INT_MIN},
                                                     {"Odd \"key\" \\ é", -1}};
    EXPECT_EQ(Reload(), expected);
    EXPECT_TRUE(Temps().empty());
}

TEST_F(SettingsStoreTest, DeleteAllEmptiesTheFile) {
    {
        Log log;
        SettingsStore store(file_, log);
        store.SetInt("LevelReached", 4);
        store.SetInt("TotalCoins", 120);
        store.DeleteAll();
        EXPECT_TRUE(store.All().empty());
        EXPECT_EQ(store.GetInt("TotalCoins"), 0);
    }
    // Emptied is not the same as removed: the file must still be there and load as zero values
    // without an error.
    EXPECT_TRUE(fs::exists(file_));
    EXPECT_TRUE(Reload().empty());
}

TEST_F(SettingsStoreTest, KeyThatJsonCannotHoldIsRefusedWithoutBreakingLaterSaves) {
    Log log;
    SettingsStore store(file_, log);
    // The byte 0xff cannot occur in UTF-8. The key must not stay in memory either, or every later
    // save would have to write it again and fail; the save of LevelReached below shows that it
    // does not.
    store.SetInt("bad\xff", 1);
    ExpectOneErrorNamingFile(log, "UTF-8");
    EXPECT_FALSE(store.HasKey("bad\xff"));
    store.SetInt("LevelReached", 2);
    EXPECT_EQ(log.ErrorCount(), 1);
    EXPECT_EQ(Reload().at("LevelReached"), 2);
}

// The text is a std::string, not a char pointer, because one case holds a zero byte that would end
// a C string early.
struct CorruptCase {
    const char* name;
    std::string text;
    const char* reason; // fragment the error line must hold
};
// GoogleTest finds this through argument-dependent lookup and prints the short name instead of
// dumping the object's bytes.
void PrintTo(const CorruptCase& c, std::ostream* os) {
    *os << c.name;
}

class CorruptFileTest : public SettingsStoreTest, public ::testing::WithParamInterface<CorruptCase> {};

// Loading does the whole job in the constructor: it refuses the text, moves the file to a numbered
// name and logs why. The test then saves once to show that the store is still writable.
TEST_P(CorruptFileTest, IsKeptAsideReportedOnceAndStoreStartsEmpty) {
    const CorruptCase& c = GetParam();
    WriteFile(file_, c.text);
    Log log;
    SettingsStore store(file_, log);
    EXPECT_TRUE(store.All().empty());
    ExpectOneErrorNamingFile(log, c.reason);
    EXPECT_FALSE(fs::exists(file_));
    // Exactly one copy, numbered from 1 because the folder started without any.
    ASSERT_EQ(Asides(), std::vector<std::string>{"settings.json.corrupt-1"});
    EXPECT_EQ(ReadFile(dir_ / "settings.json.corrupt-1"), c.text);

    // Play goes on: the next change makes a fresh file and leaves the kept copy alone.
    store.SetInt("LevelReached", 1);
    // Still the one error from loading; a save after a corrupt file is an ordinary save.
    EXPECT_EQ(log.ErrorCount(), 1);
    EXPECT_EQ(Reload().at("LevelReached"), 1);
    EXPECT_EQ(ReadFile(dir_ / "settings.json.corrupt-1"), c.text);
}

// Code that recursed once per bracket could run out of stack on this. The brackets never close,
// yet the expected reason is the kind of value found, not the missing end.
const std::string kDeep(100000, '[');

// The range cases sit one step past each end of a 32-bit int: 2147483648 is INT_MAX + 1 and
// -2147483649 is INT_MIN - 1. The 30-digit number does not fit 64 bits and must still be called
// out of range, not wrapped. JunkBytes passes its length, 11, because its first byte is zero. A
// repeated key is refused rather than settled by taking 5 or 9.
INSTANTIATE_TEST_SUITE_P(
    Files, CorruptFileTest,
    ::testing::Values(
        CorruptCase{"Empty", "", "empty"},
        CorruptCase{"TruncatedInKey", "{\n  \"LevelReached\": 3,\n  \"Total", "missing closing quote"},
        CorruptCase{"TruncatedAfterValue", "{\n  \"LevelReached\": 3", "unexpected end of input"},
        CorruptCase{"JunkBytes", std::string("\x00\xff\xfe\x01garbage", 11), "syntax error"},
        CorruptCase{"TrailingJunk", "{\"LevelReached\": 3} x", "syntax error"},
        CorruptCase{"DuplicateKey", "{\"TotalCoins\": 5, \"LevelReached\": 2, \"TotalCoins\": 9}",
                    "\"TotalCoins\" appears twice"},
        CorruptCase{"AboveIntRange", "{\"TotalCoins\": 2147483648}",
                    "\"TotalCoins\": value 2147483648 is out of range"},
        CorruptCase{"BelowIntRange", "{\"TotalCoins\": -2147483649}", "out of range"},
        CorruptCase{"Beyond64Bits", "{\"TotalCoins\": 123456789012345678901234567890}", "out of range"},
        CorruptCase{"Fraction", "{\"TotalCoins\": 1.5}", "\"TotalCoins\": value 1.5 is not a whole number"},
        CorruptCase{"StringValue", "{\"TotalCoins\": \"5\"}", "not a whole number"},
        CorruptCase{"NullValue", "{\"TotalCoins\": null}", "not a whole number"},
        CorruptCase{"NestedObject", "{\"TotalCoins\": {\"a\": 1}}", "is an object"},
        CorruptCase{"ArrayAtTop", "[1, 2, 3]", "top level is an array"},
        CorruptCase{"NumberAtTop", "42", "top level is a number"},
        CorruptCase{"DeepBrackets", kDeep, "top level is an array"},
        CorruptCase{"DeepBracketsInValue", "{\"TotalCoins\": " + kDeep, "is an array"}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(SettingsStoreTest, KeptAsideCopiesAreNeverOverwritten) {
    WriteFile(dir_ / "settings.json.corrupt-1", "first");
    // Number 1 is taken, so "second" must go to 2 and "third" to 3. Each store ends with its pass,
    // so the next one finds the file free.
    for (const char* junk : {"second", "third"}) {
        WriteFile(file_, junk);
        Log log;
        SettingsStore store(file_, log);
        EXPECT_EQ(log.ErrorCount(), 1);
    }
    EXPECT_EQ(ReadFile(dir_ / "settings.json.corrupt-1"), "first");
    EXPECT_EQ(ReadFile(dir_ / "settings.json.corrupt-2"), "second");
    EXPECT_EQ(ReadFile(dir_ / "settings.json.corrupt-3"), "third");
}

TEST_F(SettingsStoreTest, LoadRemovesOnlyItsOwnLeftoverTemporaries) {
    WriteFile(file_, "{\"LevelReached\": 3}");
    // Cut-off JSON and an empty file: leftovers are to be deleted, not read, so their content must
    // cause no error. The last two files differ from the pattern in one part each, the suffix or
    // the base name.
    WriteFile(dir_ / "settings.json.tmp-123-0", "{\"LevelRea");
    WriteFile(dir_ / "settings.json.tmp-9-9", "");
    WriteFile(dir_ / "settings.json.bak", "keep");
    WriteFile(dir_ / "other.json.tmp-1-1", "keep");
    // The load inside Reload does the deleting, so this has to come before the checks on the
    // folder.
    EXPECT_EQ(Reload().at("LevelReached"), 3);
    EXPECT_TRUE(Temps().empty());
    EXPECT_TRUE(fs::exists(dir_ / "settings.json.bak"));
    EXPECT_TRUE(fs::exists(dir_ / "other.json.tmp-1-1"));
}

constexpr Step kAllSteps[] = {Step::Open, Step::Write, Step::Flush, Step::Rename, Step::SyncFolder};

// The result becomes part of the test name, so GoogleTest needs each step name to be unique and
// made of letters, digits or underscores.
std::string StepTestName(const ::testing::TestParamInfo<Step>& info) {
    return SettingsStore::StepName(info.param);
}

// A full disk at any step before the rename must leave the previous file whole.
class FailedWriteTest : public SettingsStoreTest, public ::testing::WithParamInterface<Step> {};

// Two good saves set the old state, then a third save fails at the chosen step. Memory must show
// the new value at once; the file shows it only if the rename was done.
TEST_P(FailedWriteTest, OldFileSurvivesAndChangeStaysInMemory) {
    const Step failing = GetParam();
    Log log;
    SettingsStore store(file_, log);
    store.SetInt("LevelReached", 3);
    store.SetInt("TotalCoins", 10);
    // Taken before the hook is set, so it holds LevelReached 3 and TotalCoins 10.
    const std::string before = ReadFile(file_);

    std::vector<Step> seen;
    // Returning false makes that step fail; true lets it run. Each step asked about is recorded
    // first, so the failing one is the last entry unless the save wrongly goes on.
    store.SetFaultHook([&](Step s) {
        seen.push_back(s);
        return s != failing;
    });
    store.SetInt("LevelReached", 4);

    EXPECT_EQ(store.GetInt("LevelReached"), 4);
    EXPECT_EQ(seen.back(), failing) << "steps after a failed one must not run";
    EXPECT_TRUE(Temps().empty());
    if (failing == Step::SyncFolder) {
        // The rename already happened; only durability is in doubt.
        ExpectOneErrorNamingFile(log, "syncing folder");
        // The new file already has its final name, so the change counts as saved although an error
        // was logged.
        EXPECT_TRUE(store.Saved());
        EXPECT_EQ(Reload().at("LevelReached"), 4);
        return;
    }
    // The system's text for a full disk, expected whichever earlier step the hook refused.
    ExpectOneErrorNamingFile(log, "No space left on device");
    EXPECT_FALSE(store.Saved());
    // Even at Rename, where the temporary is already complete, the real file must not have changed
    // by a byte.
    EXPECT_EQ(ReadFile(file_), before);

    // Once the disk has room, the next change carries the one that failed.
    store.SetFaultHook(nullptr);
    // A save writes all values, not just the changed one, so storing ZombieCounter also brings
    // LevelReached 4 to disk.
    store.SetInt("ZombieCounter", 1);
    EXPECT_TRUE(store.Saved());
    EXPECT_EQ(log.ErrorCount(), 1);
    std::map<std::string, int, std::less<>> expected{
        {"LevelReached", 4}, {"TotalCoins", 10}, {"ZombieCounter", 1}};
    EXPECT_EQ(Reload(), expected);
}

INSTANTIATE_TEST_SUITE_P(Steps, FailedWriteTest, ::testing::ValuesIn(kAllSteps), StepTestName);

TEST_F(SettingsStoreTest, RetryingTheSameValueAfterAFailedSaveWritesIt) {
    Log log;
    SettingsStore store(file_, log);
    store.SetFaultHook([](Step s) { return s != Step::Rename; });
    store.SetInt("LevelReached", 5);
    store.SetFaultHook(nullptr);
    // The first 5 is in memory but not on disk. If an equal value were skipped without regard to
    // the failed save, the file would never get it and at() would throw.
    store.SetInt("LevelReached", 5);
    EXPECT_EQ(Reload().at("LevelReached"), 5);
}

// A writer killed at any step: the next start reads the old or the new values, never nothing.
class KilledWriterTest : public SettingsStoreTest, public ::testing::WithParamInterface<Step> {};

TEST_P(KilledWriterTest, NextLoadReadsOldOrNewAndClearsTemporaries) {
    const Step killAt = GetParam();
    {
        // This store must be closed before the fork. Were it still open, the child's store would
        // be read-only, would not reach the write steps and would exit normally.
        Log log;
        SettingsStore store(file_, log);
        store.SetInt("LevelReached", 3);
        store.SetInt("TotalCoins", 10);
    }
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        Log log;
        SettingsStore store(file_, log);
        // SIGKILL cannot be caught, so no destructor or cleanup runs and the folder stays as a
        // sudden death leaves it.
        store.SetFaultHook([killAt](Step s) {
            if (s == killAt) std::raise(SIGKILL);
            return true;
        });
        store.SetInt("LevelReached", 4);
        // Reached only if no step raised the signal. Leaving this way skips destructors and the
        // rest of the test run, which the child would otherwise go through as a second copy of the
        // parent.
        std::_Exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "writer was not killed";

    const bool renamed = killAt == Step::SyncFolder;
    // The hook is asked before a step does its work. Killed at Open, there is no temporary yet;
    // from Write to Rename there is one; at SyncFolder it has already become the real file, so the
    // new value 4 is the one to expect.
    const bool tempWritten = killAt == Step::Write || killAt == Step::Flush || killAt == Step::Rename;
    // Counted before Reload, which clears the leftovers.
    EXPECT_EQ(Temps().size(), tempWritten ? 1u : 0u);

    auto values = Reload();
    // Checked before the lookups below, because operator[] would add a missing key with value 0.
    EXPECT_EQ(values.size(), 2u);
    EXPECT_EQ(values["LevelReached"], renamed ? 4 : 3);
    EXPECT_EQ(values["TotalCoins"], 10);
    EXPECT_TRUE(Temps().empty());
    EXPECT_TRUE(Asides().empty());
}

INSTANTIATE_TEST_SUITE_P(Steps, KilledWriterTest, ::testing::ValuesIn(kAllSteps), StepTestName);

// A file that cannot be read is not corrupt: it may hold all the progress behind a passing
// fault. It stays where it is, byte for byte, and this run never saves over it.
enum class Unreadable { Folder, Fifo, NoDescriptors, NoPermission };

class UnreadableFileTest : public SettingsStoreTest, public ::testing::WithParamInterface<Unreadable> {};

// The parent sets up the obstacle, a child opens the store and tries to save, and the parent then
// checks that the path still holds what it put there.
TEST_P(UnreadableFileTest, IsKeptInPlaceAndNeverSavedOver) {
    const Unreadable how = GetParam();
    const std::string progress = "{\"LevelReached\": 7}";
    if (how == Unreadable::Folder) fs::create_directories(file_);
    // Opening a FIFO for reading normally waits for a writer. None comes here, so a store that did
    // so would hang the test.
    if (how == Unreadable::Fifo) {
        ASSERT_EQ(::mkfifo(file_.c_str(), 0644), 0);
    }
    if (how == Unreadable::NoDescriptors || how == Unreadable::NoPermission) WriteFile(file_, progress);
    if (how == Unreadable::NoPermission) {
        // Root can read the file whatever its mode, so the load would succeed and the case would
        // test nothing.
        if (::geteuid() == 0) GTEST_SKIP() << "permissions do not bind root";
        fs::permissions(file_, fs::perms::none);
    }
    // Run in a child: the descriptor case uses them all up.
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        Log log;
        std::vector<int> held;
        if (how == Unreadable::NoDescriptors) {
            // A low limit makes the loop below end quickly. It opens /dev/null until open fails,
            // leaving no descriptor for the store, and it binds only the child.
            rlimit lim{64, 64};
            ::setrlimit(RLIMIT_NOFILE, &lim);
            for (int fd; (fd = ::open("/dev/null", O_RDONLY)) >= 0;)
                held.push_back(fd);
        }
        SettingsStore store(file_, log);
        // Given back after the load and before the changes. Saving would now be possible again, so
        // the test shows that the refusal lasts beyond the fault that caused it.
        for (int fd : held)
            ::close(fd);
        // A failed EXPECT in the child would not reach the parent, so each check has its own bit
        // in the exit code. An exit code of 18, for example, means 2 and 16. The sum of all five
        // is 31, which fits the 8 bits an exit status carries.
        int code = 0;
        if (!store.All().empty()) code |= 1;
        if (!store.ReadOnly()) code |= 2;
        if (!log.Contains(file_.string() + ": ") || !log.Contains("left as it is")) code |= 4;
        store.SetInt("LevelReached", 1);
        store.SetInt("TotalCoins", 5);
        if (store.Saved()) code |= 8;
        // Two changes were made above, but the refusal must be logged just once.
        if (log.Count("settings: not saving " + file_.string() +
                      " because it could not be read; changes stay in memory") != 1)
            code |= 16;
        std::_Exit(code);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "bits: 1 values, 2 not read-only, 4 no message, 8 saved, 16 refusal";
    EXPECT_TRUE(Asides().empty());
    EXPECT_TRUE(Temps().empty());
    if (how == Unreadable::Folder) {
        EXPECT_TRUE(fs::is_directory(file_));
    }
    if (how == Unreadable::Fifo) {
        EXPECT_TRUE(fs::is_fifo(file_));
    }
    if (how == Unreadable::NoDescriptors || how == Unreadable::NoPermission) {
        // With no permissions ReadFile could not open the file and would return an empty string,
        // so access is restored before comparing.
        fs::permissions(file_, fs::perms::owner_read | fs::perms::owner_write);
        EXPECT_EQ(ReadFile(file_), progress);
    }
}

std::string UnreadableName(const ::testing::TestParamInfo<Unreadable>& info) {
    // Indexed by the enum's value, so the order must match Unreadable, and a new enumerator needs
    // a name here.
    static const char* const kNames[] = {"Folder", "Fifo", "NoDescriptors", "NoPermission"};
    return kNames[int(info.param)];
}

INSTANTIATE_TEST_SUITE_P(Ways, UnreadableFileTest,
                         ::testing::Values(Unreadable::Folder, Unreadable::Fifo, Unreadable::NoDescriptors,
                                           Unreadable::NoPermission),
                         UnreadableName);

// Two games on one data folder: the second reads, says so, and writes nothing, so neither can
// remove the other's temporary file or lose the other's saves.
TEST_F(SettingsStoreTest, SecondStoreOnTheFileIsReadOnlyUntilTheFirstCloses) {
    Log firstLog;
    // Held by pointer so that the test can close it at a chosen moment, while its log lives on.
    auto first = std::make_unique<SettingsStore>(file_, firstLog);
    first->SetInt("LevelReached", 2);
    WriteFile(dir_ / "settings.json.tmp-999999-0", "in flight"); // as if the first were mid-save
    {
        Log log;
        SettingsStore second(file_, log);
        EXPECT_TRUE(second.ReadOnly());
        // Read-only still means loaded: the value the first store saved is visible.
        EXPECT_EQ(second.GetInt("LevelReached"), 2);
        EXPECT_EQ(log.ErrorCount(), 0);
        EXPECT_TRUE(log.Contains("in use by another running game"));
        second.SetInt("LevelReached", 9);
        EXPECT_FALSE(second.Saved());
        // Being second is no error in itself; trying to save is, which takes the count from 0 to
        // 1.
        EXPECT_EQ(log.ErrorCount(), 1);
        // Deleting this file could pull it from under a save in progress, so a store without the
        // lock must leave it.
        EXPECT_EQ(Temps(), std::vector<std::string>{"settings.json.tmp-999999-0"});
    }
    // The second store has closed by now, and that must not disturb the first.
    first->SetInt("TotalCoins", 3);
    EXPECT_TRUE(first->Saved());
    EXPECT_EQ(firstLog.ErrorCount(), 0);
    first.reset();
    Log log;
    SettingsStore third(file_, log);
    EXPECT_FALSE(third.ReadOnly());
    EXPECT_TRUE(Temps().empty()); // the lock holder clears leftovers
    EXPECT_EQ(third.GetInt("LevelReached"), 2);
    EXPECT_EQ(third.GetInt("TotalCoins"), 3);
}

// Many saves from two processes at once: every save of the lock holder lands, none of the
// other's does, and the file always parses.
TEST_F(SettingsStoreTest, TwoProcessesSavingTogetherNeverBreakTheFile) {
    // Forked before either store exists, so both processes really compete for the file.
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        Log log;
        SettingsStore store(file_, log);
        for (int i = 0; i < 120; ++i)
            store.SetInt("Child", i);
        std::_Exit(0);
    }
    // Lives past waitpid, so once this store has the lock the child cannot get it by arriving
    // late.
    Log log;
    SettingsStore store(file_, log);
    for (int i = 0; i < 120; ++i)
        store.SetInt("Parent", i);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // The child has ended, so no save is under way while the file is read.
    auto values = Reload();
    // Whichever took the lock first saved all of its changes; the other saved none.
    const bool parentWrote = store.Saved();
    EXPECT_EQ(values.count("Parent") == 1, parentWrote);
    // Both loops count from 0 to 119, so the writer's last save must have left 119.
    EXPECT_EQ(values[parentWrote ? "Parent" : "Child"], 119);
    EXPECT_TRUE(Asides().empty());
}

// nullopt means the variable is unset, while an empty string means it is set to nothing; the cases
// need both.
struct DataDirCase {
    const char* name;
    std::optional<std::string> xdg;
    std::optional<std::string> home;
    std::string expected;
};
void PrintTo(const DataDirCase& c, std::ostream* os) {
    *os << c.name;
}

class DefaultDataDirTest : public ::testing::TestWithParam<DataDirCase> {
protected:
    static std::optional<std::string> Get(const char* var) {
        // The pointer belongs to the environment and may go stale after a later setenv, so the
        // text is copied.
        const char* v = std::getenv(var);
        return v ? std::optional<std::string>(v) : std::nullopt;
    }
    // An unset variable has to be restored as unset; setenv with an empty string would leave it
    // defined.
    static void Put(const char* var, const std::optional<std::string>& v) {
        if (v)
            ::setenv(var, v->c_str(), 1);
        else
            ::unsetenv(var);
    }
    void SetUp() override {
        // The environment belongs to the whole process, so without this later tests would run with
        // a made-up HOME.
        savedXdg_ = Get("XDG_DATA_HOME");
        savedHome_ = Get("HOME");
    }
    void TearDown() override {
        Put("XDG_DATA_HOME", savedXdg_);
        Put("HOME", savedHome_);
    }
    std::optional<std::string> savedXdg_, savedHome_;
};

TEST_P(DefaultDataDirTest, FollowsEnvironment) {
    const DataDirCase& c = GetParam();
    Put("XDG_DATA_HOME", c.xdg);
    Put("HOME", c.home);
    EXPECT_EQ(SettingsStore::DefaultDataDir(), fs::path(c.expected));
    EXPECT_EQ(SettingsStore::DefaultFile(), fs::path(c.expected) / "settings.json");
}

// A relative or empty XDG_DATA_HOME counts as absent and HOME decides. Only with neither set is
// the result a relative path, plain "data" without the nightfront part.
INSTANTIATE_TEST_SUITE_P(
    Env, DefaultDataDirTest,
    ::testing::Values(DataDirCase{"Xdg", "/x/data", "/home/p", "/x/data/nightfront"},
                      DataDirCase{"XdgRelativeIgnored", "rel/data", "/home/p",
                                  "/home/p/.local/share/nightfront"},
                      DataDirCase{"XdgEmptyIgnored", "", "/home/p", "/home/p/.local/share/nightfront"},
                      DataDirCase{"HomeOnly", std::nullopt, "/home/p", "/home/p/.local/share/nightfront"},
                      DataDirCase{"Neither", std::nullopt, std::nullopt, "data"}),
    [](const auto& p) { return std::string(p.param.name); });

} // namespace
} // namespace nf
