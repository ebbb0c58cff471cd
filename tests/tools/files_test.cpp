/*
 * Writes real files below a temporary folder to check that identical content is left alone and
 * that failures are reported, then feeds made-up command lines to the parser of the output folder.
 */
#include "tools/common/Files.h"

#include <gtest/gtest.h>

#include <fstream>
#include <unistd.h>

namespace nf::gen {
namespace {

class WriteIfChanged : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes that run side by side out of each other's folder.
        // What an earlier run left under the same name is removed before use.
        m_Dir = std::filesystem::temp_directory_path() / ("nf_gen_files_" + std::to_string(::getpid()));
        std::filesystem::remove_all(m_Dir);
    }
    void TearDown() override { std::filesystem::remove_all(m_Dir); }
    std::filesystem::path m_Dir;
};

TEST_F(WriteIfChanged, WritesCreatesFoldersAndSkipsIdenticalBytes) {
    const std::filesystem::path file = m_Dir / "a" / "b" / "clip.wav";
    std::string error;
    EXPECT_EQ(writeIfChanged(file, {1, 2, 3}, error), WriteResult::Written);
    EXPECT_EQ(writeIfChanged(file, {1, 2, 3}, error), WriteResult::Unchanged);
    // Same length but another last byte, so comparing sizes alone would miss the change.
    EXPECT_EQ(writeIfChanged(file, {1, 2, 4}, error), WriteResult::Written);
    // Shorter than before: a third byte left over from the old content would show up in the read
    // below.
    EXPECT_EQ(writeIfChanged(file, {1, 2}, error), WriteResult::Written);
    std::ifstream in(file, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(bytes, std::string("\x01\x02", 2));
    // Only the target remains: no temporaries left beside it.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(file.parent_path()), {}), 1);
}

TEST_F(WriteIfChanged, FolderBlockedByAFileIsReportedWithItsPath) {
    // SetUp only removes the folder, and an ofstream does not create missing folders.
    std::filesystem::create_directories(m_Dir);
    // The unnamed stream closes at the end of this statement, so the file is on disk before the
    // call that has to fail on it.
    std::ofstream(m_Dir / "textures") << "not a folder";
    std::string error;
    EXPECT_EQ(writeIfChanged(m_Dir / "textures" / "wood.png", {1}, error), WriteResult::Failed);
    EXPECT_NE(error.find("textures"), std::string::npos) << error;
}

TEST(ParseOutputDir, AcceptsExactlyOneFolder) {
    struct Case {
        std::vector<std::string> args;
        bool ok;
    };
    // The first entry is the program name, so exactly one more is accepted, and it may be neither
    // empty nor an option such as --help.
    const Case cases[] = {{{"gen"}, false},
                          {{"gen", "out"}, true},
                          {{"gen", "a", "b"}, false},
                          {{"gen", ""}, false},
                          {{"gen", "--help"}, false}};
    for (const Case& c : cases) {
        std::vector<char*> argv;
        // A writable copy, since argv needs char* and the case is const. The pointers lead into
        // these strings, so the copy must stay unchanged until the call is done.
        std::vector<std::string> storage = c.args;
        for (std::string& a : storage)
            argv.push_back(a.data());
        std::filesystem::path out;
        testing::internal::CaptureStderr();
        EXPECT_EQ(parseOutputDir(static_cast<int>(argv.size()), argv.data(), out), c.ok) << c.args.size();
        const std::string err = testing::internal::GetCapturedStderr();
        // A refusal has to print something to stderr, and an accepted line has to print nothing.
        EXPECT_EQ(err.empty(), c.ok) << err;
        if (c.ok) {
            EXPECT_EQ(out, "out");
        }
    }
}

} // namespace
} // namespace nf::gen
