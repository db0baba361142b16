// The command line: the game's own options beside the engine's, and screenshots by real time.
#include "engine/app/RunOptions.h"

#include <gtest/gtest.h>

namespace {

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
    EXPECT_EQ(o->gameOptions.at("--services-offline"), "");
    EXPECT_EQ(parse({"--headless"}, error)->gameOptions.count("--video-fill"), 0u);

    struct Bad {
        std::vector<const char*> args;
        const char* says;
    };
    for (const Bad& b : {Bad{{"--video-fill"}, "--video-fill needs a value"},
                         Bad{{"--services-online"}, "unknown argument: --services-online"},
                         Bad{{"--screenshot", "rx:a.png"}, "--screenshot"},
                         Bad{{"--screenshot", "r:a.png"}, "--screenshot"}}) {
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
    ASSERT_EQ(o->screenshots.size(), 2u);
    EXPECT_EQ(o->screenshots[0].gameSeconds, 2.5);
    EXPECT_FALSE(o->screenshots[0].real);
    EXPECT_EQ(o->screenshots[1].gameSeconds, 12);
    EXPECT_TRUE(o->screenshots[1].real);
    EXPECT_EQ(o->screenshots[1].file, "b.png");
}

}  // namespace
