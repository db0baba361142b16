// Which controls the race shows: the panels of every steering scheme, the options switches, the brake
// reminder, and the steering controls' sizes for the screen.
#include "race/controls/SteeringPanels.h"

#include <gtest/gtest.h>

#include <set>

#include "car/CarMover.h"
#include "core/GameStateManager.h"
#include "engine/ui/UILabel.h"
#include "engine/ui/UISprite.h"
#include "race/HUDManager.h"
#include "race/RaceHints.h"
#include "race/RaceScreenWorld.h"
#include "race/controls/SteeringController.h"
#include "save/SaveGameManager.h"

namespace {

using race_test::kDt;

// Drives the race screen's controls in a loaded race and checks which are on, how large they are
// and when the brake reminder shows. Most tests load the scene, call the steering or hint methods
// directly instead of sending touches, then read back active flags, labels and the static fields
// of GameStateManager. Those statics hold the chosen modes and the crash counts and are read while
// loading, so starting values must be set before load(). The scale test needs no scene. A control
// left out of this list goes unnoticed by controlsShown(), so a new one belongs here too.
const char* const kControls[] = {"Panel_AnalogSteer",
                                 "Panel_DigitalSteer",
                                 "Panel_DigitalGasBrake",
                                 "Panel_DigitalSteerAutoAcc",
                                 "Panel_WheelSteer",
                                 "Button_BrakeForAutoAccAnalog",
                                 "Button_BrakeForAutoAccDigital"};

class SteeringPanelsTest : public race_test::RaceScreenTest {
protected:
    // Reads each control's own active flag, not its state in the hierarchy, so a hidden parent
    // does not matter. Comparing the result with a whole set catches a control left on as well as
    // one missing.
    std::set<std::string> controlsShown() {
        std::set<std::string> on;
        for (const char* name : kControls)
            if (object(name).activeSelf()) on.insert(name);
        return on;
    }
};

// The six cases run in one race without a reload, so each switch must also turn off what the case
// before it had turned on.
TEST_F(SteeringPanelsTest, EachSchemeShowsItsPanelsAndReleasesThePedals) {
    struct Case {
        ControllerMode steering;
        AccelerationMode acceleration;
        std::set<std::string> shown;
    };
    const Case cases[] = {
        {ControllerMode::ANALOG, AccelerationMode::MANUAL, {"Panel_AnalogSteer"}},
        {ControllerMode::ANALOG, AccelerationMode::AUTO, {"Button_BrakeForAutoAccAnalog"}},
        {ControllerMode::DIGITAL, AccelerationMode::MANUAL, {"Panel_DigitalSteer", "Panel_DigitalGasBrake"}},
        {ControllerMode::DIGITAL,
         AccelerationMode::AUTO,
         {"Panel_DigitalSteerAutoAcc", "Button_BrakeForAutoAccDigital"}},
        {ControllerMode::WHEEL, AccelerationMode::MANUAL, {"Panel_WheelSteer", "Panel_DigitalGasBrake"}},
        {ControllerMode::WHEEL,
         AccelerationMode::AUTO,
         {"Panel_WheelSteer", "Button_BrakeForAutoAccDigital"}},
    };
    load();
    startRace();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << static_cast<int>(c.steering) << "/" << static_cast<int>(c.acceleration));
        // Held down before the switch, so that the released brake found afterwards can only come
        // from the switch.
        car().setBrakePressed(true);
        hud().steering.SwitchSteeringPanelTo(c.steering, c.acceleration);
        EXPECT_EQ(controlsShown(), c.shown);
        EXPECT_EQ(GameStateManager::controllerMode, c.steering);
        EXPECT_EQ(GameStateManager::accelerationMode, c.acceleration);
        EXPECT_FALSE(car().brakePressed);
        EXPECT_TRUE(shown("Button_Selektor"));
    }
}

TEST_F(SteeringPanelsTest, TheTiltSchemeShowsOneHintAndDrawsNothingOverTheRoad) {
    load();
    startRace();  // the lane hint of the first seconds is up
    // Asserted first: without the hint up, its absence after the switch would prove nothing.
    ASSERT_TRUE(shown("Arrows_Hint"));
    hud().steering.SwitchSteeringPanelTo(ControllerMode::ANALOG, AccelerationMode::MANUAL);
    frame();
    EXPECT_FALSE(shown("Arrows_Hint")) << "\"tap left or right\" beside the tilt hint";
    EXPECT_TRUE(shown("Zone_Tilt_Hint"));
    // The pedal zones take the halves of the screen but draw nothing there; their badges keep to the corners.
    for (const char* zone : {"Zone_Brake", "Zone_Gas"})
        EXPECT_EQ(object(zone).getComponent<eng::UISprite>()->color.a, 0) << zone;
}

// The saved values are the opposite of the expected start and are written before load(), so a race
// that took them over would come up as ANALOG and MANUAL.
TEST_F(SteeringPanelsTest, EveryRaceStartsWithTouchButtonsAndAutomaticAccelerationWhateverWasSaved) {
    SaveGameManager::saveSteeringMode("TILT");
    SaveGameManager::saveAccelerationMode("MANUAL");
    load();
    EXPECT_EQ(GameStateManager::controllerMode, ControllerMode::DIGITAL);
    EXPECT_EQ(GameStateManager::accelerationMode, AccelerationMode::AUTO);
    EXPECT_EQ(controlsShown(),
              (std::set<std::string>{"Panel_DigitalSteerAutoAcc", "Button_BrakeForAutoAccDigital"}));
    EXPECT_TRUE(GameStateManager::hornEnabled);
    EXPECT_TRUE(GameStateManager::selektorEnabled);
}

TEST_F(SteeringPanelsTest, SteeringButtonCyclesTheSchemesAndTheOptionsShowTheCurrentOnes) {
    load();
    startRace();
    // In the order the button gives them from the DIGITAL start: WHEEL, ANALOG, then DIGITAL
    // again. The labels are compared by their key, which does not depend on the language.
    const std::pair<const char*, const char*> expected[] = {{"label_steering_wheel", "Wheel"},
                                                            {"label_steering_tilt", "Tilt"},
                                                            {"label_steering_touch", "Touch"}};
    for (const auto& [key, text] : expected) {
        hud().steering.steeringTypePressed();
        EXPECT_EQ(label("Label_Steering_Value").key, key);
    }
    EXPECT_EQ(GameStateManager::controllerMode,
              ControllerMode::DIGITAL);  // three presses: back where it began
    // Cycling the steering must leave the acceleration mode alone.
    EXPECT_EQ(GameStateManager::accelerationMode, AccelerationMode::AUTO);
    hud().steering.accelerationTypePressed();
    EXPECT_EQ(GameStateManager::accelerationMode, AccelerationMode::MANUAL);
    EXPECT_EQ(label("Label_Acceleration_Value").key, "label_acceleration_manual");
}

TEST_F(SteeringPanelsTest, BrakeReminderComesAfterTheFirstCrashAndEveryFewCrashesUntilTheBrakeIsUsed) {
    struct Case {
        int crashes, brakes, frequency;
        bool due;
        int frequencyAfter;
    };
    // A reminder that is due raises the frequency by one (2 to 3, 3 to 4); otherwise it stays. The
    // remainder of crashes by frequency does not decide alone: 4 by 3, 5 by 4 and 7 by 3 all leave
    // 1, yet only the first is due. One use of the brake silences the crash count that was due
    // without it.
    for (const Case& c :
         {Case{0, 0, 2, false, 2}, Case{1, 0, 2, true, 3}, Case{2, 0, 3, false, 3}, Case{4, 0, 3, true, 4},
          Case{1, 1, 2, false, 2}, Case{5, 0, 4, false, 4}, Case{7, 0, 3, false, 3}}) {
        SCOPED_TRACE(testing::Message() << c.crashes << " crashes, " << c.brakes << " brakes");
        // The fixture is built once for all the cases, so the raised frequency of one case would
        // leak into the next without this. It must come before the three values are set.
        race_test::resetClassWideState();
        GameStateManager::timesCrashed = c.crashes;
        GameStateManager::timesBrakePressed = c.brakes;
        GameStateManager::BRAKE_REMINDER_FREQUENCY = c.frequency;
        load();
        // Checked before the panel can appear: the decision falls during load(), the showing about
        // half a second later.
        EXPECT_EQ(GameStateManager::BRAKE_REMINDER_FREQUENCY, c.frequencyAfter);
        // Lands inside the first lit stretch, which the schedule test below finds on at 0.6 and
        // still on at 1.05.
        run(0.7);
        EXPECT_EQ(object("Panel_Brake_Reminder").activeSelf(), c.due);
    }
}

TEST_F(SteeringPanelsTest, BrakeReminderBlinksOnItsSchedule) {
    GameStateManager::timesCrashed = 1;
    load();
    // load() has already run one frame, so the race began one frame before the present game time.
    const double start = gameTime() - kDt;
    // (seconds after the race start, shown)
    const std::pair<double, bool> samples[] = {{0.4, false}, {0.6, true},  {1.05, true},  {1.15, false},
                                               {1.25, true}, {1.95, true}, {2.05, false}, {2.15, true},
                                               {4.1, true},  {4.3, false}, {6.0, false}};
    // Sample times count from the race start and must rise, since the loop only steps forward. It
    // stops on the first frame at or after the time, less than 0.017 s late, which is finer than
    // the 0.05 s or more between a sample and the change it guards.
    for (const auto& [at, on] : samples) {
        while (gameTime() - start < at) frame();
        EXPECT_EQ(object("Panel_Brake_Reminder").activeSelf(), on) << at;
    }
}

TEST_F(SteeringPanelsTest, HelpPanelsCloseWhenTapped) {
    load();
    for (const char* name : {"Panel_Brake_Helper", "Panel_Gas_Helper", "Panel_Auto_Acc_Helper"})
        object(name).setActive(true);
    startRace();
    hud().hints.brakeHelperPressed();
    hud().hints.gasHelperPressed();
    hud().hints.autoAccHelperPressed();
    for (const char* name : {"Panel_Brake_Helper", "Panel_Gas_Helper", "Panel_Auto_Acc_Helper"})
        EXPECT_FALSE(object(name).activeSelf()) << name;
}

// The factor u is 768 / height, so 600 gives 1.28. With a density, the magic factor is dpi / 256
// (420 gives 1.6406); with 0 it goes by the screen height. Scale is magic times u, 1.3 * 1.28 =
// 1.664, and panelScale is the same held within 0.75 and 1.3, which the first and last cases
// reach.
TEST(SteeringControllerScales, FollowTheScreenHeightOrItsDensity) {
    struct Case {
        int width, height;
        float dpi;
        float magic, u, scale, panelScale;
    };
    for (const Case& c :
         {Case{1066, 600, 0, 1.3f, 1.28f, 1.664f, 1.3f}, Case{800, 480, 0, 0.85f, 1.6f, 1.36f, 1.3f},
          Case{1280, 720, 0, 1.3f, 768.0f / 720, 1.3867f, 1.3f},
          Case{2220, 1080, 0, 1.7f, 768.0f / 1080, 1.2089f, 1.2089f},
          Case{2220, 1080, 420, 1.6406f, 768.0f / 1080, 1.1667f, 1.1667f},
          Case{1280, 720, 96, 0.375f, 768.0f / 720, 0.4f, 0.75f}}) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " at " << c.dpi);
        SteeringController sc;
        sc.computeScales(c.width, c.height, c.dpi);
        EXPECT_NEAR(sc.myMagicScaler, c.magic, 1e-3);
        EXPECT_NEAR(sc.u, c.u, 1e-4);
        EXPECT_NEAR(sc.scale, c.scale, 1e-3);
        EXPECT_NEAR(sc.panelScale, c.panelScale, 1e-3);
        // Half the screen's width in scaled units: 1066 * 1.28 / 2 = 682.24.
        EXPECT_NEAR(sc.screenWidthDiff, c.width * c.u * 0.5f, 1e-2);
    }
}

TEST_F(SteeringPanelsTest, SteeringControlsAreSizedOnceForTheScreen) {
    // Set before load(), because the controls take their sizes from the screen when the race
    // starts.
    world().input().setScreen(1066, 600, 0);
    load();
    // Some thirty frames pass before the checks, so a scale multiplied in again on later frames
    // would show.
    run(0.5);
    const float u = 1.28f;
    EXPECT_NEAR(object("Panel_Left_Digital_Buttons").transform().localScale().x, 1.3f, 1e-4);
    EXPECT_NEAR(object("Panel_Right_Digital_Buttons").transform().localScale().x, 1.3f, 1e-4);
    EXPECT_NEAR(object("Sprite_Wheel").transform().localScale().x, 1.664f, 1e-3);
    // The wheel sits 50 pixels in from the left edge, with x counted from the screen's centre: 64
    // - 682.24 = -618.24. Its scale above is the unclamped 1.664, unlike the panels' 1.3.
    EXPECT_NEAR(object("Sprite_Wheel").transform().localPosition().x, 50 * u - 1066 * u * 0.5f, 1e-2);
}

}  // namespace
