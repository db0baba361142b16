// A crash in the middle of a race leaves its bug report behind: the race so far as a replay, and a line
// naming it on standard error and in crash.log.
#include "engine/app/CrashLog.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "engine/app/ReplaySession.h"
#include "engine/platform/Device.h"
#include "engine/scene/World.h"
#include "support/TempAssets.h"

namespace eng {
namespace {

class CrashLogTest : public ::testing::Test {
protected:
    CrashLogTest() {
        assets.write("scenes/crash_race", R"({"objects": [{"name": "Road"}]})");
        data = assets.root() / "data";
        Device::setDataFolder(data);
        config.version = "Game test (build crash)";
        config.isRace = [](const std::string& scene) { return scene == "crash_race"; };
    }
    ~CrashLogTest() override { Device::setDataFolder({}); }

    // A race with a few frames of input behind it, then a fatal signal.
    [[noreturn]] void crashMidRace() {
        World world;
        ReplaySession session(world, config, 7);
        world.loadSceneNow("crash_race");
        InputEvent down{InputEvent::Type::KeyDown};
        down.key = Key::Num2;
        for (int i = 0; i < 30; ++i) {
            if (i == 10) world.input().push(down);
            session.recordFrame(1.0 / 60);
            world.frame(1.0 / 60);
        }
        CrashLog::install(data, &session, "game");
        std::abort();
    }

    testing_support::TempAssets assets;
    std::filesystem::path data;
    ReplayConfig config;
};

TEST_F(CrashLogTest, ACrashWritesTheRaceSoFarAndNamesItsReplay) {
    EXPECT_DEATH(
        crashMidRace(),
        "crash: signal 6 \\(SIGABRT\\); the race up to the crash is the replay .*replays/race-.*\\.replay "
        "\\(play it with: game --replay <that file>\\)");

    std::vector<std::filesystem::path> files;
    for (const auto& e : std::filesystem::directory_iterator(data / "replays")) files.push_back(e.path());
    ASSERT_EQ(files.size(), 1u);
    std::string error;
    auto replay = readReplay(files[0], config.version, error);
    ASSERT_TRUE(replay) << error;
    EXPECT_TRUE(replay->cutShort());
    EXPECT_EQ(replay->trailer.frames, 30u) << "every frame up to the crash";
    EXPECT_EQ(replay->header["scene"], "crash_race");

    std::ifstream log(data / "crash.log");
    std::string line;
    ASSERT_TRUE(std::getline(log, line));
    EXPECT_NE(line.find(files[0].string()), std::string::npos) << line;
}

}  // namespace
}  // namespace eng
