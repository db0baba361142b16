// The chase camera: its speed-dependent distance, the shakes and the shake box.
#include <gtest/gtest.h>

#include "car/RaceFixture.h"
#include "core/ComfortOptions.h"

using namespace race_test;

TEST(CameraShakerMover, SettlesASpeedDependentDistanceBehindTheCar) {
    // The expected distance fits a straight line from 205 at speed 50 to 220 at 320, held at 220
    // beyond: at 122 that is 205 + 15 * 72 / 270 = 209. The extra distance is added on top, so 15
    // more gives 224.
    struct Case {
        float speed, extra, distance;
    } cases[] = {{50, 0, 205}, {122, 0, 209}, {320, 0, 220}, {400, 0, 220}, {50, 15, 220}, {122, 15, 224}};
    for (const Case& c : cases) {
        RaceWorld race({.controller = false});     // STARTING: the speed stays as set
        race.car().extraCameraDistance = c.extra;  // before the camera starts and reads it
        race.frames(1);
        race.car().curSpeed = c.speed;
        // The speed was changed after the camera had started, so the distance needs time to settle
        // before it is compared within 0.01.
        race.seconds(4);
        EXPECT_NEAR(race.camera().carCameraDistance, c.distance, 0.01f) << c.speed << " " << c.extra;
        EXPECT_FLOAT_EQ(race.camera().minCameraDistance, c.extra + 205);
        EXPECT_FLOAT_EQ(race.camera().maxCameraDistance, c.extra + 220);
    }
}

TEST(CameraShakerMover, ShakesStayInsideTheBoxAroundTheStart) {
    RaceWorld race;
    race.frames(1);
    CameraShakerMover& cam = race.camera();
    EXPECT_FLOAT_EQ(cam.shakeAmount, 10) << "the first frame shakes once with the default strength";
    EXPECT_LT(cam.shakeDuration, 0);
    const glm::vec3 start = cam.initCameraPos;
    float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
    for (int i = 0; i < 600; ++i) {
        // A new shake on frames 0, 20, 40 and so on makes 30 in the run, so offsets that added up
        // from one shake to the next would leave the box.
        if (i % 20 == 0) cam.shakeWithSpeed(3000);  // a violent crash, again and again
        race.frames(1);
        const glm::vec3 p = cam.transform().position();
        minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
    }
    EXPECT_GE(minX, start.x - 0.25f);
    EXPECT_LE(maxX, start.x + 0.25f);
    EXPECT_GE(minY, start.y - 0.5f);
    EXPECT_LE(maxY, start.y + 0.5f);
    // The bounds above would also hold for a still camera. The box is 0.5 wide, so a spread over
    // 0.3 proves real movement.
    EXPECT_GT(maxX - minX, 0.3f) << "it did shake";
}

TEST(CameraShakerMover, ShakeCallsSetStrengthAndTime) {
    RaceWorld race;
    race.frames(1);
    CameraShakerMover& cam = race.camera();
    // Both expected durations fit 0.2 + speed / 1000: 360 gives 0.56 and 200 gives 0.4.
    cam.shakeWithSpeed(3 * 120);  // a crash at 120
    EXPECT_FLOAT_EQ(cam.shakeAmount, 3.5f);
    EXPECT_FLOAT_EQ(cam.shakeDuration, 0.56f);
    cam.shakeWithSpeed(200);  // the road edge at 200
    EXPECT_FLOAT_EQ(cam.shakeDuration, 0.4f);
    // Written by hand so that a strength set by shakeWithDuration would show up as something other
    // than 7.
    cam.shakeAmount = 7;
    cam.shakeWithDuration(0.25f);  // a light contact during that shake
    EXPECT_FLOAT_EQ(cam.shakeDuration, 0.25f);
    EXPECT_FLOAT_EQ(cam.shakeAmount, 7) << "the strength is kept";
    // 0.3 s outlasts the 0.25 s just set, so the shake has to be over.
    race.seconds(0.3);
    EXPECT_FALSE(cam.isShaking);
}

TEST(CameraShakerMover, AfterACrashItRollsOnWithoutKeepingItsDistance) {
    RaceWorld race;
    race.seconds(2);
    CarMover& car = race.car();
    // The crash is staged by hand: the state and the disabled mover are set here without a
    // contact, so no wreck is started and the car stays where it is.
    GameStateManager::carState = CarState::CRASHED;
    car.setEnabled(false);  // the crash hands the car to the wreck
    const float speed = car.curSpeed;
    const float camZ = race.camera().getPosZ();
    const float carZ = car.getPosZ();
    race.seconds(1);
    // The camera covers the last speed times 3.23 in one second while the car stands still, so the
    // gap between them shrinks instead of being held.
    EXPECT_NEAR(race.camera().getPosZ() - camZ, speed * 3.23f, 0.5f);
    EXPECT_FLOAT_EQ(car.getPosZ(), carZ);
}

TEST(CameraShakerMover, CarResetGoesBackAheadOfTheCamera) {
    RaceWorld race;
    race.seconds(2);
    CarMover& car = race.car();
    // Gear, hit state and strafe speed are first put off their normal values, so the checks below
    // can tell that resetCar restores them.
    car.curGear = 5;
    GameStateManager::carHitState = CarHitState::TINY_HIT;
    car.curStrafeSpeed = 0;
    car.resetCar();
    EXPECT_FLOAT_EQ(car.getPosX(), -12);
    EXPECT_FLOAT_EQ(car.getPosZ(), race.camera().getPosZ() + 205);
    EXPECT_EQ(car.curGear, 1);
    EXPECT_EQ(GameStateManager::carHitState, CarHitState::NONE);
    EXPECT_FLOAT_EQ(car.curStrafeSpeed, car.baseStrafeSpeed);
}

TEST(CameraShakerMover, ThePlayersComfortSettingScalesTheShakeAndItsBoxAtOnce) {
    struct Case {
        CameraShake setting;
        float scale;
    } cases[] = {
        {CameraShake::FULL, 1}, {CameraShake::REDUCED, ComfortOptions::REDUCED_SHAKE}, {CameraShake::OFF, 0}};
    for (const Case& c : cases) {
        RaceWorld race;
        race.frames(1);
        CameraShakerMover& cam = race.camera();
        // Set after the camera has started, so the new setting must act on a running camera
        // without a reload.
        ComfortOptions::cameraShake = c.setting;
        const glm::vec3 start = cam.initCameraPos;
        float farX = 0, farY = 0;
        for (int i = 0; i < 600; ++i) {
            if (i % 20 == 0) cam.shakeWithSpeed(3000);
            race.frames(1);
            const glm::vec3 p = cam.transform().position();
            farX = std::max(farX, std::abs(p.x - start.x));
            farY = std::max(farY, std::abs(p.y - start.y));
        }
        // The small slack absorbs float rounding in the position; for REDUCED the limit shrinks by
        // the same factor as the shake.
        EXPECT_LE(farX, 0.25f * c.scale + 1e-5f) << static_cast<int>(c.setting);
        EXPECT_LE(farY, 0.5f * c.scale + 1e-5f) << static_cast<int>(c.setting);
        if (c.scale > 0) {
            EXPECT_GT(farX, 0.2f * c.scale) << "it still shakes, as far as its box";
        } else {
            // Both values are largest absolute offsets, so a sum of zero means that neither axis
            // moved.
            EXPECT_EQ(farX + farY, 0) << "off: the camera holds still";
        }
    }
    // The setting is static and outlives the world, so it is put back for the tests that follow.
    ComfortOptions::cameraShake = CameraShake::FULL;
}
