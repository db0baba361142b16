// The driving model: speed along the gear table, the brake, the top-speed latch, forward motion.
#include <gtest/gtest.h>

#include "car/RaceFixture.h"
#include "tools/SpriteManager.h"

using namespace race_test;

namespace {

// Seconds of running until the speed first exceeds `speed`, or -1.
double timeToReach(RaceWorld& race, float speed, double limit) {
    // The limit counts from this call, but the result is the world's own clock. A second call
    // therefore includes the time spent before it. Reaching the speed exactly counts, which
    // matters at 200: the car is capped there, so a strict comparison would run out and give -1.
    for (double t = 0; t < limit; t += kFrame) {
        race.frames(1);
        if (race.car().curSpeed >= speed) return race.world.time().time;
    }
    return -1;
}

}  // namespace

TEST(CarMoverDriving, SpeedClimbsTheGearTableFrom50To200) {
    RaceWorld race;  // the reduced controller runs the race from the first frame
    race.frames(1);
    EXPECT_EQ(GameStateManager::gameState, GameState::RUNNING);
    EXPECT_EQ(race.car().curGear, 2) << "52.5 after the first frame is past gear 1's 50";

    const double at82 = timeToReach(race, 82, 2);
    EXPECT_NEAR(at82, 0.4, 0.03);
    // Measured from the start of the world, so the 12.4 s include the 0.4 s taken to reach 82.
    const double at200 = timeToReach(race, 200, 20);
    EXPECT_NEAR(at200, 12.4, 0.1);
    EXPECT_FLOAT_EQ(race.car().curSpeed, 200);
    EXPECT_EQ(race.car().curGear, 7);
    EXPECT_TRUE(Globals::reachedMaxSpeed);
    EXPECT_EQ(race.car().vertical, 1) << "the frame that reaches the top still accelerates";

    // The frames after the one that reached 200 show the coasting state: speed stays, while pitch
    // and gas time drop to 0.
    race.frames(60);
    EXPECT_FLOAT_EQ(race.car().curSpeed, 200);
    EXPECT_EQ(race.car().vertical, 0) << "at top speed the car coasts: no pitch";
    EXPECT_EQ(race.car().timeGasPressed, 0);
}

TEST(CarMoverDriving, OneGearPerFrame) {
    RaceWorld race({.controller = false});  // stays STARTING: no acceleration, gears still shift
    race.frames(1);
    CarMover& car = race.car();
    ASSERT_EQ(GameStateManager::gameState, GameState::STARTING);
    car.curSpeed = 120;  // past gears 1, 2 and 3 at once
    car.curGear = 1;
    std::vector<int> gears;
    // Three shifts lead from gear 1 to 4, one in each frame; the two extra frames show that 120
    // does not push the car past gear 4.
    for (int i = 0; i < 5; ++i) {
        race.frames(1);
        gears.push_back(car.curGear);
    }
    EXPECT_EQ(gears, (std::vector<int>{2, 3, 4, 4, 4}));
    EXPECT_FLOAT_EQ(car.curSpeed, 120) << "no acceleration before RUNNING";
}

TEST(CarMoverDriving, HoldingTheBrakeHoldsSpeedAndPitch) {
    RaceWorld race;
    race.seconds(1);
    CarMover& car = race.car();
    const float before = car.curSpeed;
    race.key(eng::Key::Q, true);
    race.frames(1);
    const float held = car.curSpeed;
    const float pitch = car.vertical;
    const float gasTime = car.timeGasPressed;
    // The frame that takes the key press may still change the speed a little, so the exact
    // comparison below starts from the value after it.
    EXPECT_NEAR(held, before, 2.0f);
    race.frames(90);
    EXPECT_FLOAT_EQ(car.curSpeed, held);
    // Braking freezes the values instead of clearing them: pitch stays at 1 and the gas time stops
    // counting, unlike coasting at top speed, where both go to 0.
    EXPECT_EQ(car.vertical, pitch);
    EXPECT_EQ(pitch, 1);
    EXPECT_FLOAT_EQ(car.timeGasPressed, gasTime);

    // Letting go of Q lets go of the brake.
    race.key(eng::Key::Q, false);
    // Gives the release time to clear the brake flag and the speed time to climb again.
    race.frames(2);
    EXPECT_FALSE(car.brakePressed);
    EXPECT_GT(car.curSpeed, held);
}

// With the touch buttons nothing clears the brake each fixed step: letting go of the key must.
TEST(CarMoverDriving, ReleasingTheBrakeKeyReleasesTheBrakeWithTouchButtons) {
    RaceWorld race;
    race.frames(1);
    // Switched after the first frame, because the reduced controller is what gets the race
    // running.
    GameStateManager::controllerMode = ControllerMode::DIGITAL;
    race.tap(eng::Key::Q);
    EXPECT_TRUE(race.car().brakePressed) << "held for its frame";
    const float held = race.car().curSpeed;
    race.frames(30);
    EXPECT_FALSE(race.car().brakePressed);
    EXPECT_GT(race.car().curSpeed, held);
}

TEST(CarMoverDriving, TheLatchIsSetByReachingTheTopSpeedExactly) {
    // 199.99 stays below the latch and is left alone, while 230 sets it and is cut back to 200 in
    // the same frame.
    struct Case {
        float speed;
        bool latched;
    } cases[] = {{200.0f, true}, {199.99f, false}, {230.0f, true}};
    for (const Case& c : cases) {
        // A fresh world per case also has to start with the latch clear: the 199.99 case follows
        // one that set it.
        RaceWorld race;
        race.frames(1);
        CarMover& car = race.car();
        car.curGear = 8;  // a gear outside the table adds nothing, so the speed stays as set
        car.curSpeed = c.speed;
        race.frames(1);
        EXPECT_EQ(Globals::reachedMaxSpeed, c.latched) << c.speed;
        EXPECT_FLOAT_EQ(car.curSpeed, c.latched ? 200.0f : c.speed) << c.speed;
    }
}

TEST(CarMoverDriving, IncreaseSpeedAfterTheLatchIsKept) {
    RaceWorld race;
    // Past the 12.4 s the car needs to reach 200, so the latch is already set.
    race.seconds(13);
    CarMover& car = race.car();
    ASSERT_TRUE(Globals::reachedMaxSpeed);
    for (int i = 0; i < 3; ++i) car.increaseSpeed(17);
    race.seconds(2);
    // 200 + 3 * 17 = 251, still there two seconds later: once the latch is set, the speed is no
    // longer cut back to 200.
    EXPECT_FLOAT_EQ(car.curSpeed, 251);
}

TEST(CarMoverDriving, IncreaseSpeedBeforeTheLatchIsCappedByTheNextStep) {
    RaceWorld race;
    // Short of the 12.4 s, so the latch is still open.
    race.seconds(10);
    CarMover& car = race.car();
    ASSERT_FALSE(Globals::reachedMaxSpeed);
    // Above 185, the extra 17 is sure to carry the speed past 200, so the next step has something
    // to cap.
    ASSERT_GT(car.curSpeed, 185);
    car.increaseSpeed(17);
    race.frames(1);
    EXPECT_TRUE(Globals::reachedMaxSpeed);
    EXPECT_FLOAT_EQ(car.curSpeed, 200);
}

TEST(CarMoverDriving, RollsForwardEvenBeforeTheRace) {
    RaceWorld race({.controller = false});
    race.frames(1);
    const float z0 = race.car().getPosZ();
    race.seconds(2);
    // Speed 50 covers 50 * 3.23 = 161.5 a second, so 323 in two seconds.
    EXPECT_NEAR(race.car().getPosZ() - z0, 50 * 3.23f * 2, 0.05f);
    EXPECT_FLOAT_EQ(race.car().curSpeed, 50);
}

// A model with only what the car needs (its keys come with DesktopControls): no exhaust markers and no
// "stop_middle"; the scene has no "HUDManager" and no "SoundManager" either.
TEST(CarMoverDriving, AModelWithoutOptionalPartsStillRaces) {
    RaceWorld race(raceScene());
    // Written before the scene is loaded again below, so that this load finds the bare model under
    // number 5.
    race.assets.write("cars/car5", R"({"object": {"name": "bare", "children": [
        {"name": "body", "tag": "body", "components": [{"type": "DesktopControls"}, {"type": "CarMover"}], "children": [
            {"name": "stop_left"}, {"name": "stop_right"},
            {"name": "front_left_dummy"}, {"name": "front_right_dummy"}, {"name": "rear_left_dummy"},
            {"name": "rear_right_dummy"}, {"name": "shadow_dummy"}]},
        {"name": "front_left", "children": [{"name": "wheel_FL"}]},
        {"name": "front_right", "children": [{"name": "wheel_FR"}]},
        {"name": "rear_left", "children": [{"name": "wheel_RL"}]},
        {"name": "rear_right", "children": [{"name": "wheel_RR"}]},
        {"name": "shadow_car"}]}})");
    resetGameState();
    GameStateManager::selectedCarNo = 5;
    race.world.loadSceneNow("race_test");
    // The selection is static, so it goes back to 0 once the load has used it; otherwise later
    // tests would ask for car 5.
    GameStateManager::selectedCarNo = 0;
    race.seconds(1);
    CarMover& car = race.car();
    // Proves that the bare model was loaded; the null checks below would mean little on another
    // car.
    EXPECT_EQ(car.gameObject().transform().root()->gameObject().name(), "bare");
    EXPECT_FALSE(car.muzzle_manager);
    EXPECT_FALSE(car.middleStop);
    EXPECT_GE(car.curGear, 3) << "the flame gears shift with no flame to play";
    // The lane change goes through the DesktopControls on the body, with a second allowed for the
    // move to lane 2.
    race.tap(eng::Key::Num2);
    race.seconds(1);
    EXPECT_EQ(car.getCurLaneNo(), 2);
}

TEST(CarMoverDriving, AModelWithoutItsBrakeLightsIsALoadError) {
    RaceWorld race;
    race.assets.write("cars/car6", R"({"object": {"name": "broken", "children": [
        {"name": "body", "tag": "body", "components": [{"type": "CarMover"}], "children": [{"name": "stop_left"}]}]}})");
    GameStateManager::selectedCarNo = 6;
    try {
        race.world.loadSceneNow("race_test");
        // Reached when the load does not throw. It records the failure without leaving the test,
        // so the selection below is still put back.
        ADD_FAILURE() << "expected a load error";
    } catch (const eng::LoadError& e) {
        // The model lacks the wheels and dummies too, so the message must name stop_right to show
        // that the missing brake light stopped the load.
        EXPECT_NE(std::string(e.what()).find("stop_right"), std::string::npos) << e.what();
    }
    GameStateManager::selectedCarNo = 0;
}
