// Both locations end to end through the headless game program and its trace, as a player would drive
// them: the speed along the gear table, lane changes with the keys, the camera, the endless road. The
// driving runs use each location's road without traffic ("practice", "practice_desert"), so that
// what they check does not hang on where the traffic happens to be; the race scenes themselves are
// run with their traffic as well.
#include <gtest/gtest.h>

#include <set>

#include "core/GameStateManager.h"
#include "core/Globals.h"
#include "support/HeadlessRun.h"

namespace {

// One headless run of `scene` for `seconds`, tracing the fields named in `trace`.
struct GameRun : testing_support::HeadlessRun {
    GameRun(const std::string& scene, double seconds, const std::string& trace,
            const std::string& script = "") {
        Globals::reachedMaxSpeed = false;  // a race screen would clear it; the reduced controller does not
        run({"--scene", scene, "--seconds", std::to_string(seconds), "--trace", trace}, script);
    }
};

}  // namespace

TEST(RaceRun, TheSuburbRoadClimbsTheGearsAndNeverEnds) {
    GameRun run(
        "practice", 20,
        "CarMover.curSpeed,CarMover.curGear,GameStateManager.gameState,CameraShakerMover.carCameraDistance,"
        "YolManager2.activeYolSetNo,YolManager2.curYolRepeat,YolManager2.activefxNo");
    ASSERT_EQ(run.exitCode, 0);
    ASSERT_GT(run.lines.size(), 1000u);
    EXPECT_EQ(run.lines.front()["GameStateManager.gameState"], "RUNNING");
    EXPECT_NEAR(
        run.firstTime([](const auto& l) { return l["CarMover.curSpeed"].template get<float>() >= 82; }), 0.4,
        0.03);
    EXPECT_NEAR(
        run.firstTime([](const auto& l) { return l["CarMover.curSpeed"].template get<float>() >= 200; }),
        12.4, 0.1);
    EXPECT_FLOAT_EQ(run.lines.back()["CarMover.curSpeed"].get<float>(), 200);

    float speed = 0;
    int gear = 1;
    std::set<std::pair<int, int>> roadStates;
    std::set<int> emitters;
    for (const auto& l : run.lines) {
        EXPECT_GE(l["CarMover.curSpeed"].get<float>(), speed) << "the speed never drops while driving";
        EXPECT_LE(l["CarMover.curGear"].get<int>() - gear, 1) << "one gear per frame";
        speed = l["CarMover.curSpeed"].get<float>();
        gear = l["CarMover.curGear"].get<int>();
        if (l["t"].get<double>() > 3) {
            const float d = l["CameraShakerMover.carCameraDistance"].get<float>();
            EXPECT_GT(d, 200);
            EXPECT_LT(d, 225);
        }
        roadStates.insert(
            {l["YolManager2.activeYolSetNo"].get<int>(), l["YolManager2.curYolRepeat"].get<int>()});
        emitters.insert(l["YolManager2.activefxNo"].get<int>());
    }
    EXPECT_EQ(gear, 7);
    EXPECT_EQ(roadStates, (std::set<std::pair<int, int>>{{0, 1}, {0, 2}, {1, 1}}))
        << "both sets, set 0 twice";
    EXPECT_EQ(emitters, (std::set<int>{0, 1})) << "the rain leapfrogs";
    EXPECT_NEAR(run.at(19.9)["CameraShakerMover.carCameraDistance"].get<float>(), 205 + 150 / 18.0f, 0.01f)
        << "at 200 the camera keeps 205 + 150/18 behind";
}

TEST(RaceRun, TheDesertCarChangesLanesWithTheKeys) {
    const std::string script =
        "2.0 key tap 2\n"
        "4.0 key tap 1\n"
        "4.1 key tap 1\n"
        "7.0 key tap 4\n"
        "10.0 key tap 3\n";
    GameRun run(
        "practice_desert", 12,
        "CarMover.curLaneNo,CarMover.curentLane,CarMover.horizontal,CarMover.posX,YolManager2.activeYolSetNo",
        script);
    ASSERT_EQ(run.exitCode, 0);
    struct Expect {
        double t;
        int lane;
    } expect[] = {{1.9, 1}, {3.5, 2}, {6.5, 0}, {9.5, 3}, {11.9, 2}};
    for (const Expect& e : expect) EXPECT_EQ(run.at(e.t)["CarMover.curLaneNo"].get<int>(), e.lane) << e.t;
    EXPECT_EQ(run.at(11.9)["CarMover.curentLane"].get<int>(), 0) << "keys 3 and 4 leave the lane asked for";
    float most = 0;
    for (const auto& l : run.lines) most = std::max(most, std::abs(l["CarMover.horizontal"].get<float>()));
    EXPECT_EQ(most, 1) << "the moves lean fully";
    std::set<int> sets;
    for (const auto& l : run.lines) sets.insert(l["YolManager2.activeYolSetNo"].get<int>());
    EXPECT_EQ(sets.size(), 2u);
}

TEST(RaceRun, BothRaceScenesRunWithTheirTraffic) {
    for (const char* scene : {"lvl_son2", "lvl_son3"}) {
        // The car may meet the traffic, and a race screen counts down first: the checks allow for both.
        GameRun run(scene, 12, "GameStateManager.gameState,CarMover.curSpeed,RandomCarSpawner.activeCount");
        ASSERT_EQ(run.exitCode, 0) << scene;
        const double running =
            run.firstTime([](const auto& l) { return l["GameStateManager.gameState"] == "RUNNING"; });
        EXPECT_GE(running, 0) << scene;
        EXPECT_LT(running, 5) << scene;
        float fastest = 0;
        int traffic = 0;
        for (const auto& l : run.lines) {
            fastest = std::max(fastest, l["CarMover.curSpeed"].get<float>());
            traffic = std::max(traffic, l["RandomCarSpawner.activeCount"].get<int>());
        }
        EXPECT_GT(fastest, 100) << scene;
        EXPECT_GT(traffic, 0) << scene;
    }
}
