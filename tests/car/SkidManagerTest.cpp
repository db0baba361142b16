// Skid marks and smoke of the player's car: only a hard lean above speed 100 lays a mark, the mark
// stays on the road when the skid ends, and the next skid pulls it back under the car.
#include "car/effects/SkidManager.h"

#include <gtest/gtest.h>

#include "car/RaceFixture.h"

using namespace race_test;

namespace {

// A running race held at one speed (the brake, with touch buttons so nothing releases it) and a lean
// input the test sets each frame.
struct SkidRace {
    RaceWorld race;
    SkidManager* skid = nullptr;
    explicit SkidRace(float speed) {
        race.frames(1);
        GameStateManager::controllerMode = ControllerMode::DIGITAL;
        race.car().curSpeed = speed;
        race.car().brakePressed = true;
        skid = race.body().gameObject().getComponent<SkidManager>();
    }
    // The skid requests are made in the car's frame step, so the fixed steps of the next frame see them.
    void lean(float horizontal, int frames) {
        for (int i = 0; i < frames; ++i) {
            race.car().horizontal = horizontal;
            race.frames(1);
        }
    }
    eng::GameObject& left() const { return *skid->skidLeft; }
    eng::GameObject& right() const { return *skid->skidRight; }
};

}  // namespace

TEST(SkidManager, OnlyAHardLeanAbove100LaysAMark) {
    struct Case {
        float speed, lean;
        bool left, right;
    } cases[] = {
        {90, 1, false, false}, {110, 1, true, false}, {110, -1, false, true}, {110, 0.9f, false, false}};
    for (const Case& c : cases) {
        SkidRace r(c.speed);
        r.lean(c.lean, 6);
        EXPECT_EQ(r.left().activeSelf(), c.left) << c.speed << " " << c.lean;
        EXPECT_EQ(r.right().activeSelf(), c.right) << c.speed << " " << c.lean;
        EXPECT_EQ(r.skid->skidding, c.left || c.right);
    }
}

TEST(SkidManager, AMarkGrowsWithTheCarThenStaysOnTheRoad) {
    SkidRace r(110);
    eng::Transform* start = r.left().transform().parent();
    r.lean(1, 1);
    const float scale1 = r.left().transform().localScale().x;
    r.lean(1, 6);  // a tenth of a second: five fixed steps
    EXPECT_NEAR(r.left().transform().localScale().x - scale1, 5 * 110 * 0.02f * 8.1f, 18.0f);
    EXPECT_EQ(r.left().transform().parent(), start) << "rides with the car while it grows";

    r.lean(0, 2);
    EXPECT_FALSE(r.skid->skidding);
    EXPECT_EQ(r.left().transform().parent(), nullptr) << "left on the road";
    const glm::vec3 laid = r.left().transform().position();
    const float length = r.left().transform().localScale().x;
    r.race.frames(30);
    EXPECT_EQ(r.left().transform().position(), laid);
    EXPECT_FLOAT_EQ(r.left().transform().localScale().x, length);

    r.race.seconds(1);  // the smoke and sound pauses are over
    r.lean(1, 2);
    EXPECT_EQ(r.left().transform().parent(), start) << "the next skid pulls it back under the car";
    EXPECT_NEAR(r.left().transform().localScale().x, 1 + 110 * 0.02f * 8.1f, 18.0f);
}

TEST(SkidManager, SmokePausesHalfASecondAfterHalfASecond) {
    SkidRace r(120);
    while (!r.skid->skidding) r.lean(1, 1);
    const double t0 = r.race.world.time().time;
    EXPECT_TRUE(r.skid->canSkidSmoke);
    EXPECT_FALSE(r.skid->canSkidSound) << "the tyre sound waits 0.5 s before it may play again";
    auto leanUntil = [&](double t) {
        while (r.race.world.time().time < t0 + t) r.lean(1, 1);
    };
    leanUntil(0.45);
    EXPECT_TRUE(r.skid->canSkidSmoke);
    EXPECT_TRUE(r.skid->skidding);
    leanUntil(0.55);  // the first wait clears the flag
    EXPECT_FALSE(r.skid->canSkidSmoke);
    EXPECT_TRUE(r.skid->canSkidSound);
    EXPECT_FALSE(r.skid->skidding) << "without the smoke flag the lean lays no mark";
    leanUntil(1.05);  // and its second wait sets it again
    EXPECT_TRUE(r.skid->canSkidSmoke);
    r.lean(1, 2);
    EXPECT_TRUE(r.skid->skidding);
}

TEST(SkidManager, NothingBeforeTheRaceRuns) {
    RaceWorld race({.controller = false});
    race.frames(1);
    race.car().curSpeed = 150;
    for (int i = 0; i < 10; ++i) {
        race.car().horizontal = 1;
        race.frames(1);
    }
    EXPECT_FALSE(race.body().gameObject().getComponent<SkidManager>()->skidding);
}
