/*
 * Checks file writing that puts a complete new file in place of the old one, and file reading that
 * refuses links and oversized files. The tests work in temporary folders and look at three things:
 * the bytes under the name, the files left in the folder and the reason given for a failure.
 */
#include "engine/platform/AtomicFile.h"

#include <gtest/gtest.h>

#include "support/TempFolder.h"

namespace {

using testing_support::TempFolder;

TEST(AtomicFile, ANewFileReplacesTheOldAndALinkAtTheNameIsReplacedNotFollowed) {
    TempFolder folder{"atomic"};
    TempFolder elsewhere{"atomic-target"};
    TempFolder::write(elsewhere / "precious", "keep me");
    // The link is made anew for each round, so both ways of writing meet a link first and an
    // ordinary file second.
    for (bool sync : {true, false}) {
        std::filesystem::remove(folder / "a.png");
        std::filesystem::create_symlink(elsewhere / "precious", folder / "a.png");
        std::string error;
        ASSERT_TRUE(eng::writeFileAtomically(folder / "a.png", "new bytes", &error, {.sync = sync})) << error;
        EXPECT_FALSE(std::filesystem::is_symlink(folder / "a.png"));
        EXPECT_EQ(TempFolder::read(folder / "a.png"), "new bytes");
        EXPECT_EQ(TempFolder::read(elsewhere / "precious"), "keep me");
        ASSERT_TRUE(eng::writeFileAtomically(folder / "a.png", "newer", &error, {.sync = sync}));
        EXPECT_EQ(TempFolder::read(folder / "a.png"), "newer");
    }
    EXPECT_EQ(folder.files(), std::set<std::string>{"a.png"}) << "no temporary file is left";
}

TEST(AtomicFile, AWriteThatCannotHappenLeavesTheOldFileAndSaysWhy) {
    TempFolder folder{"atomic"};
    TempFolder::write(folder / "a.json", "old");
    std::filesystem::create_directories(folder / "dir.json");
    std::string error;
    // The missing parent folder is not created; the write fails and the error names the path.
    EXPECT_FALSE(eng::writeFileAtomically(folder / "missing" / "a.json", "x", &error));
    EXPECT_NE(error.find("missing/a.json"), std::string::npos) << error;
    EXPECT_FALSE(eng::writeFileAtomically(folder / "dir.json", "x", &error)) << "a folder is not replaced";
    EXPECT_EQ(TempFolder::read(folder / "a.json"), "old");
    EXPECT_EQ(folder.files(), std::set<std::string>{"a.json"});
}

TEST(AtomicFile, ReadingRefusesLinksFoldersAndFilesOverTheLimit) {
    TempFolder folder{"atomic"};
    TempFolder::write(folder / "a", "12345");
    std::filesystem::create_symlink(folder / "a", folder / "link");
    std::filesystem::create_directories(folder / "dir");
    std::string error;
    // The limit is inclusive: five bytes pass with a limit of 5 and are refused with 4.
    EXPECT_EQ(eng::readFileNoFollow(folder / "a", 5, &error), "12345");
    struct Case {
        const char* name;
        size_t limit;
        const char* says;
    };
    // Each kind of refusal has its own wording, so the log can tell a link from a folder or a
    // missing file.
    for (const Case& c : {Case{"a", 4, "more than"}, Case{"link", 100, "symbolic link"},
                          Case{"dir", 100, "not a regular"}, Case{"none", 100, "cannot open"}}) {
        EXPECT_FALSE(eng::readFileNoFollow(folder / c.name, c.limit, &error)) << c.name;
        EXPECT_NE(error.find(c.says), std::string::npos) << c.name << ": " << error;
    }
}

}  // namespace
