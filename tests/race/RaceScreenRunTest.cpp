// The race screen end to end in the headless game program, with input scripts and traces, on the
// suburb race scene with its traffic: the countdown, pausing and resuming, a crash leading to the
// results with the cash saved, and a restart; a seeded race run twice is the same byte for byte, and a
// short golden race keeps its trace.
#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>

#include "engine/platform/PreferenceStore.h"
#include "race/RaceScreenWorld.h"
#include "save/SaveGameManager.h"
#include "save/zuStorage.h"
#include "support/HeadlessRun.h"

namespace {

// One headless race on the suburb race scene for `seconds`, tracing `trace`; `more` are further options.
struct GameRun : testing_support::HeadlessRun {
    nlohmann::json summary;  // the line the program prints when the run ends

    GameRun(double seconds, const std::string& trace, const std::string& script = "",
            const std::vector<std::string>& more = {}) {
        race_test::resetClassWideState();
        std::vector<std::string> args{"--scene", "lvl_son2", "--seconds", std::to_string(seconds),
                                      "--trace", trace};
        args.insert(args.end(), more.begin(), more.end());
        run(args, script);
        std::istringstream printed(out);
        for (std::string line; std::getline(printed, line);)
            if (!line.empty() && line[0] == '{') summary = nlohmann::json::parse(line, nullptr, false);
    }
    ~GameRun() { race_test::resetClassWideState(); }
    // What the saved game holds after the run, read from its preference file.
    template <class F>
    auto saved(F&& read) const {
        return race_test::readSavedGame(dir / "data" / "prefs.json", std::forward<F>(read));
    }
};

bool is(const nlohmann::json& l, const char* field, const char* value) {
    return l[field] == value;
}

TEST(RaceScreenRun, ARaceCountsDownScoresEachPassAndEndsInTheResultsWithTheCashSaved) {
    GameRun run(16,
                "GameStateManager.gameState,GameStateManager.carState,HUDManager.curScore,HUDManager.paused,"
                "HUDManager.finalizedScore");
    ASSERT_EQ(run.exitCode, 0);
    ASSERT_FALSE(run.lines.empty());
    EXPECT_TRUE(is(run.lines.front(), "GameStateManager.gameState", "STARTING"));
    const auto* go = run.first([](const auto& l) { return is(l, "GameStateManager.gameState", "RUNNING"); });
    ASSERT_NE(go, nullptr);
    // The warm-up, 0.2 s of cover, then 3-2-1 at half a second each.
    EXPECT_GT((*go)["t"].get<double>(), 1.7);
    EXPECT_LT((*go)["t"].get<double>(), 2.2);

    float score = 0;
    for (const auto& l : run.lines) {
        const float s = l["HUDManager.curScore"].get<float>();
        EXPECT_TRUE(s == score || s == score + 10 || s == score + 20)
            << "passes score 10 each, at " << l["t"];
        score = s;
    }
    const auto* crash =
        run.first([](const auto& l) { return is(l, "GameStateManager.carState", "CRASHED"); });
    ASSERT_NE(crash, nullptr) << "the car drives into the traffic with nobody steering";
    const auto* over =
        run.first([](const auto& l) { return is(l, "GameStateManager.gameState", "FINISHED"); });
    ASSERT_NE(over, nullptr);
    EXPECT_LE((*over)["t"].get<double>() - (*crash)["t"].get<double>(), 0.04);
    // Frozen behind the results: game time stands while real time runs on.
    const auto* frozen = run.first([](const auto& l) { return l["HUDManager.paused"] == true; });
    ASSERT_NE(frozen, nullptr);
    EXPECT_NEAR((*frozen)["t"].get<double>() - (*over)["t"].get<double>(), 1.25, 0.05);
    EXPECT_LT(run.lines.back()["t"].get<double>() - (*frozen)["t"].get<double>(), 1e-5);

    const int finalScore = run.lines.back()["HUDManager.finalizedScore"].get<int>();
    EXPECT_EQ(finalScore, static_cast<int>(score));
    EXPECT_GT(finalScore, 0);
    EXPECT_EQ(run.saved([] { return SaveGameManager::getTotalMoney(); }), finalScore);
    EXPECT_EQ(run.saved([] { return SaveGameManager::getTimesPlayed(); }), 1);
    EXPECT_FLOAT_EQ(run.saved([] { return SaveGameManager::getBestSprintScoreNormal(); }), finalScore);
}

TEST(RaceScreenRun, PauseByButtonBackKeyAndSystemFreezesTheWorldAndResumesOnRealTime) {
    const std::string script =
        "3.0  click Pause_Button\n"
        "4.0  back\n"   // resumes: 3-2-1 on real time
        "7.0  back\n"   // pauses again
        "7.1  back\n"   // during the slide: nothing
        "8.0  pause\n"  // the system pauses and resumes the game: the menu stays
        "8.5  resume\n"
        "9.5  click Button_Resume\n";
    GameRun run(13, "HUDManager.paused,HUDManager.curMenu,GameStateManager.gameState", script);
    ASSERT_EQ(run.exitCode, 0);
    struct Expect {
        double rt;
        bool paused;
        int menu;
    };
    for (const Expect& e :
         {Expect{3.2, false, 0}, Expect{3.5, true, 0}, Expect{4.2, true, -1}, Expect{5.4, true, -1},
          Expect{5.6, false, -1}, Expect{7.2, false, 0}, Expect{7.5, true, 0}, Expect{9.0, true, 0},
          Expect{9.6, true, -1}, Expect{11.1, false, -1}}) {
        const auto& l = run.atReal(e.rt);
        EXPECT_EQ(l["HUDManager.paused"].get<bool>(), e.paused) << "at " << e.rt;
        EXPECT_EQ(l["HUDManager.curMenu"].get<int>(), e.menu) << "at " << e.rt;
    }
    // While paused the world stands at 1e-8 of real time.
    const double t0 = run.atReal(3.5)["t"].get<double>(), t1 = run.atReal(4.4)["t"].get<double>();
    EXPECT_LT(t1 - t0, 1e-6);
    for (const auto& l : run.lines) {
        if (l["rt"].get<double>() > 2.5) {
            EXPECT_TRUE(is(l, "GameStateManager.gameState", "RUNNING")) << l.dump();
        }
    }
}

TEST(RaceScreenRun, RestartFromTheResultsRacesTheSameLocationAgain) {
    // With this seed the car meets the traffic about ten seconds in and the results are up a second later.
    GameRun run(17, "GameStateManager.gameState,HUDManager.paused", "14.0 click Button_Restart\n");
    ASSERT_EQ(run.exitCode, 0);
    const auto* frozen = run.first([](const auto& l) { return l["HUDManager.paused"] == true; });
    ASSERT_NE(frozen, nullptr) << "no results before the restart";
    ASSERT_LT((*frozen)["rt"].get<double>(), 14);
    EXPECT_EQ(run.summary["scene"], "lvl_son2");
    const auto* restarted =
        run.first([](const auto& l) { return is(l, "GameStateManager.gameState", "RUNNING"); }, 14);
    EXPECT_NE(restarted, nullptr) << "a new countdown ran to go";
    EXPECT_EQ(run.saved([] { return SaveGameManager::getTimesPlayed(); }), 1);
}

// A race of a dozen seconds on the suburb road, driven: lanes changed, the brake held, rockets fired,
// the headlights flashed, a pause; every frame traced, the traffic and the road included.
const char* const kDrivenRace =
    "2.6 key tap 2\n3.3 key tap 2\n4.0 key down Q\n4.9 key up Q\n"
    "5.0 press Button_BrakeForAutoAccDigital\n5.1 release Button_BrakeForAutoAccDigital\n"
    "5.5 press Button_Selektor\n5.9 release Button_Selektor\n6.3 key tap R\n6.8 key tap R\n"
    "7.0 key tap 1\n7.05 key tap 1\n7.5 key tap R\n8.0 key tap 3\n8.4 key tap R\n"
    "9.0 press Button_Selektor\n9.3 release Button_Selektor\n9.8 key tap R\n10.5 key tap 4\n"
    "11.0 click Pause_Button\n11.6 back\n";
const char* const kDrivenTrace =
    "GameStateManager.gameState,GameStateManager.carState,GameStateManager.carHitState,HUDManager.curScore,"
    "HUDManager.paused,CarMover.curSpeed,CarMover.posX,CarMover.posZ,CarMover.curGear,CarMover.curentLane,"
    "CarMover.brakePressed,TrafficMover.posX,TrafficMover.posZ,TrafficMover.curSpeed,TrafficMover.laneNo,"
    "TrafficMover.wowScored,TrafficMover.onRoad,TrafficMover.laneSwitched,RandomCarSpawner.activeCount,"
    "RandomCarSpawner.nextSpawnTime,CameraShakerMover.posZ,RocketMover.rocketSpeed,YolManager2.activeYol";

uint64_t fnv1a(const std::string& text) {
    uint64_t h = 14695981039346656037ull;
    for (unsigned char c : text) h = (h ^ c) * 1099511628211ull;
    return h;
}

TEST(RaceScreenRun, TheSameSeedAndScriptRaceTheSameByteForByte) {
    const std::vector<std::string> seed7{"--seed", "7", "--locale", "en"};
    GameRun first(14, kDrivenTrace, kDrivenRace, seed7);
    GameRun second(14, kDrivenTrace, kDrivenRace, seed7);
    ASSERT_EQ(first.exitCode, 0);
    ASSERT_EQ(second.exitCode, 0);
    ASSERT_GT(first.lines.size(), 800u);
    EXPECT_TRUE(first.text == second.text) << "two runs of seed 7 differ";
    GameRun other(14, kDrivenTrace, kDrivenRace, {"--seed", "8", "--locale", "en"});
    EXPECT_FALSE(other.text == first.text) << "the seed chooses the traffic";
}

// The golden race: if this fails after a change that was meant to change how a race goes, run the test,
// check that the new race is right, and put the hash it prints here.
TEST(RaceScreenRun, AShortGoldenRaceKeepsItsTrace) {
    // The race as the engine runs it for the tests (no game set-up: no video network, no services).
    constexpr uint64_t kGolden = 0x9506ab17e2bf28a2ull;
    GameRun run(12, kDrivenTrace, kDrivenRace, {"--seed", "7", "--locale", "en"});
    ASSERT_EQ(run.exitCode, 0);
    const uint64_t hash = fnv1a(run.text);
    EXPECT_EQ(hash, kGolden) << "the golden race's trace has changed: 0x" << std::hex << hash;
    // What the race must hold whatever the hash: it was raced, scored and paused.
    EXPECT_NE(run.first([](const auto& l) { return l["HUDManager.curScore"].template get<float>() > 0; }),
              nullptr);
    EXPECT_NE(run.first([](const auto& l) { return l["HUDManager.paused"] == true; }), nullptr);
}

}  // namespace
