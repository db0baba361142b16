// Offline by design: with no network and no service at all, a start goes from the logo to the menu
// within the start-up's four seconds, nothing on the way waits on a service, and the menu opens no
// dialog of its own (the terms, agreed to before, stay away; there is no promotion to show).
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>

#include "engine/app/Runner.h"
#include "engine/platform/PreferenceStore.h"
#include "frontend/InitAndGoToMenu.h"
#include "race/RaceScreenWorld.h"
#include "save/SecureSaveGameManager.h"
#include "save/zuStorage.h"

namespace {

TEST(OfflineBoot, TheMenuOpensWithinFourSecondsAndNoDialogWaitsOrNags) {
    race_test::resetClassWideState();
    std::random_device rd;
    const auto dir = std::filesystem::temp_directory_path() / ("offline-boot-" + std::to_string(rd()));
    std::filesystem::create_directories(dir / "data");
    {
        eng::PreferenceStore prefs(dir / "data" / "prefs.json");  // a player who agreed to the terms before
        eng::PreferenceStore::setCurrent(&prefs);
        zuStorage::reset();
        SecureSaveGameManager::saveAgreement(true);
        prefs.flush();
        eng::PreferenceStore::setCurrent(nullptr);
        zuStorage::reset();
    }
    const auto trace = dir / "trace.jsonl";
    const std::string data = (dir / "data").string(), out = trace.string();
    const char* argv[] = {
        "game",        "--headless", "--seconds", "8",
        "--data-dir",  data.c_str(), "--trace",   "InitAndGoToMenu.crossWaitTimer,MManager.currentMenu",
        "--trace-out", out.c_str()};
    const auto started = std::chrono::steady_clock::now();
    ASSERT_EQ(eng::runGame(static_cast<int>(std::size(argv)), argv, eng::GameSetup{.defaultScene = "start"}),
              0);
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    zuStorage::reset();
    EXPECT_LT(wall, 4.0) << "eight seconds of game took no waiting in real time";

    double menuAt = -1, timer = -1;
    std::ifstream in(trace);
    for (std::string line; std::getline(in, line);) {
        const auto l = nlohmann::json::parse(line);
        if (l["MManager.currentMenu"].is_null()) continue;
        if (menuAt < 0) {
            menuAt = l["t"].get<double>();
            timer = l["InitAndGoToMenu.crossWaitTimer"].get<double>();
        }
        if (l["t"].get<double>() > menuAt + 1.5) {
            EXPECT_EQ(l["MManager.currentMenu"].get<int>(), 0)
                << "at " << l["t"] << ": a dialog came up by itself";
        }
    }
    ASSERT_GT(menuAt, 0) << "the menu opened";
    EXPECT_LE(timer, InitAndGoToMenu::MAX_WAIT + 0.07) << "within the start-up's four seconds";
    EXPECT_LE(menuAt, 0.4 + InitAndGoToMenu::MAX_WAIT + 0.1);
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
}

}  // namespace
