// Crashed traffic: braking to a stop, the hazard and stop lights, the blink-out that follows; and the
// traffic hit trigger.
#include "traffic/TrafficCrashedMover.h"

#include <gtest/gtest.h>

#include "car/effects/SignalBlinker.h"
#include "engine/physics/BoxTrigger.h"
#include "traffic/TrafficTestWorld.h"
#include "traffic/TrafficTrigger.h"

using traffic_test::Options;
using traffic_test::TrafficWorld;

// Knocked out at 60 it stops 3 s later (20 speed units a second), blinks out and is back in the pool,
// never reported although the player passes it.
TEST(TrafficCrashedMover, ACrashedCarBrakesToAStopThenBlinksOut) {
    TrafficWorld w;
    w.holdPlayerSpeed(70);  // passes the car, but not by 140 before it has blinked out
    TrafficMover& tm = w.place(0, 0, 600, 60);
    TrafficCrashedMover& crashed = *tm.trafficCrashedMover;
    crashed.setEnabled(true);
    crashed.turnSignalsOn(true);
    crashed.turnStopsOn(true);
    EXPECT_TRUE(tm.leftSignal->signalOn && tm.rightSignal->signalOn);  // hazard lights
    EXPECT_TRUE(crashed.leftStop->activeSelf() && crashed.rightStop->activeSelf());
    EXPECT_FALSE(crashed.leftStopMirror->activeSelf() || crashed.rightStopMirror->activeSelf());
    const double start = w.world.time().time;
    w.seconds(1.5);
    EXPECT_NEAR(tm.getSpeed(), 30, 0.5);
    const double stopped = w.until([&] { return tm.getSpeed() == 0; }, 3);
    EXPECT_NEAR(stopped - start, 3.0, 0.05);
    EXPECT_TRUE(tm.blinkCarOn);
    EXPECT_FALSE(tm.leftSignal->signalOn);  // the blink-out switches the hazard lights off
    const float stoppedAt = tm.getPosZ();
    EXPECT_GT(w.until([&] { return !tm.isOnRoad(); }, 2), 0);
    EXPECT_FALSE(crashed.enabled());
    EXPECT_FALSE(crashed.isStopsOn());
    EXPECT_GT(w.car().getPosZ(), stoppedAt + 5);  // the player went past it
    EXPECT_EQ(w.passesHeard(), 0u);
}

// The hit trigger on a car that hangs under a parent object: the player's body marks the car crashed,
// knocks it a unit back, slows it to the player's speed - 2 and plays a hit; the parent is pushed
// forward by the player's speed x 0.02 every time.
TEST(TrafficTrigger, ThePlayersBodyKnocksTheCarAndPushesItsParent) {
    struct Case {
        const char* what;
        float playerSpeed;
        CarState state;
        bool otherTag;
        bool crashes;
        float trafficSpeed;  // after the contact
    } cases[] = {
        {"player at 100", 100, CarState::GOING, false, true, 98},
        {"player below 2", 1.5f, CarState::GOING, false, true, 0},
        {"player already crashed", 100, CarState::CRASHED, false, false, 60},
        {"another volume", 100, CarState::GOING, true, false, 60},
    };
    for (const Case& c : cases) {
        Options o;
        o.contacts = true;
        o.extraObjects = R"({"name": "holder", "position": [30, 0, 400], "children": [{"name": "car",
            "components": [{"type": "TrafficMover"}, {"type": "TrafficCrashedMover", "enabled": false},
                           {"type": "BoxTrigger", "center": [0, 3, 12], "size": [10, 5, 4], "layer": 4, "mask": 2},
                           {"type": "TrafficTrigger"}]}]},
            {"name": "stranger", "components": [{"type": "BoxTrigger"}]},)";
        TrafficWorld w(o);
        eng::GameObject& holder = *w.world.find("holder");
        eng::GameObject& car = *w.world.find("holder/car");
        auto& tm = *car.getComponent<TrafficMover>();
        tm.setSpeed(60);
        w.holdPlayerSpeed(c.playerSpeed);
        GameStateManager::carState = c.state;
        const uint32_t hitsBefore = w.sound().audioHits->oneShotsPlayed();
        eng::BoxTrigger& other = c.otherTag ? *w.world.find("stranger")->getComponent<eng::BoxTrigger>()
                                            : *w.car().getComponent<eng::BoxTrigger>();
        car.getComponent<TrafficTrigger>()->onTriggerEnter(other);
        EXPECT_EQ(car.getComponent<TrafficCrashedMover>()->enabled(), c.crashes) << c.what;
        EXPECT_FLOAT_EQ(tm.getSpeed(), c.trafficSpeed) << c.what;
        EXPECT_EQ(w.sound().audioHits->oneShotsPlayed() - hitsBefore, c.crashes ? 1u : 0u) << c.what;
        EXPECT_FLOAT_EQ(car.transform().localPosition().z, c.crashes ? -1.0f : 0.0f) << c.what;
        EXPECT_FLOAT_EQ(holder.transform().position().z, c.otherTag ? 400 : 400 + c.playerSpeed * 0.02f)
            << c.what;
    }
}
