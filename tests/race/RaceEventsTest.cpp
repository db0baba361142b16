// What the car and the traffic tell (a car passed, a contact, a crash, the road edge, a speed-up, a
// rocket hit) is acted on in the frame where the race acts on it: the score, the sounds and the race
// flow never trail the step that raised the event.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "audio/SoundManager.h"
#include "car/CarMover.h"
#include "core/GameStateManager.h"
#include "core/Globals.h"
#include "engine/scene/World.h"
#include "engine/sound/AudioSource.h"
#include "race/HUDManager.h"
#include "race/RaceScreenWorld.h"
#include "traffic/RandomCarSpawner.h"
#include "traffic/TrafficMover.h"

namespace {

using race_test::kDt;

class RaceEventsTest : public race_test::RaceScreenTest {
protected:
    // The race screen's scene with the chase camera and a pool of one traffic car that only the tests
    // place, racing from "go".
    void SetUp() override {
        writeScene("race_events", R"(,
  {"name": "Main Camera", "tag": "MainCamera", "position": [0, 42, -205],
   "components": [{"type": "Camera"}, {"type": "CameraShakerMover"}]},
  {"name": "RandomCarSpawner", "components": [{"type": "RandomCarSpawner", "lanes": [-30, -10, 10, 30],
   "traffics": ["traffic/saloon_blue"]}]})");
        load("race_events");
        startRace();
        spawner().nextSpawnTime = 1e9f;  // nothing placed but what a test places
    }

    RandomCarSpawner& spawner() {
        return *world().find("RandomCarSpawner")->getComponent<RandomCarSpawner>();
    }
    SoundManager& sound() { return *world().find("SoundManager")->getComponent<SoundManager>(); }
    TrafficMover& traffic() {
        TrafficMover* tm = nullptr;
        world().forEachComponent(eng::TypeRegistry::instance().infoFor<TrafficMover>(),
                                 [&](eng::Component& c) { tm = static_cast<TrafficMover*>(&c); });
        return *tm;
    }
    // The pool car on the road: `ahead` units in front of the player's car, in a lane, at a speed.
    TrafficMover& place(int lane, float ahead, float speed) {
        TrafficMover& tm = traffic();
        spawner().SpawnCar(tm, lane, speed, 500);
        tm.setPosZ(car().getPosZ() + ahead);
        return tm;
    }
    uint32_t played(const eng::Handle<eng::AudioSource>& source) { return source->oneShotsPlayed(); }

    // Frames, one at a time, until `happened` holds at the end of one; that frame's number, or -1.
    long frameWhen(const std::function<bool()>& happened, double maxSeconds = 5) {
        for (long i = 0, n = std::lround(maxSeconds / kDt); i < n; ++i) {
            frame();
            if (happened()) return static_cast<long>(world().time().frameCount);
        }
        return -1;
    }
    // Frames until one runs a fixed step.
    void untilAFixedStep() {
        for (;;) {
            const double stepsBefore = world().time().fixedTime;
            frame();
            if (world().time().fixedTime > stepsBefore) return;
        }
    }
};

// The traffic car finds itself passed at a fixed step: the score and the pass sound come in that frame,
// once.
TEST_F(RaceEventsTest, APassScoresOnceInTheFrameTheTrafficCarIsPassed) {
    TrafficMover& tm = place(3, 40, 10);
    const uint32_t passSounds = played(sound().audioTrafficPass);
    const long passed = frameWhen([&] { return tm.wowScored; });
    ASSERT_GT(passed, 0);
    EXPECT_FLOAT_EQ(HUDManager::curScore, 10) << "scored in the frame the car was passed";
    EXPECT_EQ(played(sound().audioTrafficPass), passSounds + 1);
    run(1);
    EXPECT_FLOAT_EQ(HUDManager::curScore, 10) << "and only once";
    EXPECT_EQ(played(sound().audioTrafficPass), passSounds + 1);
}

// Light contact and crash come from the trigger pass: the hit or crash sound in that frame; the race
// flow ends the run at the next fixed step, as the running race tests for a crash at every step.
TEST_F(RaceEventsTest, ContactsAreHeardInTheirFrameAndTheCrashEndsTheRunAtTheNextStep) {
    struct Case {
        const char* what;
        float trafficSpeed;  // against the player's 60
        bool crash;
    } cases[] = {{"light contact", 58, false}, {"crash", 10, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        const uint32_t hits = played(sound().audioHits), crashes = played(sound().audioCrash);
        Globals::reachedMaxSpeed = true;  // the player's speed held
        car().curSpeed = 60;
        car().transform().setPosition({-10, car().transform().position().y, car().getPosZ()});
        place(1, car().getFrontLength() + 14, c.trafficSpeed);  // in the player's lane, just ahead
        const long contact = frameWhen(
            [&] { return played(sound().audioHits) > hits || played(sound().audioCrash) > crashes; });
        ASSERT_GT(contact, 0);
        EXPECT_EQ(GameStateManager::carState, c.crash ? CarState::CRASHED : CarState::GOING);
        EXPECT_EQ(played(sound().audioCrash), crashes + (c.crash ? 1u : 0u));
        EXPECT_EQ(played(sound().audioHits), hits + (c.crash ? 0u : 1u));
        if (!c.crash) continue;
        EXPECT_EQ(GameStateManager::gameState, GameState::RUNNING) << "the flow tests at the next step";
        untilAFixedStep();
        EXPECT_EQ(GameStateManager::gameState, GameState::FINISHED);
        race_test::resetClassWideState();
    }
}

// The road edge is met in the car's frame step; the hit sound is heard in that frame.
TEST_F(RaceEventsTest, TheRoadEdgeIsHeardInTheFrameItIsHit) {
    run(0.2);  // inside the road: the edge's hit is armed
    const uint32_t hits = played(sound().audioHits);
    glm::vec3 p = car().transform().position();
    car().transform().setPosition({car().YOL_KENARINA_MESAFE + 2, p.y, p.z});
    frame();
    EXPECT_EQ(played(sound().audioHits), hits + 1);
    EXPECT_FLOAT_EQ(car().getPosX(), car().YOL_KENARINA_MESAFE);
}

// The speed-up schedule fires in the timed sequences; the engine's pitch rises in that frame.
TEST_F(RaceEventsTest, ASpeedUpRaisesTheEnginePitchInItsFrame) {
    const float pitch = sound().audioCarEngine->getPitch();
    float speed = car().getSpeed();
    const long up = frameWhen(
        [&] {
            const bool jumped = car().getSpeed() > speed + 10;
            speed = car().getSpeed();
            return jumped;
        },
        25);
    ASSERT_GT(up, 0);
    EXPECT_GT(sound().audioCarEngine->getPitch(), pitch);
}

// A rocket switches the car it hits off in the trigger pass; the pool takes it back at its next step.
TEST_F(RaceEventsTest, ARocketHitCarGoesBackToThePoolAtTheSpawnersNextStep) {
    TrafficMover& tm = place(1, 120, 10);
    car().transform().setPosition({-10, car().transform().position().y, car().getPosZ()});
    car().fire();
    const long hit = frameWhen([&] { return !tm.gameObject().activeSelf(); });
    ASSERT_GT(hit, 0);
    EXPECT_EQ(spawner().activeCount(), 1) << "still on the road until the spawner's step";
    untilAFixedStep();
    EXPECT_EQ(spawner().activeCount(), 0);
    EXPECT_TRUE(tm.gameObject().activeSelf());
    EXPECT_FLOAT_EQ(tm.getPosZ(), TrafficMover::kParkedZ);
}

}  // namespace
