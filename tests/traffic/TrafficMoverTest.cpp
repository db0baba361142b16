// A traffic car on the road: following and braking, the overtake report, recycling, the lane change
// after the player's flash, and the blink-out of a stopped car.
#include "traffic/TrafficMover.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "car/effects/SignalBlinker.h"
#include "engine/graphics/MeshRenderer.h"
#include "traffic/TrafficCrashedMover.h"
#include "traffic/TrafficTestWorld.h"

using traffic_test::Options;
using traffic_test::TrafficWorld;

namespace {

Options twoSaloons() {
    Options o;
    o.templates = {"traffic/saloon_blue", "traffic/saloon_silver"};
    return o;
}

bool active(const eng::Handle<eng::GameObject>& h) {
    return h && h->activeSelf();
}

}  // namespace

// Braking alone never takes a follower below the leader's speed - 3; touching drops it to the leader's
// speed - 6 at once. The stop lights are on while it brakes.
TEST(TrafficMoverFollowing, BrakesToTheLeaderMinus3AndTouchingDropsItToMinus6) {
    TrafficWorld w(twoSaloons());
    w.holdPlayerSpeed(60);
    TrafficMover& leader = w.place(0, 1, 400, 60);
    TrafficMover& follower = w.place(1, 1, 320, 100);
    // The leader is held at 60 (a follower that brakes may speed it up by 5, one time in three).
    float lowest = 1e9f;
    bool stopsSeen = false;
    for (int f = 0; f < 120; ++f) {
        leader.setSpeed(60);
        w.frames(1);
        ASSERT_FALSE(follower.onundekininIcindeMi(leader)) << f;
        lowest = std::min(lowest, follower.getSpeed());
        stopsSeen |= follower.isStopsOn && active(follower.trafficCrashedMover->leftStop);
    }
    EXPECT_FLOAT_EQ(lowest, 57);
    EXPECT_FLOAT_EQ(follower.getSpeed(), 57);
    EXPECT_TRUE(stopsSeen);
    EXPECT_FLOAT_EQ(follower.MAX_FREN_GUCU, 60);  // 0.6 x its speed of 100 at the first step

    // Nose to tail: the next step takes the follower to the leader's speed - 6.
    leader.setSpeed(60);
    follower.setSpeed(100);
    follower.setPosZ(leader.getPosZ() - leader.getBackLength() - follower.getFrontLength() + 0.5f);
    const double stepped = w.until([&] { return follower.getSpeed() != 100; }, 0.1);
    ASSERT_GT(stepped, 0);
    EXPECT_FLOAT_EQ(follower.getSpeed(), 54);
}

// The overtake is reported (race screen, pass sound) once the car is more than 5 units behind the
// player, once per trip, never for a car crashed into, and while the player blinks after a continue
// only once it counts contacts again.
TEST(TrafficMoverOvertake, ReportedOnceATripWhenMoreThan5Behind) {
    struct Case {
        const char* what;
        float behind;  // units the traffic car is behind the player
        bool crashed;
        CarState player;
        bool reported;
    } cases[] = {
        {"4 behind", 4, false, CarState::GOING, false},
        {"5.01 behind", 5.01f, false, CarState::GOING, true},
        {"60 behind", 60, false, CarState::GOING, true},
        {"crashed into", 60, true, CarState::GOING, false},
        {"player blinking", 60, false, CarState::BLINKING, false},
    };
    for (const Case& c : cases) {
        TrafficWorld w(twoSaloons());
        w.holdPlayerSpeed(60);
        w.movePlayerTo(-10, 1000);
        TrafficMover& tm = w.place(0, 0, 1000 - c.behind, 60);  // same speed: the gap stays
        if (c.crashed) tm.trafficCrashedMover->setEnabled(true);
        GameStateManager::carState = c.player;
        w.seconds(0.2);
        EXPECT_EQ(tm.wowScored, c.reported) << c.what;
        EXPECT_EQ(w.passesHeard(), c.reported ? 1u : 0u) << c.what;
        if (c.player == CarState::BLINKING) {  // credited at the first step the player counts contacts again
            GameStateManager::carState = CarState::GOING;
            w.seconds(0.05);
            EXPECT_TRUE(tm.wowScored) << c.what;
            EXPECT_EQ(w.passesHeard(), 1u) << c.what;
        }
    }
}

TEST(TrafficMoverOvertake, OncePerTripEvenWhenThePlayerFallsBehindAgain) {
    TrafficWorld w(twoSaloons());
    w.holdPlayerSpeed(60);
    w.movePlayerTo(-10, 1000);
    TrafficMover& tm = w.place(0, 0, 950, 60);
    w.seconds(0.1);
    EXPECT_EQ(w.passesHeard(), 1u);
    w.movePlayerTo(-10, tm.getPosZ() - 50);  // the car is ahead again...
    w.seconds(0.1);
    w.movePlayerTo(-10, tm.getPosZ() + 50);  // ... and passed again
    w.seconds(0.1);
    EXPECT_EQ(w.passesHeard(), 1u);
    // A new trip is a new report.
    tm.reset();
    w.place(0, 0, w.car().getPosZ() - 50, 60);
    w.seconds(0.1);
    EXPECT_EQ(w.passesHeard(), 2u);
}

// Back to the pool when more than 140 behind the player or more than 1400 ahead; the car ahead is never
// reported.
TEST(TrafficMoverRecycling, BeyondTheRoadOfThePlayerTheCarGoesBackToThePool) {
    struct Case {
        float offset;  // traffic z - player z
        bool recycled;
        bool reported;
    } cases[] = {{-139, false, true}, {-141, true, true}, {1399, false, false}, {1401, true, false}};
    for (const Case& c : cases) {
        TrafficWorld w(twoSaloons());
        w.holdPlayerSpeed(60);
        w.movePlayerTo(-10, 2000);
        TrafficMover& tm = w.place(0, 2, 2000 + c.offset, 60);
        w.seconds(0.1);
        EXPECT_EQ(!tm.isOnRoad(), c.recycled) << c.offset;
        EXPECT_EQ(w.passesHeard(), c.reported ? 1u : 0u) << c.offset;
        if (c.recycled) {
            EXPECT_FLOAT_EQ(tm.getPosZ(), -2000) << c.offset;
            EXPECT_EQ(w.spawner().activeCount(), 0) << c.offset;
            EXPECT_EQ(w.spawner().passiveCount(), 2) << c.offset;
        }
    }
}

// The player's flash allows one lane change: the car slides across with the signal of that side
// blinking, its lane number flips 4.5 past the old lane's centre, and afterwards it may not change again.
TEST(TrafficMoverLaneChange, AFlashedCarGivesWayWithItsSignalBlinking) {
    TrafficWorld w(twoSaloons());
    w.holdPlayerSpeed(60);
    TrafficMover& tm = w.place(0, 0, 300, 60);
    w.seconds(0.5);
    EXPECT_EQ(tm.getLaneNo(), 0);  // placed with lane changes forbidden
    EXPECT_FLOAT_EQ(tm.getCurPosX(), -30);

    tm.increaseSwitchLaneSpeed();
    tm.setCanSwitchLane(0);
    w.frames(2);
    EXPECT_TRUE(tm.getLaneSwitched());
    EXPECT_TRUE(tm.rightSignal->signalOn);
    EXPECT_FALSE(tm.leftSignal->signalOn);
    const double flipAt = w.until([&] { return tm.getLaneNo() == 1; }, 3);
    ASSERT_GT(flipAt, 0);
    EXPECT_GT(tm.getCurPosX(), -30 + 4.5f);
    EXPECT_LT(tm.getCurPosX(), -30 + 4.5f + 1);
    ASSERT_GT(w.until([&] { return !tm.getLaneSwitched(); }, 3), 0);
    EXPECT_GE(tm.getCurPosX(), -10);
    EXPECT_LT(tm.getCurPosX(), -10 + 0.5f);  // at most one frame's move past the centre
    EXPECT_FALSE(tm.rightSignal->signalOn);
    EXPECT_FALSE(tm.canSwitchLane);
    w.seconds(1);
    EXPECT_EQ(tm.getLaneNo(), 1);
}

TEST(TrafficMoverLaneChange, ABlockedTargetLaneIsTriedAgainUntilClear) {
    TrafficWorld w(twoSaloons());
    w.holdPlayerSpeed(60);
    TrafficMover& tm = w.place(0, 3, 300, 60);
    TrafficMover& blocker = w.place(1, 2, 300 - 60, 60);  // inside -55 .. +110 of lane 2
    tm.setCanSwitchLane(0);
    w.seconds(1);
    EXPECT_FALSE(tm.getLaneSwitched());
    EXPECT_EQ(tm.getLaneNo(), 3);
    blocker.reset();
    w.seconds(0.1);
    EXPECT_TRUE(tm.getLaneSwitched());
    EXPECT_TRUE(tm.leftSignal->signalOn);
}

TEST(TrafficMoverLaneChange, OnlyEverOneNeighbourLaneAndNeverWithoutTheFlash) {
    struct Case {
        int lane;
        bool allowed;
        std::vector<int> ends;  // lanes it may end in
    } cases[] = {{0, true, {1}}, {3, true, {2}}, {1, true, {0, 2}}, {2, true, {1, 3}}, {1, false, {1}}};
    for (const Case& c : cases) {
        TrafficWorld w(twoSaloons());
        w.holdPlayerSpeed(60);
        TrafficMover& tm = w.place(0, c.lane, 300, 60);
        tm.setCanSwitchLane(c.allowed ? 0 : 5);
        w.seconds(4);
        EXPECT_NE(std::find(c.ends.begin(), c.ends.end(), tm.getLaneNo()), c.ends.end()) << c.lane;
    }
}

// A car down to speed 5 blinks ten phases of just over 0.1 s, then resets; at 5.01 it drives on.
TEST(TrafficMoverBlinkOut, ACarAtSpeed5BlinksOutAndGoesBack) {
    TrafficWorld w(twoSaloons());
    w.holdPlayerSpeed(5);
    TrafficMover& slow = w.place(0, 0, 300, 5);
    TrafficMover& notQuite = w.place(1, 3, 300, 5.01f);
    auto* body = slow.getComponent<eng::MeshRenderer>();
    w.frames(2);
    EXPECT_TRUE(slow.blinkCarOn);
    EXPECT_FALSE(notQuite.blinkCarOn);
    const double start = w.world.time().time;
    bool hiddenSeen = false;
    const double done = w.until(
        [&] {
            hiddenSeen |= !body->enabled();
            return !slow.isOnRoad();
        },
        2);
    ASSERT_GT(done, 0);
    EXPECT_TRUE(hiddenSeen);
    EXPECT_GT(done - start, 1.0);
    EXPECT_LT(done - start, 1.5);
    EXPECT_TRUE(body->enabled());  // shown again, parked
    EXPECT_FLOAT_EQ(slow.getPosZ(), -2000);
    EXPECT_EQ(slow.curBlinkNo, 0);
    EXPECT_TRUE(notQuite.isOnRoad());
}

// Now and then a car speeds up or slows down by 5, a unit at a time; slowing down shows the stop lights.
TEST(TrafficMoverSpeedChanges, FiveUnitsAStepAtATime) {
    TrafficWorld w(twoSaloons());
    w.holdPlayerSpeed(60);
    TrafficMover& tm = w.place(0, 0, 300, 60);
    tm.startSequence(tm.slowlyDecreaseSpeed());
    EXPECT_FLOAT_EQ(tm.getSpeed(), 59);
    EXPECT_TRUE(tm.slowingDown);
    EXPECT_TRUE(tm.isStopsOn && active(tm.trafficCrashedMover->leftStop));
    w.seconds(1.3);  // five steps of 0.25 s
    EXPECT_FLOAT_EQ(tm.getSpeed(), 55);
    EXPECT_FALSE(tm.slowingDown);
    EXPECT_FALSE(tm.isStopsOn || active(tm.trafficCrashedMover->leftStop));

    tm.startSequence(tm.slowlyIncreaseSpeed());
    w.seconds(0.8);  // 56 at once, 57 and 58 after 0.35 and 0.7 s
    EXPECT_FLOAT_EQ(tm.getSpeed(), 58);
    w.seconds(1.5);
    EXPECT_FLOAT_EQ(tm.getSpeed(), 60);
}
