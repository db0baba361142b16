// The --window option: the sizes it takes and the one line it gives for those it does not.
#include <gtest/gtest.h>

#include "engine/app/RunOptions.h"

namespace {

// Registers no game options, so just the engine's own are known here.
std::optional<eng::RunOptions> parse(std::vector<const char*> args, std::string& error) {
    args.insert(args.begin(), "game");
    return eng::parseRunOptions(static_cast<int>(args.size()), args.data(), error);
}

TEST(WindowOption, TakesPhoneShapesAndRefusesSizesNoWindowCanHave) {
    // Both limits are themselves allowed, 120 and 16384, and a capital X separates the sides as
    // well as a small one.
    struct Good {
        const char* text;
        int width, height;
    } good[] = {{"1280x720", 1280, 720},      {"1280x576", 1280, 576}, {"960X720", 960, 720},
                {"2400x1080", 2400, 1080},    {"720x1280", 720, 1280}, {"120x120", 120, 120},
                {"16384x16384", 16384, 16384}};
    for (const Good& g : good) {
        std::string error;
        auto o = parse({"--window", g.text}, error);
        ASSERT_TRUE(o) << g.text << ": " << error;
        EXPECT_EQ(o->windowWidth, g.width) << g.text;
        EXPECT_EQ(o->windowHeight, g.height) << g.text;
    }
    // 119 and 16385 lie one step outside the limits. 99999999999 does not fit in 32 bits and must
    // be refused, not wrapped into some smaller width.
    for (const char* bad :
         {"0x720", "1280x0", "-1280x720", "1280x-720", "119x720", "16385x720", "99999999999x720", "1280",
          "1280x", "x720", "1280x720x2", "1280 x 720", "+1280x720", "1e3x720", "axb", ""}) {
        std::string error;
        EXPECT_FALSE(parse({"--window", bad}, error)) << bad;
        // The whole message is compared, and it ends with the refused text exactly as it was
        // given.
        EXPECT_EQ(error, std::string(
                             "--window: expected WIDTHxHEIGHT in pixels, each side from 120 to 16384, got ") +
                             bad);
    }
    std::string error;
    EXPECT_FALSE(parse({"--window"}, error));
    EXPECT_EQ(error, "--window needs a value");
    auto plain = parse({}, error);
    ASSERT_TRUE(plain);
    // Zero can stand for "not given" because it lies below the smallest size accepted, so no real
    // request can produce it.
    EXPECT_EQ(plain->windowWidth, 0) << "not given: the default window";
}

}  // namespace
