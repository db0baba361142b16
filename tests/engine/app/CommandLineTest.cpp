// The game program's command line and input scripts: every value is checked, so that a typing error or
// hostile input is one line and exit code 2, never a run that cannot end, a wrapped number or a crash.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "engine/app/InputScript.h"
#include "engine/app/RunOptions.h"
#include "engine/app/Runner.h"
#include "engine/platform/FolderLock.h"
#include "engine/platform/PreferenceStore.h"
#include "support/TempAssets.h"

namespace {

namespace fs = std::filesystem;

std::optional<eng::RunOptions> parse(std::vector<const char*> args, std::string& error) {
    // The parser takes arguments as main does, so a program name has to fill the first place. The
    // vector is passed by value, which leaves the table of cases unchanged.
    args.insert(args.begin(), "game");
    return eng::parseRunOptions(static_cast<int>(args.size()), args.data(), error);
}

TEST(RunOptions, NumbersOutsideTheirRangeAreRefusedWithTheOptionNamed) {
    struct Case {
        std::vector<const char*> args;
        const char* error;  // empty: accepted
    };
    // The second case sits on the lower limits themselves, which are allowed. 1e300 is a finite
    // double, so only a range check stops it, and nan compares false with both limits.
    // 18446744073709551616 is 2^64, one more than 64 unsigned bits hold, and would wrap to 0. A
    // lone --dt has no value at all, which differs from an empty one.
    const Case cases[] = {
        {{"--seconds", "36000", "--dt", "0.02"}, ""},
        {{"--seconds", "0", "--dt", "0.0001"}, ""},
        {{"--seconds", "1e300"}, "--seconds: expected seconds from 0 to 10000000"},
        {{"--seconds", "-1"}, "--seconds"},
        {{"--seconds", "inf"}, "--seconds"},
        {{"--dt", "1e-300"}, "--dt: expected seconds from 0.0001 to 1"},
        {{"--dt", "0"}, "--dt"},
        {{"--dt", "nan"}, "--dt"},
        {{"--trace-every", "1e300"}, "--trace-every"},
        {{"--screenshot", "1e300:x.png"}, "--screenshot"},
        {{"--seed", "18446744073709551616"}, "--seed"},
        {{"--seed", "-1"}, "--seed"},
        {{"--data-dir", ""}, "--data-dir needs a value, got an empty one"},
        {{"--input", ""}, "--input needs a value"},
        {{"--trace-out", ""}, "--trace-out needs a value"},
        {{"--dt"}, "--dt needs a value"},
    };
    for (const Case& c : cases) {
        std::string error;
        auto options = parse(c.args, error);
        if (std::string(c.error).empty()) {
            EXPECT_TRUE(options.has_value()) << c.args[0] << ": " << error;
        } else {
            EXPECT_FALSE(options.has_value()) << c.args[0];
            EXPECT_NE(error.find(c.error), std::string::npos) << error;
        }
    }
}

TEST(InputScripts, TouchIdsAndPositionsOutsideTheirRangeAreALineError) {
    struct Case {
        const char* line;
        const char* error;  // empty: accepted
    };
    // 2147483647 is the largest 32-bit signed integer and is accepted, while one more is refused.
    // A position may be negative, as -50 shows, but has to fit a float: -1e39 fits a double and is
    // still beyond the float limit of about 3.4e38. 1e400 is too large even for a double.
    const Case cases[] = {
        {"1 touch down 0 200 600", ""},
        {"1 touch move 2147483647 -50 10", ""},
        {"1 touch down 3e9 200 600", "line 1: bad touch id \"3e9\""},
        {"1 touch down 2147483648 200 600", "bad touch id"},
        {"1 touch down -1 200 600", "bad touch id"},
        {"1 touch down 1.5 200 600", "bad touch id"},
        {"1 touch down 0 1e300 600", "bad touch position \"1e300 600\""},
        {"1 tap 5 -1e39", "bad touch position"},
        {"1e400 back", "expected a time in seconds"},
    };
    for (const Case& c : cases) {
        std::string error;
        auto script = eng::InputScript::parse(c.line, error);
        if (std::string(c.error).empty()) {
            EXPECT_TRUE(script.has_value()) << c.line << ": " << error;
        } else {
            EXPECT_FALSE(script.has_value()) << c.line;
            EXPECT_NE(error.find(c.error), std::string::npos) << error;
        }
    }
}

// Runs the whole program inside the test process through eng::runGame, with a scene that holds no
// objects and a data folder under the test's own temporary one.
class GameProgram : public ::testing::Test {
protected:
    void SetUp() override {
        std::random_device rd;
        // The random number keeps test processes that run at the same time out of each other's
        // folders.
        dir_ = fs::temp_directory_path() / ("game-program-test-" + std::to_string(rd()));
        fs::create_directories(dir_);
        assets_.write("scenes/empty", R"({"objects":[]})");
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    // Runs the program headless on the empty scene; returns the exit code, with what it wrote to stderr.
    int run(std::vector<std::string> extra, std::string& stderrText) {
        std::vector<std::string> args{"game", "--headless", "--scene", "empty", "--seconds", "0.1"};
        bool dataDirGiven = false;
        for (const auto& a : extra) dataDirGiven = dataDirGiven || a == "--data-dir";
        // A case that names no data folder gets one below dir_, so its saves stay within what
        // TearDown removes.
        if (!dataDirGiven) extra.insert(extra.end(), {"--data-dir", (dir_ / "data").string()});
        // The extra arguments come after the defaults because a repeated option is meant to
        // override: the pause test passes --seconds 0.5 after the 0.1 given here.
        args.insert(args.end(), extra.begin(), extra.end());
        std::vector<const char*> argv;
        // argv points into the strings of args, so args must not change from here until the run is
        // over.
        for (const auto& a : args) argv.push_back(a.c_str());
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        int code = eng::runGame(static_cast<int>(argv.size()), argv.data(), setup_);
        // Both captures have to be ended before the next call of run(), since gtest allows one
        // capture of each stream at a time. The standard output is fetched only for that reason
        // and dropped.
        stderrText = testing::internal::GetCapturedStderr();
        testing::internal::GetCapturedStdout();
        return code;
    }

    testing_support::TempAssets assets_;
    fs::path dir_;
    eng::GameSetup setup_;
};

TEST_F(GameProgram, BadFilesAndFoldersStopItWithOneLine) {
    std::ofstream(dir_ / "plain") << "x";
    fs::create_directories(dir_ / "folder");
    std::ofstream(dir_ / "script.txt") << "0.5 touch down 3e9 1 1\n";
    struct Case {
        std::vector<std::string> args;
        const char* error;
    };
    // /dev/zero has no end and reports no useful size, so the limit has to be applied while
    // reading. The data folder below "plain" cannot be created because "plain" is a file, whatever
    // rights the test runs with.
    const Case cases[] = {
        {{"--input", (dir_ / "folder").string()}, "is a folder"},
        {{"--input", "/dev/zero"}, "/dev/zero: larger than"},
        {{"--input", (dir_ / "missing.txt").string()}, "missing.txt: cannot be read"},
        {{"--input", (dir_ / "script.txt").string()}, "script.txt: line 1: bad touch id"},
        {{"--data-dir", (dir_ / "plain" / "data").string()}, "cannot be created"},
        {{"--seconds", "1e300"}, "--seconds"},
    };
    for (const Case& c : cases) {
        std::string err;
        EXPECT_EQ(run(c.args, err), 2) << c.args[1];
        EXPECT_NE(err.find(c.error), std::string::npos) << err;
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << "one line: " << err;
    }
    std::string err;
    // The same call without a bad argument succeeds, so the code 2 above comes from the arguments
    // and not from the fixture.
    EXPECT_EQ(run({}, err), 0) << err;
}

TEST_F(GameProgram, ASecondCopyOnTheSameDataFolderStops) {
    const fs::path data = dir_ / "data";
    fs::create_directories(data);
    std::string error;
    {
        // The lock is held by this very process, so it must also keep out a second user within one
        // process. That is why the message is expected to name the test's own process id. The lock
        // is given up when the block ends.
        auto first = eng::FolderLock::acquire(data, error);  // the copy already running
        ASSERT_TRUE(first.has_value()) << error;
        std::string err;
        EXPECT_EQ(run({"--data-dir", data.string()}, err), 2);
        EXPECT_NE(err.find("another copy of the game"), std::string::npos) << err;
        EXPECT_NE(err.find(std::to_string(::getpid())), std::string::npos) << "names the other copy: " << err;
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
        EXPECT_FALSE(fs::exists(data / "prefs.json")) << "the second copy saved nothing";
    }
    // Once the first copy has gone (however it ended), the folder is free again.
    std::string err;
    EXPECT_EQ(run({"--data-dir", data.string()}, err), 0) << err;
    // Taking the lock here works only if the run before let go of it on its way out.
    EXPECT_TRUE(eng::FolderLock::acquire(data, error).has_value()) << "released at the end of the run";
}

// A disk that is full: nothing can be written.
class FullDisk : public eng::FileWrites {
public:
    int open(const char*, int, mode_t) override {
        errno = ENOSPC;
        return -1;
    }
};

TEST_F(GameProgram, AFailedSaveIsLoggedAndShownToThePlayerOnce) {
    std::ofstream(dir_ / "pauses.txt") << "0.1 pause\n0.2 resume\n0.3 pause\n0.4 resume\n";
    int shown = 0;
    // The callback counts into a local variable by reference, so it is valid only for runs within
    // this test.
    setup_.showSaveFailed = [&](eng::World&) { ++shown; };
    FullDisk disk;
    // The store keeps a pointer to this local object for the whole process, so it is taken out
    // again before disk goes out of scope.
    eng::PreferenceStore::setFileWrites(&disk);
    std::string err;
    // Each system pause saves; both fail, and so does the save at the end.
    EXPECT_EQ(run({"--input", (dir_ / "pauses.txt").string(), "--seconds", "0.5"}, err), 0)
        << "the game runs on";
    eng::PreferenceStore::setFileWrites(nullptr);
    EXPECT_EQ(shown, 1);
    size_t first = err.find("progress could not be saved (No space left on device)");
    EXPECT_NE(first, std::string::npos) << err;
    // Three saves fail, at 0.1, at 0.3 and at the end, yet a second search from just behind the
    // first match must find nothing.
    EXPECT_EQ(err.find("progress could not be saved", first + 1), std::string::npos) << "said once: " << err;
}

}  // namespace
