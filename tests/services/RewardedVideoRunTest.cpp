// Rewarded videos end to end in the headless game program with the desktop's services, as a player
// meets them in the suburb race: a crash, the continue watched to the end, the race going on with the
// car blinking, the second crash ending it, and 500 cash by video on the results, read back from the
// saved game's file.
#include <gtest/gtest.h>

#include "engine/platform/PreferenceStore.h"
#include "race/RaceScreenWorld.h"
#include "save/SaveGameManager.h"
#include "save/zuStorage.h"
#include "services/DesktopServices.h"
#include "support/HeadlessRun.h"

namespace {

// One headless run of the suburb race scene with the desktop services; `extra` are further options.
struct ServicesRun : testing_support::HeadlessRun {
    explicit ServicesRun(const std::vector<std::string>& extra, const std::string& script = "") {
        race_test::resetClassWideState();
        eng::GameSetup setup;
        setup.defaultScene = "lvl_son2";
        DesktopServices::addTo(setup);
        std::vector<std::string> args{"--scene", "lvl_son2"};
        args.insert(args.end(), extra.begin(), extra.end());
        run(args, script, setup);
    }
    ~ServicesRun() { race_test::resetClassWideState(); }
    template <class F>
    auto saved(F&& read) const {
        return race_test::readSavedGame(dir / "data" / "prefs.json", std::forward<F>(read));
    }
};

double rt(const nlohmann::json* l) {
    return l ? (*l)["rt"].get<double>() : -1;
}

TEST(RewardedVideoRun, CrashContinueByVideoBlinkCrashResultsAndFiveHundredByVideo) {
    // The first crash comes about 8.5 s in; the offer is frozen on screen by 9.5 s and waits.
    const std::string script =
        "11.0 click Daily_Continue_Button\n"
        "13.0 back                         # the video's, not the offer's\n"
        "17.5 click Button_Video_Close\n"
        "30.0 click 500_Button_AfterGame\n"
        "36.5 click Button_Video_Close\n";
    ServicesRun run({"--seconds", "38", "--trace",
                     "GameStateManager.gameState,GameStateManager.carState,HUDManager.dailyContinuedOnce,"
                     "HUDManager.paused,HUDManager.finalizedScore,DesktopServices.videoShowing"},
                    script);
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    auto is = [](const char* field, auto value) {
        return [field, value](const nlohmann::json& l) { return l[field] == value; };
    };
    const auto* crash = run.first(is("GameStateManager.carState", "CRASHED"));
    ASSERT_NE(crash, nullptr);
    ASSERT_LT(rt(crash), 10.5) << "the offer must be up before the script presses it";
    const auto* offer = run.first(is("HUDManager.dailyContinuedOnce", true));
    ASSERT_NE(offer, nullptr) << "a video had loaded by the crash, so the continue was offered";

    const auto* video = run.first(is("DesktopServices.videoShowing", true));
    ASSERT_NE(video, nullptr);
    EXPECT_NEAR(rt(video), 11.0, 0.05);
    const auto* blinking = run.first(is("GameStateManager.carState", "BLINKING"), rt(video));
    ASSERT_NE(blinking, nullptr) << "the continue put the car back";
    EXPECT_NEAR(rt(blinking), 17.5, 0.05) << "the offer stayed up through the back key at 13 s";
    EXPECT_EQ((*blinking)["GameStateManager.gameState"], "RUNNING");
    const auto* going = run.first(is("GameStateManager.carState", "GOING"), rt(blinking));
    ASSERT_NE(going, nullptr) << "the blinking ends";
    const auto* second = run.first(is("GameStateManager.carState", "CRASHED"), rt(going));
    ASSERT_NE(second, nullptr);
    const auto* results = run.first(is("HUDManager.paused", true), rt(second));
    ASSERT_NE(results, nullptr);
    ASSERT_LT(rt(results), 30.0) << "the results must be up before the script presses for 500";
    EXPECT_EQ(run.first(is("DesktopServices.videoShowing", true), rt(second)),
              run.first(is("DesktopServices.videoShowing", true), 30.0))
        << "no second continue offer, no video until the results' button";
    const auto* cashVideo = run.first(is("DesktopServices.videoShowing", true), rt(second));
    EXPECT_NEAR(rt(cashVideo), 30.0, 0.05);

    const int score = run.lines.back()["HUDManager.finalizedScore"].get<int>();
    EXPECT_GT(score, 0);
    EXPECT_EQ(run.saved([] { return SaveGameManager::getTotalMoney(); }), score + 500);
    EXPECT_EQ(run.saved([] { return SaveGameManager::getTimesPlayed(); }), 1);
}

TEST(RewardedVideoRun, ABadFillOptionStopsTheProgramNamingIt) {
    ServicesRun run({"--seconds", "1", "--video-fill", "sometimes"});
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_NE(run.errors.find("--video-fill"), std::string::npos) << run.errors;
}

TEST(RewardedVideoRun, WithoutFillTheCrashGoesStraightToTheResults) {
    ServicesRun run({"--seconds", "12", "--video-fill", "never", "--trace",
                     "HUDManager.dailyContinuedOnce,HUDManager.paused"});
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_NE(run.first([](const auto& l) { return l["HUDManager.paused"] == true; }), nullptr);
    EXPECT_EQ(run.first([](const auto& l) { return l["HUDManager.dailyContinuedOnce"] == true; }), nullptr);
}

}  // namespace
