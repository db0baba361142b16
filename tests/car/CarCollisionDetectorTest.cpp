// The player's contacts with traffic: light contacts against crashes by the speed difference, the side
// and rear volumes, the wreck, and the continue with its three seconds of blinking.
#include "car/CarCollisionDetector.h"

#include <gtest/gtest.h>

#include "car/CameraShakerMover.h"
#include "car/CarCrashedMover.h"
#include "car/effects/SignalBlinker.h"
#include "engine/graphics/MeshRenderer.h"
#include "engine/physics/BoxTrigger.h"
#include "traffic/TrafficCrashedMover.h"
#include "traffic/TrafficTestWorld.h"

using traffic_test::Options;
using traffic_test::TrafficWorld;

namespace {

struct ContactWorld {
    TrafficWorld w;
    CarCollisionDetector& detector;
    TrafficMover& traffic;

    static Options options() {
        Options o;
        o.contacts = true;
        o.templates = {"traffic/saloon_blue", "traffic/saloon_silver"};
        return o;
    }
    // A traffic car placed far ahead in lane 3, out of reach: contacts are delivered by hand.
    ContactWorld()
        : w(options()),
          detector(*w.car().getComponent<CarCollisionDetector>()),
          traffic(w.place(0, 3, 900, 60)) {}

    eng::BoxTrigger& volume(const char* name) const {
        return *traffic.transform().find(name)->gameObject().getComponent<eng::BoxTrigger>();
    }
    TrafficCrashedMover& crashed() const { return *traffic.trafficCrashedMover; }
    uint32_t hits() const { return w.sound().audioHits->oneShotsPlayed(); }
    CameraShakerMover& camera() const {
        return *w.world.findWithTag("MainCamera")->getComponent<CameraShakerMover>();
    }
};

}  // namespace

// 5 or more faster is a crash, whichever volume; anything less (slower included) a light contact that
// knocks the traffic car out while the player keeps its speed.
TEST(CarCollisionDetector, TheSpeedDifferenceDecidesBetweenALightContactAndACrash) {
    struct Case {
        float player, traffic;
        const char* volume;
        bool crash;
        CarHitState hitState;  // after a light contact
    } cases[] = {
        {104, 100, "back_trigger", false, CarHitState::TINY_HIT},
        {105, 100, "back_trigger", true, CarHitState::NONE},
        {90, 100, "back_trigger", false, CarHitState::TINY_HIT},
        {104, 100, "left_trigger", false, CarHitState::TINY_HIT_SIDE},
        {95, 100, "right_trigger", false, CarHitState::TINY_HIT_SIDE},
        {105, 100, "right_trigger", true, CarHitState::NONE},
    };
    for (const Case& c : cases) {
        ContactWorld cw;
        cw.w.holdPlayerSpeed(c.player);
        cw.traffic.setSpeed(c.traffic);
        const uint32_t hitsBefore = cw.hits();
        cw.detector.onTriggerEnter(cw.volume(c.volume));
        cw.w.world.events().deliver();  // the sounds are heard in the frame's event pass
        const std::string what =
            std::to_string(c.player) + " vs " + std::to_string(c.traffic) + " " + c.volume;
        EXPECT_TRUE(cw.crashed().enabled()) << what;  // knocked out either way
        EXPECT_TRUE(cw.crashed().isStopsOn()) << what;
        EXPECT_TRUE(cw.traffic.leftSignal->signalOn && cw.traffic.rightSignal->signalOn) << what;
        EXPECT_TRUE(cw.camera().isShaking) << what;
        if (c.crash) {
            EXPECT_EQ(GameStateManager::carState, CarState::CRASHED) << what;
            EXPECT_EQ(GameStateManager::timesCrashed, 1) << what;
            EXPECT_TRUE(GameStateManager::crashedOnce) << what;
            EXPECT_FALSE(cw.w.car().enabled()) << what;
            auto* wreck = cw.w.car().getComponent<CarCrashedMover>();
            EXPECT_TRUE(wreck->enabled()) << what;
            EXPECT_FLOAT_EQ(wreck->crashedTrafficSpeed, c.traffic) << what;
            eng::GameObject* boom = cw.w.world.find("crash_explosion");
            ASSERT_NE(boom, nullptr) << what;
            const glm::vec3 at = boom->transform().position();
            EXPECT_FLOAT_EQ(at.x, cw.w.car().getPosX()) << what;
            EXPECT_FLOAT_EQ(at.y, 20) << what;
            EXPECT_FLOAT_EQ(at.z, cw.w.car().getPosZ() + 17.2f - 1.5f) << what;
            EXPECT_EQ(cw.w.sound().audioCrash->oneShotsPlayed(), 1u) << what;
        } else {
            EXPECT_EQ(GameStateManager::carState, CarState::GOING) << what;
            EXPECT_EQ(GameStateManager::carHitState, c.hitState) << what;
            EXPECT_EQ(cw.hits() - hitsBefore, 1u) << what;
            EXPECT_TRUE(cw.w.car().enabled()) << what;
            EXPECT_EQ(cw.w.world.find("crash_explosion"), nullptr) << what;
            cw.w.seconds(0.3);
            EXPECT_FLOAT_EQ(cw.w.car().getSpeed(), c.player) << what;
        }
    }
}

// A second side contact with a car already knocked out: no sound, no shake, but the side hit again.
// A rear contact during TINY_HIT keeps it, and it ends half a second after the first.
TEST(CarCollisionDetector, RepeatedContactsWithAKnockedOutCar) {
    ContactWorld cw;
    cw.w.holdPlayerSpeed(100);
    cw.traffic.setSpeed(98);
    cw.detector.onTriggerEnter(cw.volume("left_trigger"));
    cw.detector.onTriggerExit(cw.volume("left_trigger"));
    EXPECT_EQ(GameStateManager::carHitState, CarHitState::NONE);
    cw.w.seconds(0.5);
    ASSERT_FALSE(cw.camera().isShaking);
    const uint32_t hitsBefore = cw.hits();
    cw.traffic.setSpeed(98);
    cw.detector.onTriggerEnter(cw.volume("right_trigger"));
    cw.w.world.events().deliver();
    EXPECT_EQ(GameStateManager::carHitState, CarHitState::TINY_HIT_SIDE);
    EXPECT_EQ(cw.hits(), hitsBefore);
    EXPECT_FALSE(cw.camera().isShaking);
    cw.detector.onTriggerExit(cw.volume("right_trigger"));

    cw.traffic.setSpeed(98);
    cw.detector.onTriggerEnter(cw.volume("back_trigger"));
    EXPECT_EQ(GameStateManager::carHitState, CarHitState::TINY_HIT);
    cw.w.seconds(0.3);
    cw.detector.onTriggerEnter(cw.volume("back_trigger"));
    EXPECT_EQ(GameStateManager::carHitState, CarHitState::TINY_HIT);
    cw.w.seconds(0.25);
    EXPECT_EQ(GameStateManager::carHitState, CarHitState::NONE);  // 0.5 s after the first
}

TEST(CarCollisionDetector, BlinkingPlayersAndVolumesOfOtherThingsAreIgnored) {
    ContactWorld cw;
    cw.w.holdPlayerSpeed(150);
    GameStateManager::carState = CarState::BLINKING;
    cw.detector.onTriggerEnter(cw.volume("back_trigger"));
    EXPECT_FALSE(cw.crashed().enabled());
    EXPECT_EQ(GameStateManager::carState, CarState::BLINKING);

    GameStateManager::carState = CarState::GOING;
    eng::GameObject& lookalike = cw.w.world.createObject("not traffic");
    eng::GameObject& child = cw.w.world.createObject("back_trigger", &lookalike.transform());
    child.setTag("back_trigger");
    cw.detector.onTriggerEnter(*child.addComponent<eng::BoxTrigger>());
    EXPECT_EQ(GameStateManager::carState, CarState::GOING);
    EXPECT_EQ(GameStateManager::carHitState, CarHitState::NONE);
}

// Through the trigger pass: driving into the back of a slow car is a crash; the wreck drifts on at the
// traffic car's speed / 2.1.
TEST(CarCollisionDetector, DrivingIntoASlowCarCrashesAndTheWreckDrifts) {
    Options o = ContactWorld::options();
    TrafficWorld w(o);
    w.holdPlayerSpeed(150);
    TrafficMover& slow = w.place(0, 1, w.car().getPosZ() + 80, 60);
    ASSERT_GT(w.until([] { return GameStateManager::carState == CarState::CRASHED; }, 2), 0);
    EXPECT_TRUE(slow.trafficCrashedMover->enabled());
    const float z0 = w.car().getPosZ();
    w.seconds(1);
    EXPECT_NEAR(w.car().getPosZ() - z0, 60 / 2.1f * 3.23f, 2.0f);
}

// A light contact from behind: the traffic car is knocked out and the player drives on through it.
TEST(CarCollisionDetector, ALightRearContactKnocksTheCarOutAndThePlayerDrivesOn) {
    TrafficWorld w(ContactWorld::options());
    w.holdPlayerSpeed(62);
    TrafficMover& car = w.place(0, 1, w.car().getPosZ() + 17.4f + 13.25f + 1, 60);
    ASSERT_GT(w.until([&] { return car.trafficCrashedMover->enabled(); }, 1), 0);
    EXPECT_EQ(GameStateManager::carState, CarState::GOING);
    ASSERT_GT(w.until([&] { return !car.isOnRoad(); }, 6), 0);  // braked to a stop, blinked out
    EXPECT_EQ(GameStateManager::carState, CarState::GOING);
    EXPECT_FLOAT_EQ(w.car().getSpeed(), 62);
}

// The continue: the car is back on the road 205 ahead of the camera, and blinks 30 phases (about three
// seconds) during which contacts count for nothing; its lights do not blink and every renderer ends as
// it was.
TEST(CarCollisionDetector, TheContinuePutsTheCarBackAndItBlinksThirtyPhases) {
    ContactWorld cw;
    cw.w.holdPlayerSpeed(150);
    cw.traffic.setSpeed(60);
    cw.detector.onTriggerEnter(cw.volume("back_trigger"));
    ASSERT_EQ(GameStateManager::carState, CarState::CRASHED);
    cw.w.seconds(1);

    std::vector<std::pair<eng::MeshRenderer*, bool>> before;
    for (const auto& h : cw.detector.fullBodyComponents) before.emplace_back(h.get(), h->enabled());
    eng::GameObject* stop = cw.w.world.findWithTag("body")->transform().find("stop_left")
                                ? &cw.w.world.findWithTag("body")->transform().find("stop_left")->gameObject()
                                : nullptr;
    ASSERT_NE(stop, nullptr);
    for (const auto& h : cw.detector.fullBodyComponents) EXPECT_NE(&h->gameObject(), stop);

    cw.detector.resetGame();
    EXPECT_EQ(GameStateManager::gameState, GameState::RUNNING);
    EXPECT_EQ(GameStateManager::carState, CarState::BLINKING);
    EXPECT_TRUE(cw.w.car().enabled());
    EXPECT_FALSE(cw.w.car().getComponent<CarCrashedMover>()->enabled());
    EXPECT_FLOAT_EQ(cw.w.car().getPosX(), -12);
    EXPECT_FLOAT_EQ(cw.w.car().getPosZ(), cw.camera().getPosZ() + 205);

    auto* body = cw.w.car().getComponent<eng::MeshRenderer>();
    int flips = 0;
    bool shown = body->enabled();
    const double start = cw.w.world.time().time;
    const double done = cw.w.until(
        [&] {
            if (body->enabled() != shown) {
                shown = body->enabled();
                ++flips;
            }
            return GameStateManager::carState == CarState::GOING;
        },
        5);
    ASSERT_GT(done, 0);
    EXPECT_EQ(flips, 30);
    EXPECT_GT(done - start, 3.0);
    EXPECT_LT(done - start, 4.5);
    for (const auto& [r, was] : before) EXPECT_EQ(r->enabled(), was) << r->gameObject().name();
}
