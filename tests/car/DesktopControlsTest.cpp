// The desktop's controls of the car: the keys and a gamepad, held and let go, one lane per press, keys
// remapped by the controls file, and several devices at once.
#include "race/controls/DesktopControls.h"

#include <gtest/gtest.h>

#include "car/RaceFixture.h"

using namespace race_test;

namespace {

constexpr float kLanes[4] = {-30, -10, 10, 30};

// The practice road's race (the reduced controller, no race screen), the car on a lane's line.
struct Drive {
    RaceWorld race;
    explicit Drive(int lane = 1) {
        race.frames(1);
        GameStateManager::controllerMode = ControllerMode::DIGITAL;  // nothing clears the brake each step
        car().curentLane = lane;
        glm::vec3 p = race.body().position();
        p.x = kLanes[lane];
        race.body().setPosition(p);
    }
    CarMover& car() { return race.car(); }
    void pad(eng::PadControl c, bool down, int device = 0) {
        eng::InputEvent e{down ? eng::InputEvent::Type::PadDown : eng::InputEvent::Type::PadUp};
        e.pad = c;
        e.device = device;
        race.world.input().push(e);
    }
    void stick(float x, int device = 0) {
        eng::InputEvent e{eng::InputEvent::Type::PadAxisMoved};
        e.axis = eng::PadAxis::LeftX;
        e.value = x;
        e.device = device;
        race.world.input().push(e);
    }
    // Frames until the move in progress ends; the lane the car ends on.
    int settle() {
        for (int i = 0; i < 600 && car().strafing; ++i) race.frames(1);
        return car().getCurLaneNo();
    }
};

TEST(DesktopControls, EachKeyPressMovesOneLaneHoldingItMovesNoFurther) {
    struct Case {
        eng::Key key;
        int from, to;
    } cases[] = {{eng::Key::Right, 1, 2}, {eng::Key::D, 1, 2},   {eng::Key::Num2, 1, 2},
                 {eng::Key::Left, 2, 1},  {eng::Key::A, 2, 1},   {eng::Key::Num1, 2, 1},
                 {eng::Key::Num3, 0, 2},  {eng::Key::Num4, 1, 3}};
    for (const Case& c : cases) {
        Drive d(c.from);
        d.race.key(c.key, true);
        d.race.frames(120);  // held through the whole move and after it
        EXPECT_EQ(d.settle(), c.to) << eng::keyName(c.key);
        d.race.key(c.key, false);
        d.race.frames(1);
        EXPECT_EQ(d.settle(), c.to) << eng::keyName(c.key) << ": letting go moves nothing";
    }
    // Two presses, two lanes (the second waits for the first move to end).
    Drive d(0);
    d.race.tap(eng::Key::Right);
    d.race.tap(eng::Key::Right);
    EXPECT_EQ(d.car().curentLane, 2);
    EXPECT_EQ(d.settle(), 2);
}

TEST(DesktopControls, TheBrakeKeyBrakesWhileHeldAndTheLaneKeysStillWork) {
    Drive d(1);
    d.race.seconds(1);
    d.race.key(eng::Key::Down, true);
    d.race.frames(1);
    const float held = d.car().curSpeed;
    EXPECT_TRUE(d.car().brakePressed);
    EXPECT_EQ(GameStateManager::timesBrakePressed, 1) << "through the race controller, which counts it";

    d.race.tap(eng::Key::Right);  // a lane change while braking
    EXPECT_TRUE(d.car().strafing);
    d.race.frames(60);
    EXPECT_TRUE(d.car().brakePressed);
    EXPECT_FLOAT_EQ(d.car().curSpeed, held);
    EXPECT_EQ(d.settle(), 2);

    d.race.key(eng::Key::Down, false);
    d.race.frames(1);
    EXPECT_FALSE(d.car().brakePressed);
    d.race.frames(30);
    EXPECT_GT(d.car().curSpeed, held);
}

TEST(DesktopControls, RemappedKeysReplaceTheDefaults) {
    Drive d(1);
    std::string error;
    ASSERT_TRUE(d.race.world.input().actions().applySettings(
        R"({"keys": {"laneLeft": ["J"], "laneRight": ["L"], "brake": ["K"]}})", error))
        << error;
    d.race.tap(eng::Key::Left);
    d.race.tap(eng::Key::Down);
    EXPECT_FALSE(d.car().strafing) << "Left is no longer a lane key";
    EXPECT_FALSE(d.car().brakePressed);
    d.race.tap(eng::Key::J);
    EXPECT_EQ(d.settle(), 0);
    d.race.key(eng::Key::K, true);
    d.race.frames(2);
    EXPECT_TRUE(d.car().brakePressed);
    d.race.key(eng::Key::K, false);
    d.race.frames(1);
    EXPECT_FALSE(d.car().brakePressed);
}

TEST(DesktopControls, AGamepadSteersWithTheDpadAndOneStickFlickPerLane) {
    Drive d(0);
    d.pad(eng::PadControl::DpadRight, true);
    d.race.frames(1);
    d.pad(eng::PadControl::DpadRight, false);
    EXPECT_EQ(d.settle(), 1);

    d.stick(0.9f);  // pushed right and held there
    d.race.frames(120);
    EXPECT_EQ(d.settle(), 2);
    d.stick(0.1f);  // back to the middle, and again
    d.race.frames(1);
    d.stick(0.8f);
    d.race.frames(1);
    EXPECT_EQ(d.settle(), 3);
    d.stick(-0.2f);  // resting a little off centre moves nothing
    d.race.frames(30);
    EXPECT_EQ(d.settle(), 3);
}

TEST(DesktopControls, TheBrakeStaysOnWhileAnyDeviceHoldsIt) {
    Drive d(1);
    d.pad(eng::PadControl::RightTrigger, true, 1);
    d.race.frames(1);
    EXPECT_TRUE(d.car().brakePressed);
    d.race.key(eng::Key::S, true);
    d.pad(eng::PadControl::B, true, 2);
    d.race.frames(1);
    d.pad(eng::PadControl::RightTrigger, false, 1);
    d.race.key(eng::Key::S, false);
    d.race.frames(5);
    EXPECT_TRUE(d.car().brakePressed) << "pad 2 still holds B";
    EXPECT_EQ(GameStateManager::timesBrakePressed, 1) << "one brake, held throughout";
    d.pad(eng::PadControl::B, false, 2);
    d.race.frames(1);
    EXPECT_FALSE(d.car().brakePressed);
}

TEST(DesktopControls, ACrashedCarTakesNoSteeringButLettingGoOfTheBrakeStillCounts) {
    Drive d(1);
    d.race.key(eng::Key::Down, true);
    d.race.frames(1);
    GameStateManager::carState = CarState::CRASHED;
    d.race.tap(eng::Key::Right);
    EXPECT_FALSE(d.car().strafing);
    d.race.key(eng::Key::Down, false);
    d.race.frames(1);
    EXPECT_FALSE(d.car().brakePressed);
}

}  // namespace
