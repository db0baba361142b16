// The command line: the game's own options beside the engine's, screenshots by real time, and exit code 2
// with one line naming the argument for every argument the program refuses.
#include "engine/app/RunOptions.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "support/HeadlessRun.h"
#include "support/TempAssets.h"

namespace {

// Puts a program name in slot 0, as argv has it, so that each test lists just the arguments it is
// about. Of the two options registered for the game, the one with a value name takes the next
// argument, and the one with an empty value name is a plain flag.
std::optional<eng::RunOptions> parse(std::vector<const char*> args, std::string& error) {
    args.insert(args.begin(), "game");
    const std::vector<eng::GameOption> extra = {{"--video-fill", "MODE", "how loads fill"},
                                                {"--services-offline", "", "every sign-in fails"}};
    return eng::parseRunOptions(static_cast<int>(args.size()), args.data(), error, extra);
}

TEST(RunOptions, TheGamesOwnOptionsAreParsedByNameAndTheRestStayErrors) {
    std::string error;
    auto o = parse({"--headless", "--video-fill", "never", "--services-offline"}, error);
    ASSERT_TRUE(o) << error;
    EXPECT_TRUE(o->headless);
    EXPECT_EQ(o->gameOptions.at("--video-fill"), "never");
    // A flag that was given is stored under its name with empty text, so its presence is told by
    // the key and not by the value.
    EXPECT_EQ(o->gameOptions.at("--services-offline"), "");
    EXPECT_EQ(parse({"--headless"}, error)->gameOptions.count("--video-fill"), 0u);

    struct Bad {
        std::vector<const char*> args;
        const char* says;
    };
    // The two screenshot rows have an r with no number between it and the colon, so no real time
    // can be read from them.
    for (const Bad& b : {Bad{{"--video-fill"}, "--video-fill needs a value"},
                         Bad{{"--services-online"}, "unknown argument: --services-online"},
                         Bad{{"--screenshot", "rx:a.png"}, "--screenshot"},
                         Bad{{"--screenshot", "r:a.png"}, "--screenshot"}}) {
        // The string is shared by the rounds. Text left from one round could satisfy the search in
        // the next, as the last two rows look for the same words.
        error.clear();
        EXPECT_FALSE(parse(b.args, error)) << b.says;
        EXPECT_NE(error.find(b.says), std::string::npos) << error;
    }
    const std::string help = eng::runOptionsHelp("game", {{"--video-fill", "MODE", "how loads fill"}});
    EXPECT_NE(help.find("  --video-fill MODE   how loads fill\n"), std::string::npos) << help;
}

TEST(RunOptions, AScreenshotIsTakenByGameTimeOrWithAnRByRealTime) {
    std::string error;
    auto o = parse({"--screenshot", "2.5:a.png", "--screenshot", "r12:b.png"}, error);
    ASSERT_TRUE(o) << error;
    // The option may be repeated, and the entries keep the order of the command line.
    ASSERT_EQ(o->screenshots.size(), 2u);
    EXPECT_EQ(o->screenshots[0].gameSeconds, 2.5);
    EXPECT_FALSE(o->screenshots[0].real);
    // The field gameSeconds holds the number for both clocks, and real tells which one it counts
    // on: r12 is stored as 12 with real set.
    EXPECT_EQ(o->screenshots[1].gameSeconds, 12);
    EXPECT_TRUE(o->screenshots[1].real);
    EXPECT_EQ(o->screenshots[1].file, "b.png");
}

// Each bad argument stops the program before anything runs: exit code 2 (a usage error, apart from a
// failed run's 1) and one line on stderr that names it.
TEST(RunOptions, EveryBadArgumentExitsWithCodeTwoAndOneLineNamingIt) {
    struct Case {
        std::vector<std::string> args;
        const char* names;
    };
    const Case cases[] = {
        {{"--no-such-option"}, "unknown argument: --no-such-option"},
        {{"--scene"}, "--scene needs a value"},
        {{"--scene", "../escape"}, "--scene: not a scene name"},
        {{"--seed", "x"}, "--seed: not a whole number"},
        {{"--seconds", "-1"}, "--seconds"},
        {{"--dt", "2"}, "--dt"},
        {{"--trace", "nodot"}, "--trace: expected Type.field"},
        {{"--trace-every", "soon"}, "--trace-every"},
        {{"--screenshot", "1.0"}, "--screenshot"},
        {{"--screenshot", "1.0:shot.png"}, "--screenshot needs a window"},  // headless
        {{"--window", "10x10"}, "--window"},
        {{"--locale", ""}, "--locale needs a value"},
        {{"--input", ""}, "--input needs a value"},
    };
    testing_support::TempAssets assets;
    assets.write("scenes/empty", R"({"objects": []})");
    // The arguments of a case are added after these. That leaves a lone "--scene" last, with
    // nothing behind it to be taken as its value, and it means a second, bad "--scene" is refused
    // even after a good one.
    const std::vector<std::string> good{"--scene", "empty", "--seconds", "0.05"};
    for (const Case& c : cases) {
        std::vector<std::string> args = good;
        args.insert(args.end(), c.args.begin(), c.args.end());
        testing_support::HeadlessRun run;
        EXPECT_EQ(run.run(args), 2) << c.args[0];
        EXPECT_NE(run.errors.find(c.names), std::string::npos) << run.errors;
        // The count is exact: a message without its line end fails, and so does one followed by a
        // second line.
        EXPECT_EQ(std::count(run.errors.begin(), run.errors.end(), '\n'), 1) << "one line: " << run.errors;
    }
    testing_support::HeadlessRun run;
    // The control: the same base arguments with nothing added end with 0, so each 2 above comes
    // from the argument that was added.
    EXPECT_EQ(run.run(good), 0) << run.errors;
}

}  // namespace
