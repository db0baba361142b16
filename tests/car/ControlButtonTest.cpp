// The on-screen controls of the race: lane buttons (with the slide from one onto the other), pedals,
// the headlight flash, and the screen zones of tilt steering.
#include <gtest/gtest.h>

#include "car/CarMover.h"
#include "core/GameStateManager.h"
#include "engine/graphics/Light.h"
#include "engine/graphics/MeshRenderer.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UIEvents.h"
#include "race/HUDManager.h"
#include "race/RaceScreenWorld.h"
#include "race/controls/LeftButton.h"
#include "race/controls/RightButton.h"
#include "traffic/RandomCarSpawner.h"
#include "traffic/TrafficMover.h"

namespace {

using Type = eng::InputEvent::Type;

// Writes down the press events a control gets, in order.
class PressProbe : public eng::Component {
public:
    std::vector<std::string>* log = nullptr;
    void onPress(bool down) override {
        if (log) log->push_back(gameObject().name() + (down ? " down" : " up"));
    }
};
ENG_COMPONENT(PressProbe) {}

class ControlButtonTest : public race_test::RaceScreenTest {
protected:
    int lane() { return car().curentLane; }
};

TEST_F(ControlButtonTest, TappingALaneButtonMovesOneLane) {
    load();
    startRace();
    ASSERT_EQ(lane(), 1);
    click("Button_Lane_Right");
    EXPECT_EQ(lane(), 2);
    click("Button_Lane_Left");
    click("Button_Lane_Left");
    EXPECT_EQ(lane(), 0);
    click("Button_Lane_Left");  // at the left edge
    EXPECT_EQ(lane(), 0);
}

TEST_F(ControlButtonTest, SlidingFromTheLeftButtonOntoTheRightPressesItThenReleasesTheLeft) {
    load();
    startRace();
    eng::GameObject& left = object("Button_Lane_Left");
    eng::GameObject& right = object("Button_Lane_Right");
    std::vector<std::string> presses;
    for (eng::GameObject* o : {&left, &right}) o->addComponent<PressProbe>()->log = &presses;

    eng::ui::sendPress(left, true);  // the finger goes down on the left button
    EXPECT_EQ(lane(), 0);
    eng::ui::sendDrag(left, &left);  // it wiggles there: no second move
    EXPECT_EQ(lane(), 0);
    presses.clear();
    eng::ui::sendDrag(left, &right);  // onto the right button
    EXPECT_EQ(presses, (std::vector<std::string>{"Button_Lane_Right down", "Button_Lane_Left up"}));
    EXPECT_EQ(lane(), 1);
    EXPECT_TRUE(left.getComponent<LeftButton>()->overRight);
    eng::ui::sendDrag(left, &right);  // still there
    EXPECT_EQ(lane(), 1);
    presses.clear();
    eng::ui::sendDrag(left, &left);  // and back
    EXPECT_EQ(presses, (std::vector<std::string>{"Button_Lane_Left down", "Button_Lane_Right up"}));
    EXPECT_EQ(lane(), 0);
    eng::ui::sendDrag(left, &right);
    eng::ui::sendPress(left, false);  // lifted over the right button: both let go
    EXPECT_EQ(lane(), 1);
    EXPECT_FALSE(left.getComponent<LeftButton>()->overRight);
    EXPECT_FALSE(right.getComponent<eng::UIButton>()->pressed());
    eng::ui::sendDrag(left, nullptr);  // off both
    EXPECT_EQ(lane(), 1);
}

TEST_F(ControlButtonTest, AFingerSlidOverTheLaneButtonsOnScreenMovesTheCarBackAndForth) {
    load();
    startRace();
    run(0.1);
    // The two lane buttons, in screen pixels from the top left (the UI is 768 units for 720 pixels).
    auto screenOf = [&](const char* name) {
        const glm::vec2 ui = object(name).getComponent<eng::UIWidget>()->uiCenter();
        const float px = 720.0f / 768.0f;
        return glm::vec2(640 + ui.x * px, 360 - ui.y * px);
    };
    const glm::vec2 l = screenOf("Button_Lane_Left"), r = screenOf("Button_Lane_Right");
    touch(Type::TouchDown, 0, l.x, l.y);
    frame();
    EXPECT_EQ(lane(), 0);
    touch(Type::TouchMove, 0, r.x, r.y);
    frame();
    EXPECT_EQ(lane(), 1);
    touch(Type::TouchMove, 0, l.x, l.y);
    frame();
    EXPECT_EQ(lane(), 0);
    touch(Type::TouchUp, 0, l.x, l.y);
    frame();
    EXPECT_EQ(lane(), 0);
}

TEST_F(ControlButtonTest, PedalsHoldWhileTouchedAndBrakePressesAreCounted) {
    load();
    startRace();
    press("Button_BrakeForAutoAccDigital");
    EXPECT_TRUE(car().brakePressed);
    EXPECT_EQ(GameStateManager::timesBrakePressed, 1);
    release("Button_BrakeForAutoAccDigital");
    EXPECT_FALSE(car().brakePressed);
    EXPECT_EQ(GameStateManager::timesBrakePressed, 1);

    hud().steering.SwitchSteeringPanelTo(ControllerMode::DIGITAL, AccelerationMode::MANUAL);
    press("Button_GAS");
    EXPECT_TRUE(car().gasPressed);
    press("Button_BRAKE");
    const float held = car().curSpeed;
    run(0.5);
    EXPECT_FLOAT_EQ(car().curSpeed, held);  // the brake holds the speed
    release("Button_BRAKE");
    EXPECT_EQ(GameStateManager::timesBrakePressed, 2);
}

TEST_F(ControlButtonTest, BrakePressesBeforeTheRaceRunsAreNotCounted) {
    load();
    hud().brakePressed(true);
    EXPECT_TRUE(car().brakePressed);
    EXPECT_EQ(GameStateManager::timesBrakePressed, 0);
}

TEST_F(ControlButtonTest, HeadlightFlashLightsTheCarWhileHeldWithNoCarAhead) {
    load();
    startRace();
    CarMover& c = car();
    ASSERT_TRUE(c.farLights && c.spotlightObject && c.lightGround);
    eng::MeshRenderer* far = c.farLights->getComponent<eng::MeshRenderer>();
    eng::Light* spot = c.spotlightObject->getComponent<eng::Light>();
    ASSERT_TRUE(far && spot);
    EXPECT_FALSE(far->enabled());  // off until the race lights them
    press("Button_Selektor");
    EXPECT_TRUE(far->enabled());
    EXPECT_TRUE(spot->enabled());
    EXPECT_TRUE(c.lightGround->activeSelf());
    run(1);  // nothing ahead, nothing waits
    release("Button_Selektor");
    EXPECT_FALSE(far->enabled());
    EXPECT_FALSE(spot->enabled());
    EXPECT_FALSE(c.lightGround->activeSelf());
}

TEST_F(ControlButtonTest, HeadlightFlashAsksTheCarAheadInOurLaneToMakeWayAMomentLater) {
    writeScene("race_with_traffic",
               R"(, {"name": "RandomCarSpawner", "components": [{"type": "RandomCarSpawner",
        "lanes": [-30, -10, 10, 30], "traffics": ["traffic/saloon_blue", "traffic/hatchback", "traffic/van"]}]})");
    load("race_with_traffic");
    startRace();
    RandomCarSpawner& spawner = *world().find("RandomCarSpawner")->getComponent<RandomCarSpawner>();
    auto ahead = [&] {
        return spawner.getTrafficAhead(car().getCurLaneNo(), car().getPosZ(), car().getFrontLength(), 10, 1,
                                       180);
    };
    ASSERT_TRUE(runUntil([&] { return ahead() && !ahead()->getLaneSwitched(); }, 30)) << "no car came ahead";
    const eng::Handle<TrafficMover> traffic = ahead();
    press("Button_Selektor");
    release("Button_Selektor");  // only the touch down asks
    run(0.25);
    ASSERT_TRUE(traffic);
    EXPECT_FALSE(traffic->canSwitchLane);  // 0.3 to 0.5 s later
    EXPECT_FLOAT_EQ(traffic->SWITCH_LANE_SPEED, 0.1f);
    run(0.3);
    ASSERT_TRUE(traffic);
    // Allowed to change lanes, faster: it may already be on its way.
    EXPECT_TRUE(traffic->canSwitchLane || traffic->getLaneSwitched());
    EXPECT_FLOAT_EQ(traffic->SWITCH_LANE_SPEED, 0.18f);
}

TEST_F(ControlButtonTest, TwoTouchesInTheLowerCornersBrakeAndAccelerateInTheTiltScheme) {
    load();
    startRace();
    hud().steering.SwitchSteeringPanelTo(ControllerMode::ANALOG, AccelerationMode::MANUAL);
    EXPECT_EQ(car().halfScreenWidth, 640);
    touch(Type::TouchDown, 0, 100, 700);   // lower left: brake
    touch(Type::TouchDown, 1, 1180, 700);  // lower right: gas
    run(0.1);
    EXPECT_TRUE(car().brakePressed);
    const float held = car().curSpeed;
    run(0.5);
    EXPECT_FLOAT_EQ(car().curSpeed, held);
    EXPECT_GT(GameStateManager::timesBrakePressed, 0);
    touch(Type::TouchUp, 0, 100, 700);
    touch(Type::TouchUp, 1, 1180, 700);
    touch(Type::TouchDown, 2, 640, 700);  // on the middle line: neither
    run(0.1);
    EXPECT_FALSE(car().brakePressed);
}

}  // namespace
