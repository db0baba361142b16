// Lane moves, lean and the road edge of the player's car.
#include <gtest/gtest.h>

#include "car/RaceFixture.h"
#include "engine/base/MathUtil.h"

using namespace race_test;

namespace {

constexpr float kLanes[4] = {-30, -10, 10, 30};
// A move ends with its last step, which may fall short or run past the lane's line by a step's length.
constexpr float kLaneSlack = 3;

// A race held at its starting speed (no controller: the game stays STARTING), the car set into a lane.
struct LaneRace {
    RaceWorld race{{.controller = false}};
    LaneRace(int lane, float speed = 50) {
        race.frames(1);
        CarMover& car = race.car();
        car.curentLane = lane;
        car.curSpeed = speed;
        glm::vec3 p = race.body().position();
        p.x = kLanes[lane];
        race.body().setPosition(p);
    }
    CarMover& car() { return race.car(); }
    // Steps until no move is in progress (at most `limit` frames) and returns how many moves ran. A
    // buffered request starts its move in the frame the previous one ends, which clears the buffer.
    int settle(int limit = 600) {
        int moves = car().strafing ? 1 : 0;
        for (int i = 0; i < limit && car().strafing; ++i) {
            const int buffered = car().bufferedDirection;
            race.frames(1);
            if (buffered >= 0 && car().bufferedDirection < 0 && car().strafing) ++moves;
        }
        return moves;
    }
};

}  // namespace

TEST(CarMoverLanes, NoMovePastTheOuterLanes) {
    struct Case {
        int lane;
        eng::Key key;
    } cases[] = {{0, eng::Key::Num1}, {3, eng::Key::Num2}};
    for (const Case& c : cases) {
        LaneRace r(c.lane);
        r.race.tap(c.key);
        EXPECT_FALSE(r.car().strafing);
        EXPECT_EQ(r.car().curentLane, c.lane);
        r.race.frames(30);
        EXPECT_FLOAT_EQ(r.car().getPosX(), kLanes[c.lane]);
    }
}

TEST(CarMoverLanes, AMoveLeansAndTurnsIntoTheLaneAndEndsOnIt) {
    LaneRace r(1);
    r.race.tap(eng::Key::Num2);
    EXPECT_TRUE(r.car().strafing);
    EXPECT_EQ(r.car().curentLane, 2);
    r.race.frames(3);
    // Leaning right: the body rolls with +z and yaws its nose right, and the wheels stay upright.
    const glm::quat q = r.race.body().rotation();
    EXPECT_GT(q.z, 0.01f);
    EXPECT_GT(q.y, 0.01f);
    EXPECT_EQ(r.car().horizontal, 1);
    r.settle();
    EXPECT_FALSE(r.car().strafing);
    EXPECT_EQ(r.car().horizontal, 0);
    EXPECT_NEAR(r.car().getPosX(), kLanes[2], kLaneSlack);
    EXPECT_EQ(r.car().getCurLaneNo(), 2);
}

TEST(CarMoverLanes, ARequestDuringAMoveRunsWhenItEnds) {
    LaneRace r(1);
    r.race.tap(eng::Key::Num2);
    r.race.frames(2);
    ASSERT_TRUE(r.car().strafing);
    r.race.tap(eng::Key::Num1);  // back left while still moving right
    EXPECT_EQ(r.car().curentLane, 1) << "the lane asked for changes at once";
    EXPECT_EQ(r.car().bufferedDirection, 1);
    EXPECT_EQ(r.settle(), 2);
    EXPECT_NEAR(r.car().getPosX(), kLanes[1], kLaneSlack);
}

TEST(CarMoverLanes, ThreeQuickRequestsEndInTheLastLaneAfterTwoMoves) {
    LaneRace r(0);
    for (int i = 0; i < 3; ++i) r.race.tap(eng::Key::Num2);
    EXPECT_EQ(r.car().curentLane, 3);
    EXPECT_EQ(r.car().bufferedDirection, 3) << "the middle request was overwritten by the last";
    EXPECT_EQ(r.settle(), 2);
    EXPECT_NEAR(r.car().getPosX(), kLanes[3], kLaneSlack);
}

TEST(CarMoverLanes, NoMoveForATargetWithinFiveUnits) {
    struct Case {
        float offset;
        bool moves;
    } cases[] = {{-4.9f, false}, {-5.0f, false}, {5.0f, false}, {-5.2f, true}, {6.0f, true}};
    for (const Case& c : cases) {
        LaneRace r(2);
        glm::vec3 p = r.race.body().position();
        p.x = kLanes[2] + c.offset;
        r.race.body().setPosition(p);
        r.car().goToLane(2);
        EXPECT_EQ(r.car().strafing, c.moves) << c.offset;
    }
}

// The slide follows the roll, not the input. With no sideways speed the test moves the car itself,
// 0.1 a frame, and sees where the lean input starts to ease off: curSpeed / 35 + 4.2 before the lane.
TEST(CarMoverLanes, TheEaseOutStartsAtTheSpeedsDistance) {
    struct Case {
        float speed, distance;
    } cases[] = {{50, 5.63f}, {200, 9.91f}};
    for (const Case& c : cases) {
        LaneRace r(1, c.speed);
        r.car().curStrafeSpeed = 0;
        r.car().goToLane(2);
        ASSERT_TRUE(r.car().strafing);
        float easedAt = -1;
        for (int i = 0; i < 400 && easedAt < 0; ++i) {
            glm::vec3 p = r.race.body().position();
            p.x += 0.1f;
            r.race.body().setPosition(p);
            r.race.frames(1);
            if (r.car().horizontal < 1) easedAt = kLanes[2] - r.car().getPosX();
        }
        // The decision reads the distance the previous move step measured, a frame or two back.
        EXPECT_LE(easedAt, c.distance) << c.speed;
        EXPECT_GT(easedAt, c.distance - 0.35f) << c.speed;
    }
}

// A disabled car no longer leans, so the move slides on the roll it had and eases out to its end.
TEST(CarMoverLanes, AMoveRunsOnWhileTheCarIsDisabled) {
    LaneRace r(1);
    r.race.tap(eng::Key::Num2);
    r.race.frames(2);
    r.car().setEnabled(false);
    const float x = r.car().getPosX();
    EXPECT_EQ(r.settle(), 1);
    EXPECT_FALSE(r.car().strafing);
    EXPECT_EQ(r.car().horizontal, 0);
    EXPECT_GT(r.car().getPosX(), x + 2);
}

TEST(CarMoverLanes, KeysThreeAndFourGoToTheRightLanesWithoutChangingTheLaneAskedFor) {
    LaneRace r(0);
    r.race.tap(eng::Key::Num4);
    r.settle();
    EXPECT_EQ(r.car().getCurLaneNo(), 3);
    EXPECT_EQ(r.car().curentLane, 0);
    r.race.tap(eng::Key::Num3);
    r.settle();
    EXPECT_EQ(r.car().getCurLaneNo(), 2);
}

// Road edge --------------------------------------------------------------------------------------------

namespace {
// Counts edge hits (the armed flag dropping) over frames in which the test pushes the car to `x`.
int pushTo(LaneRace& r, float x, int frames) {
    int hits = 0;
    for (int i = 0; i < frames; ++i) {
        glm::vec3 p = r.race.body().position();
        p.x = x;
        r.race.body().setPosition(p);
        const bool armed = r.car().canPlayHit;
        r.race.frames(1);
        if (armed && !r.car().canPlayHit) ++hits;
    }
    return hits;
}
}  // namespace

TEST(CarMoverLanes, TheRoadEdgeHoldsTheCarAndHitsOnce) {
    LaneRace r(3);
    const float edge = 50 - 6.2f;
    ASSERT_FLOAT_EQ(r.car().YOL_KENARINA_MESAFE, edge);
    ASSERT_TRUE(r.car().canPlayHit);
    EXPECT_EQ(pushTo(r, edge + 2, 1), 1);
    EXPECT_FLOAT_EQ(r.car().getPosX(), edge);
    EXPECT_TRUE(eng::approximately(r.race.body().rotation().w, 1)) << "no rotation on the edge";
    EXPECT_FLOAT_EQ(r.race.camera().shakeAmount, 3.5f) << "the hit shakes the camera";
    EXPECT_NEAR(r.race.camera().shakeDuration, 50 / 1000.0f + 0.2f, 1e-5f)
        << "the camera stepped before the car";

    EXPECT_EQ(pushTo(r, edge + 2, 30), 0) << "scraping along the edge is one hit";
    EXPECT_EQ(pushTo(r, edge - 1, 5), 0) << "1 unit inside does not re-arm";
    EXPECT_EQ(pushTo(r, -edge - 3, 1), 0) << "still not armed: no hit on the other edge either";
    EXPECT_EQ(pushTo(r, edge - 2, 1), 0);
    EXPECT_EQ(pushTo(r, edge + 1, 1), 1) << "re-armed 1.5 inside";
}

TEST(CarMoverLanes, ACarMadeOnTheEdgeHitsOnlyOnceItWasInside) {
    RaceWorld race({.controller = false});
    glm::vec3 p = race.body().position();
    p.x = 45;  // before the first frame: the car starts past the edge
    race.body().setPosition(p);
    race.frames(10);
    EXPECT_FALSE(race.car().canPlayHit);
    EXPECT_FLOAT_EQ(race.car().getPosX(), 50 - 6.2f);
    EXPECT_FLOAT_EQ(race.camera().shakeAmount, 10) << "no hit: the camera keeps its first shake";
}

TEST(CarMoverLanes, ASideContactHoldsTheBodyStraight) {
    LaneRace r(1);
    r.race.tap(eng::Key::Num2);
    r.race.frames(3);
    GameStateManager::carHitState = CarHitState::TINY_HIT_SIDE;
    r.car().resetRotation();  // what the contact handling does
    const float x = r.car().getPosX();
    r.race.frames(20);
    EXPECT_EQ(r.car().donmeTilt, 0);
    EXPECT_TRUE(eng::approximately(r.race.body().rotation().w, 1));
    EXPECT_FLOAT_EQ(r.car().getPosX(), x) << "no roll, no sideways progress";
    EXPECT_TRUE(r.car().strafing);
    GameStateManager::carHitState = CarHitState::NONE;
    r.settle();
    EXPECT_NEAR(r.car().getPosX(), kLanes[2], kLaneSlack);
}
