// The traffic pool and spawner: lanes, the templates' checks, the pool at start, when and where cars are
// placed, and the two lane queries on hand-made layouts.
#include "traffic/RandomCarSpawner.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "car/CameraShakerMover.h"
#include "engine/graphics/MeshRenderer.h"
#include "engine/scene/LoadContext.h"
#include "engine/scene/World.h"
#include "support/HeadlessRun.h"
#include "support/TempAssets.h"
#include "traffic/TrafficTestWorld.h"

using traffic_test::Options;
using traffic_test::TrafficWorld;

TEST(RandomCarSpawnerLanes, FourLanesFromLeftToRightOrALoadError) {
    struct Case {
        const char* lanes;
        const char* error;  // nullptr: loads
    } cases[] = {{"[-30, -10, 10, 30]", nullptr},
                 {"[-30, -10, 10]", "four lanes"},
                 {"[]", "four lanes"},
                 {"[-30, 10, -10, 30]", "left to right"},
                 {"[-30, -10, -10, 30]", "left to right"}};
    for (const Case& c : cases) {
        testing_support::TempAssets assets;
        assets.write("scenes/lanes", std::string(R"({"objects": [{"name": "RandomCarSpawner", "components": [
            {"type": "RandomCarSpawner", "lanes": )") +
                                         c.lanes + "}]}]}");
        eng::World world;
        if (!c.error) {
            world.loadSceneNow("lanes");
            EXPECT_EQ(world.findComponent<RandomCarSpawner>()->getLanes().size(), 4u);
            continue;
        }
        try {
            world.loadSceneNow("lanes");
            ADD_FAILURE() << c.lanes << ": expected a load error";
        } catch (const eng::LoadError& e) {
            EXPECT_NE(std::string(e.what()).find(c.error), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find("lanes"), std::string::npos) << e.what();
        }
    }
}

// Every shipped template, as the two race scenes use them, passes the spawner's checks.
TEST(RandomCarSpawnerTemplates, TheRaceScenesBuildTheirPools) {
    for (const char* scene : {"lvl_son2", "lvl_son3"}) {
        traffic_test::resetGameState();
        eng::World world;
        world.loadSceneNow(scene);
        for (int i = 0; i < 3; ++i) world.frame(traffic_test::kFrame);
        const RandomCarSpawner* spawner = world.findComponent<RandomCarSpawner>();
        ASSERT_TRUE(spawner->traffics) << scene;
        EXPECT_GE(spawner->traffics->size(), 7u) << scene;
        EXPECT_EQ(spawner->activeCount() + spawner->passiveCount(),
                  static_cast<int>(spawner->traffics->size()))
            << scene;
        bool big = false, speedy = false, ambulance = false;
        world.forEachComponent(eng::TypeRegistry::instance().infoFor<TrafficMover>(), [&](eng::Component& c) {
            auto& tm = static_cast<TrafficMover&>(c);
            big |= tm.isBig;
            speedy |= tm.isSpeedy;
            ambulance |= tm.isAmbulance;
        });
        EXPECT_TRUE(big && speedy && ambulance) << scene;
    }
}

// A template missing what the traffic and the contacts rely on is a load error that names it; so is an
// empty list.
TEST(RandomCarSpawnerTemplates, ABrokenTemplateIsALoadErrorNamingIt) {
    enum class Cut { Component, Child, ControllerField };
    struct Case {
        const char* base;
        Cut cut;
        const char* name;
        const char* error;
    } cases[] = {
        {"traffic/saloon_blue", Cut::Component, "TrafficMover", "no TrafficMover"},
        {"traffic/saloon_blue", Cut::Component, "TrafficCrashedMover", "no TrafficCrashedMover"},
        {"traffic/saloon_blue", Cut::Child, "left_trigger", "\"left_trigger\""},
        {"traffic/saloon_blue", Cut::Child, "right_trigger", "\"right_trigger\""},
        {"traffic/saloon_blue", Cut::Child, "back_trigger", "\"back_trigger\""},
        {"traffic/ambulance", Cut::Component, "AmbulanceController", "without an AmbulanceController"},
        {"traffic/ambulance", Cut::ControllerField, "rightSiren", "warning lights"},
        {"traffic/ambulance", Cut::Child, "siren", "\"siren\""},
    };
    for (const Case& c : cases) {
        nlohmann::json broken = traffic_test::readAsset(c.base);
        nlohmann::json& car = broken["object"];
        auto named = [&](const nlohmann::json& e, const char* key) {
            return e.value(key, std::string()) == c.name;
        };
        if (c.cut == Cut::Component)
            car["components"].erase(std::remove_if(car["components"].begin(), car["components"].end(),
                                                   [&](const auto& e) { return named(e, "type"); }),
                                    car["components"].end());
        if (c.cut == Cut::Child)
            car["children"].erase(std::remove_if(car["children"].begin(), car["children"].end(),
                                                 [&](const auto& e) { return named(e, "name"); }),
                                  car["children"].end());
        if (c.cut == Cut::ControllerField)
            for (auto& e : car["components"])
                if (e["type"] == "AmbulanceController") e.erase(c.name);
        try {
            testing_support::TempAssets assets;
            assets.write("broken/car", broken.dump());
            Options o;
            o.templates = {"traffic/saloon_silver", "broken/car"};
            TrafficWorld w(o);
            ADD_FAILURE() << c.name << ": expected a load error";
        } catch (const eng::LoadError& e) {
            EXPECT_NE(std::string(e.what()).find("\"broken/car\""), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find(c.error), std::string::npos) << e.what();
        }
    }
    Options empty;
    empty.templates = {};
    try {
        TrafficWorld w(empty);
        ADD_FAILURE() << "an empty template list loaded";
    } catch (const eng::LoadError& e) {
        EXPECT_NE(std::string(e.what()).find("no traffic car template"), std::string::npos) << e.what();
    }
}

TEST(RandomCarSpawnerPool, OneParkedIdleCarPerTemplateAndTheWarmUpFlag) {
    Options o;
    o.templates = {"traffic/saloon_blue", "traffic/truck", "traffic/saloon_blue"};
    traffic_test::resetGameState();
    TrafficWorld w(o);
    EXPECT_EQ(w.spawner().passiveCount(), 3);
    EXPECT_EQ(w.spawner().activeCount(), 0);
    for (size_t i = 0; i < 3; ++i) {
        TrafficMover& tm = w.pool(i);
        EXPECT_FLOAT_EQ(tm.getPosZ(), -2000);
        EXPECT_FALSE(tm.enabled());
        auto* ground = tm.trLightGround->getComponent<eng::MeshRenderer>();
        EXPECT_FALSE(ground->enabled());
    }
    EXPECT_TRUE(w.pool(1).isBig);
    EXPECT_FALSE(Globals::trafficWarmedUp);  // 2 frames: not yet 0.1 s
    w.seconds(0.1);
    EXPECT_TRUE(Globals::trafficWarmedUp);
}

namespace {

// Every placing seen frame by frame: which pool car, when (the spawner's clock at the placing step),
// where and how fast.
struct Placing {
    int car;
    double time;
    int lane;
    float initSpeed;
};

std::vector<Placing> watchPlacings(TrafficWorld& w, double seconds, int poolSize,
                                   std::vector<int>* activeOverTime = nullptr) {
    std::vector<Placing> out;
    std::vector<bool> was(static_cast<size_t>(poolSize), false);
    const int frames = static_cast<int>(seconds / traffic_test::kFrame);
    for (int f = 0; f < frames; ++f) {
        w.frames(1);
        for (int i = 0; i < poolSize; ++i) {
            TrafficMover& tm = w.pool(static_cast<size_t>(i));
            if (tm.isOnRoad() && !was[static_cast<size_t>(i)])
                out.push_back(
                    {i, w.spawner().nextSpawnTime - w.spawner().spawnInterval, tm.getLaneNo(), tm.initSpeed});
            was[static_cast<size_t>(i)] = tm.isOnRoad();
        }
        if (activeOverTime) activeOverTime->push_back(w.spawner().activeCount());
    }
    return out;
}

Options fullPool() {
    Options o;
    o.controller = true;
    o.templates = {"traffic/saloon_blue", "traffic/saloon_silver", "traffic/hatchback",
                   "traffic/van",         "traffic/pickup",        "traffic/truck",
                   "traffic/bus",         "traffic/sports",        "traffic/ambulance"};
    return o;
}

}  // namespace

TEST(RandomCarSpawnerPlacing, TheFirstCarComesAt07SecondsAtTheEarliestAndOnlyWhileRunning) {
    {
        TrafficWorld w(fullPool());  // the reduced controller runs the race from the first frame
        const auto placed = watchPlacings(w, 2, 9);
        ASSERT_FALSE(placed.empty());
        EXPECT_GE(placed.front().time, 0.7 - 1e-6);
        EXPECT_LT(placed.front().time, 0.7 + 0.021);
    }
    Options countdown = fullPool();
    countdown.controller = false;  // the game stays STARTING until we say
    TrafficWorld w(countdown);
    EXPECT_TRUE(watchPlacings(w, 3, 9).empty());
    GameStateManager::gameState = GameState::RUNNING;
    const double runningAt = w.world.time().time;
    const auto placed = watchPlacings(w, 1, 9);
    ASSERT_FALSE(placed.empty());
    EXPECT_LT(placed.front().time - runningAt, 0.05);
}

// Below three cars on the road the spawner waits 0.7 s between attempts; once three have been active a
// freed place is filled again within 0.1 s. Three, then four from 40 s, are the most ever on the road.
TEST(RandomCarSpawnerPlacing, IntervalsAndTheLimitOfThreeThenFourCars) {
    TrafficWorld w(fullPool());
    std::vector<int> active;
    const auto first = watchPlacings(w, 5, 9, &active);
    ASSERT_GE(first.size(), 3u);
    for (size_t i = 1; i < 3; ++i) EXPECT_GE(first[i].time - first[i - 1].time, 0.7 - 1e-6) << i;
    EXPECT_FLOAT_EQ(w.spawner().spawnInterval, 0.1f);

    // Free a place: it is filled within 0.1 s (give or take a step).
    TrafficMover* onRoad = nullptr;
    for (size_t i = 0; i < 9 && !onRoad; ++i)
        if (w.pool(i).isOnRoad()) onRoad = &w.pool(i);
    onRoad->reset();
    const double freed = w.world.time().time;
    const auto refill = watchPlacings(w, 0.5, 9);
    ASSERT_FALSE(refill.empty());
    EXPECT_LE(refill.front().time - freed, 0.1 + 0.021);

    active.clear();
    watchPlacings(w, 40 - w.world.time().time - 0.05, 9, &active);
    EXPECT_EQ(*std::max_element(active.begin(), active.end()), 3);
    EXPECT_EQ(w.spawner().maxActiveTrafficNo, 3);
    active.clear();
    watchPlacings(w, 20, 9, &active);
    EXPECT_EQ(w.spawner().maxActiveTrafficNo, 4);
    EXPECT_EQ(*std::max_element(active.begin(), active.end()), 4);
}

// Over a minute and a half of racing (two seeds): big cars only in lanes 2 and 3, speedy cars always at 105,
// the others inside the speed range drawn from the player's top speed.
TEST(RandomCarSpawnerPlacing, BigCarsKeepRightAndSpeedyCarsDriveAt105) {
    for (uint64_t seed : {3u, 11u}) {
        TrafficWorld w(fullPool());
        eng::Random::seedAll(seed);
        const auto placed = watchPlacings(w, 90, 9);
        ASSERT_GT(placed.size(), 20u) << seed;
        int bigSeen = 0, speedySeen = 0;
        for (const Placing& p : placed) {
            const TrafficMover& tm = w.pool(static_cast<size_t>(p.car));
            if (tm.isBig) {
                ++bigSeen;
                EXPECT_GE(p.lane, 2) << seed;
            }
            if (tm.isSpeedy) {
                ++speedySeen;
                EXPECT_FLOAT_EQ(p.initSpeed, 105) << seed;
            } else {
                EXPECT_GE(p.initSpeed, 200 / 5.7f + 18 - 1e-3f) << seed;
                EXPECT_LE(p.initSpeed, 200 / 5.5f + 55.5f + 1e-3f) << seed;
            }
        }
        EXPECT_GT(bigSeen, 0) << seed;
        EXPECT_GT(speedySeen, 0) << seed;
    }
}

TEST(RandomCarSpawnerPlacing, AFullRoadWaitsForACarToGoBack) {
    Options o;
    o.controller = true;
    o.templates = {"traffic/saloon_blue", "traffic/saloon_silver"};
    TrafficWorld w(o);
    w.seconds(3);
    EXPECT_EQ(w.spawner().activeCount(), 2);
    EXPECT_EQ(w.spawner().passiveCount(), 0);
    w.pool(0).reset();
    EXPECT_EQ(w.spawner().passiveCount(), 1);
    EXPECT_GT(w.until([&] { return w.spawner().activeCount() == 2; }, 1.0), 0);
}

// The queries, on layouts placed by hand. Test cars are 10 long either side of their origin.
namespace {

Options layoutPool() {
    Options o;
    o.templates = {"test/box", "test/box", "test/box"};
    return o;
}

void writeBoxTemplate(testing_support::TempAssets& assets) {
    nlohmann::json car = traffic_test::readAsset("traffic/saloon_silver");
    for (auto& c : car["object"]["components"])
        if (c["type"] == "TrafficMover") {
            c["frontLength"] = 10;
            c["backLength"] = 10;
        }
    assets.write("test/box", car.dump());
}

struct Layout {
    std::unique_ptr<testing_support::TempAssets> boxes = std::make_unique<testing_support::TempAssets>();
    std::unique_ptr<TrafficWorld> w;
    Layout() {
        writeBoxTemplate(*boxes);
        w = std::make_unique<TrafficWorld>(layoutPool());
    }
};

}  // namespace

TEST(RandomCarSpawnerQueries, GetTrafficAheadOnHandMadeLayouts) {
    struct Car {
        int lane;
        float z;
    };
    // The querying car (10 either side) stands at ourZ; windows are [front + from, front + to] for a
    // positive `from`, [rear + from, front + to] for a negative one.
    struct Case {
        const char* what;
        std::vector<Car> cars;
        float ourZ;
        int lane;
        float from, to;
        int expected;  // index into cars, -1 for none
    } cases[] = {
        {"another lane only", {{2, 300}}, 200, 1, 1, 140, -1},
        {"one car in the window", {{1, 300}}, 200, 1, 1, 140, 0},
        {"the nearer rear of two", {{1, 340}, {1, 290}}, 200, 1, 1, 140, 1},
        {"every car behind the window start", {{1, 195}, {1, 150}}, 200, 1, 1, 140, -1},
        {"a rear exactly at the window end", {{1, 360}}, 200, 1, 1, 140, 0},
        {"a rear just beyond the window end", {{1, 361}}, 200, 1, 1, 140, -1},
        {"alongside, window from 55 behind", {{2, 200}}, 200, 2, -55, 110, 0},
        {"too far behind, window from 55 behind", {{2, 120}}, 200, 2, -55, 110, -1},
        {"a nearest rear at a negative z reads as none", {{1, 5}}, 0, 1, -55, 110, -1},
    };
    for (const Case& c : cases) {
        Layout l;
        TrafficWorld& w = *l.w;
        std::vector<TrafficMover*> placed;
        for (size_t i = 0; i < c.cars.size(); ++i)
            placed.push_back(&w.place(i, c.cars[i].lane, c.cars[i].z, 60));
        TrafficMover* got = w.spawner().getTrafficAhead(c.lane, c.ourZ, 10, 10, c.from, c.to);
        TrafficMover* want = c.expected < 0 ? nullptr : placed[static_cast<size_t>(c.expected)];
        EXPECT_EQ(got, want) << c.what;
        EXPECT_FLOAT_EQ(w.spawner().getTrafficSpeedAheadV2(c.lane, c.ourZ, 10, 10, c.from, c.to),
                        want ? 60.0f : -1.0f)
            << c.what;
    }
    // A stopped car in the window reads as speed 0, not as none.
    Layout l;
    l.w->place(0, 1, 300, 0);
    EXPECT_FLOAT_EQ(l.w->spawner().getTrafficSpeedAheadV2(1, 200, 10, 10, 1, 140), 0);
}

TEST(RandomCarSpawnerQueries, IsAreaEmptyOnHandMadeLayouts) {
    // One car in lane 1 at z = 500 (body 490 .. 510); the new car is 10 long either side too.
    struct Case {
        int lane;
        float checkZ;
        bool empty;
    } cases[] = {
        {1, 500, false},   {1, 525.5f, true},
        {1, 525, false},                     // ahead: more than 5 to spare between our rear and its front
        {1, 474.5f, true}, {1, 475, false},  // behind: likewise between our front and its rear
        {0, 500, true},    {2, 500, true},
        {3, 495, true},  // another lane never conflicts
    };
    Layout l;
    TrafficWorld& w = *l.w;
    w.place(0, 1, 500, 60);
    const TrafficMover& candidate = w.pool(1);
    for (const Case& c : cases)
        EXPECT_EQ(w.spawner().isAreaEmpty(c.lane, c.checkZ, candidate), c.empty)
            << c.lane << " at " << c.checkZ;
}

// Both race scenes through the headless program and its trace, with seeds: no car before the race runs
// (the race screen counts down first) nor before 0.7 s, three at most on the road, big cars only in
// lanes 2 and 3, speedy cars placed at 105. (A crash freezes the race, so the fourth car from 40 s is
// shown by the in-game runs above.)
TEST(RandomCarSpawnerHeadless, TheRaceScenesAsTheTraceShowsThem) {
    for (const auto& [scene, seed] : {std::pair{"lvl_son2", "3"}, std::pair{"lvl_son3", "7"}}) {
        traffic_test::resetGameState();
        testing_support::HeadlessRun run;
        ASSERT_EQ(
            run.run({"--scene", scene, "--seconds", "15", "--seed", seed, "--trace",
                     "GameStateManager.gameState,RandomCarSpawner.activeCount,TrafficMover.onRoad,"
                     "TrafficMover.laneNo,TrafficMover.isBig,TrafficMover.isSpeedy,TrafficMover.initSpeed"}),
            0)
            << scene << ": " << run.errors;

        double running = -1, firstCar = -1;
        int most = 0, onRoadSeen = 0;
        for (const nlohmann::json& l : run.lines) {
            const double t = l["t"].get<double>();
            if (running < 0 && l["GameStateManager.gameState"] == "RUNNING") running = t;
            if (t < 0.1) continue;  // the pool cars have not started yet
            const int active = l["RandomCarSpawner.activeCount"].get<int>();
            if (active > 0 && firstCar < 0) firstCar = t;
            most = std::max(most, active);
            for (size_t i = 0; i < l["TrafficMover.onRoad"].size(); ++i) {
                if (!l["TrafficMover.onRoad"][i].get<bool>()) continue;
                ++onRoadSeen;
                if (l["TrafficMover.isBig"][i].get<bool>()) {
                    EXPECT_GE(l["TrafficMover.laneNo"][i].get<int>(), 2) << t;
                }
                if (l["TrafficMover.isSpeedy"][i].get<bool>()) {
                    EXPECT_FLOAT_EQ(l["TrafficMover.initSpeed"][i].get<float>(), 105) << t;
                }
            }
        }
        ASSERT_GT(running, 0) << scene;
        EXPECT_GE(firstCar, std::max(0.7, running)) << scene;
        EXPECT_LT(firstCar, std::max(0.7, running) + 0.1) << scene;
        EXPECT_LE(most, 3) << scene;
        EXPECT_GT(onRoadSeen, 0) << scene;
    }
}

// What is only seen or heard draws from its own random source: a race shaken and noisy every frame has
// the same traffic, car for car, as the quiet race of the same seed.
TEST(RandomCarSpawnerPlacing, ShakesAndSoundsLeaveTheTrafficOfASeedAsItWas) {
    auto race = [](bool noisy) {
        TrafficWorld w(fullPool());
        CameraShakerMover& camera = *w.world.findComponent<CameraShakerMover>();
        std::vector<float> traffic;
        int placed = 0;
        for (int f = 0; f < 20 * 60; ++f) {
            if (noisy) {
                camera.shakeWithDuration(1);
                w.sound().playRandomHit();
                w.sound().playTrafficPass();
            }
            w.frames(1);
            for (size_t i = 0; i < 9; ++i) {
                const TrafficMover& tm = w.pool(i);
                traffic.insert(traffic.end(), {tm.getPosZ(), tm.getCurPosX(), tm.getSpeed()});
                placed += tm.isOnRoad() ? 1 : 0;
            }
        }
        EXPECT_GT(placed, 0);
        return traffic;
    };
    EXPECT_EQ(race(false), race(true));
}
