/*
 * Drives the UI with touches and script events, then compares the exact order of what the widgets'
 * probes logged. A test places its widgets, sends input, runs a frame and reads the log with take,
 * which also empties it, so each check sees only what came since the last one. The log lines read
 * as object name, event and detail: "press 1" is down, "press 0" is up, and "drag" names the
 * object now under the touch or null. Later tests replace the log sink to catch warnings, and put
 * it back before their local list of lines goes away.
 */
#include "engine/ui/UISystem.h"

#include <gtest/gtest.h>

#include "UiTestSupport.h"
#include "engine/app/InputScript.h"
#include "engine/base/Log.h"
#include "engine/ui/UIPanel.h"
#include "engine/ui/UITouchBlocker.h"

using namespace eng;
using namespace eng::test;
using Log = std::vector<std::string>;

namespace {

// Left covers x from -250 to -150 and Right from 150 to 250, both with y from -50 to 50. The gap
// between them gives the tests a place with nothing under the touch.
class UIEvents : public UiFixture {
protected:
    GameObject* left = nullptr;
    GameObject* right = nullptr;
    UIEvents() {
        left = &button("Left", {-200, 0}, {100, 100});
        right = &button("Right", {200, 0}, {100, 100});
    }
};

}  // namespace

TEST_F(UIEvents, PressAndReleaseOnTheSameWidgetClicks) {
    down({-200, 0});
    frame();
    EXPECT_EQ(take(), (Log{"Left press 1"}));
    // The release is 20 units away from the press on both axes but still inside Left, so it counts
    // as a click. The release event comes before the click.
    up({-180, 20});
    frame();
    EXPECT_EQ(take(), (Log{"Left press 0", "Left click"}));
}

TEST_F(UIEvents, ReleasedElsewhereGivesNoClick) {
    // All three inputs fall into one frame and must still be handled one by one in order.
    down({-200, 0});
    move({0, 0});
    up({0, 0});
    frame();
    EXPECT_EQ(take(), (Log{"Left press 1", "Left drag null", "Left press 0"}));
}

TEST_F(UIEvents, DragFromOneButtonOntoAnotherTellsTheFirstWhatIsUnderTheTouch) {
    down({-200, 0});
    frame();
    // x -150 is exactly Left's right edge, so the edge belongs to the widget.
    move({-150, 10});  // still on Left
    frame();
    move({0, 0});  // between the two
    frame();
    move({210, -30});  // on Right
    frame();
    EXPECT_EQ(take(), (Log{"Left press 1", "Left drag Left", "Left drag null", "Left drag Right"}))
        << "every move goes to the widget where the touch started, never to the one under it";
    up({210, -30});
    frame();
    EXPECT_EQ(take(), (Log{"Left press 0"})) << "released over another widget: no click for either";
}

TEST_F(UIEvents, EachTouchIdIsTrackedOnItsOwn) {
    down({-200, 0}, 0);
    down({200, 0}, 1);
    frame();
    EXPECT_EQ(take(), (Log{"Left press 1", "Right press 1"}));
    // Being over Left does not hand the touch over: Right gets the drag, with Left as its detail.
    move({-190, 0}, 1);  // touch 1 slides onto Left: still Right's drag
    up({-200, 0}, 0);
    frame();
    EXPECT_EQ(take(), (Log{"Right drag Left", "Left press 0", "Left click"}));
    // The answer holds per touch id and only while the touch is held: touch 1 is still down, touch
    // 0 has been lifted.
    EXPECT_TRUE(ui.touchStartedOnWidget(1));
    EXPECT_FALSE(ui.touchStartedOnWidget(0));
    // Touch 1 ends over Left but began on Right, so Right gets its release and neither gets a
    // click.
    up({-190, 0}, 1);
    frame();
    EXPECT_EQ(take(), (Log{"Right press 0"}));
}

TEST_F(UIEvents, TouchesOnNothingAndOnInactiveWidgetsGoNowhere) {
    // A touch that begins on nothing stays without a widget, even when it later moves onto Left
    // and lifts there.
    down({0, 300});
    move({-200, 0});
    up({-200, 0});
    right->setActive(false);
    down({200, 0}, 1);
    up({200, 0}, 1);
    frame();
    EXPECT_TRUE(take().empty());
}

TEST_F(UIEvents, AWidgetHiddenWhileHeldGetsNothingMore) {
    down({-200, 0});
    frame();
    // Drops the press from the log, so the last check covers only what happens after hiding.
    take();
    // Hiding ends the hold silently: Left does not even get its "press 0".
    left->setActive(false);
    move({-190, 0});
    up({-190, 0});
    frame();
    EXPECT_TRUE(take().empty());
}

TEST_F(UIEvents, ScreenPixelsMapToUiUnitsAtAnyScreenShape) {
    world.input().setScreen(2960, 1440, 0);  // a tall phone: the root is 768 high and 1578.7 wide
    // The new screen shape is checked after a frame, and the touch is sent only then.
    frame();
    EXPECT_NEAR(ui.rootSize().x, 768.0f * 2960.0f / 1440.0f, 1e-3f);
    // Pixel (1480 - 200 * 1440 / 768, 720) from the top left is UI point (-200, 0).
    InputEvent e{InputEvent::Type::TouchDown};
    // This position is in pixels from the top left. One UI unit is 1440 / 768 = 1.875 pixels, so
    // 200 units are 375 pixels and x is 1480 - 375 = 1105. y 720 is the middle of the screen,
    // which is UI height 0.
    e.position = {1480.0f - 200.0f * 1440.0f / 768.0f, 720.0f};
    world.input().push(e);
    frame();
    EXPECT_EQ(take(), (Log{"Left press 1"}));
}

// Depth order and blocking -----------------------------------------------------------------------------

namespace {

// Two overlapping touch areas and what takes a touch at their overlap.
struct OverlapCase {
    const char* name;
    int lowerDepth, upperDepth;  // "Lower" is made first, "Upper" second
    // The object name that should open all three log lines.
    const char* expected;
};

// Built on UiFixture rather than UIEvents, so no other buttons are present.
class UIDepth : public UiFixture, public ::testing::WithParamInterface<OverlapCase> {};

}  // namespace

TEST_P(UIDepth, TheTopmostTouchAreaTakesTheTouch) {
    const OverlapCase& c = GetParam();
    // Lower spans x from -100 to 100 and Upper from -50 to 150, so the touch at x 20 is on both.
    button("Lower", {0, 0}, {200, 200}, c.lowerDepth);
    button("Upper", {50, 0}, {200, 200}, c.upperDepth);
    down({20, 0});
    up({20, 0});
    frame();
    const std::string e = c.expected;
    EXPECT_EQ(take(), (Log{e + " press 1", e + " press 0", e + " click"}));
}

// Depth comes first, whatever the order of creation: at 5 against 1 the earlier button wins. Only
// a tie, 3 against 3, goes to the one made later.
INSTANTIATE_TEST_SUITE_P(UI, UIDepth,
                         ::testing::Values(OverlapCase{"HigherDepthFirstMade", 5, 1, "Lower"},
                                           OverlapCase{"HigherDepthLaterMade", 1, 5, "Upper"},
                                           OverlapCase{"EqualDepthLaterDrawnWins", 3, 3, "Upper"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(UiFixture, AChildDrawnAfterItsParentTakesTouchesAtEqualDepth) {
    // Both areas are centred on the same point with depth 2, so only the drawing order can decide.
    GameObject& parent = button("Parent", {0, 0}, {300, 300}, 2);
    button("Child", {0, 0}, {100, 100}, 2, &parent);
    down({0, 0});
    frame();
    EXPECT_EQ(take(), (Log{"Child press 1"}));
}

TEST_F(UiFixture, WidgetsThatTakeNoTouchesDoNotStopThem) {
    button("Button", {0, 0}, {200, 100}, 1);
    widget<UIWidget>("Icon", {0, 0}, {100, 100}, 9);  // drawn over the button, no collider
    down({0, 0});
    frame();
    EXPECT_EQ(take(), (Log{"Button press 1"}));
}

TEST_F(UiFixture, ATouchBlockerStopsEverythingBelowIt) {
    button("Button", {0, 0}, {200, 100}, 1);
    // Depth 50 lies between the button at 1 and the dialog at 60. The cover's area contains both,
    // so position alone lets neither escape it.
    GameObject& cover = widget<UIWidget>("Cover", {0, 0}, {2000, 800}, 50).gameObject();
    auto* blocker = cover.addComponent<UITouchBlocker>();
    // The probe shows that the blocker does not just swallow touches: its object gets press and
    // click events like a button.
    probe(cover);
    button("Dialog", {0, 200}, {200, 100}, 60);

    down({0, 0});
    up({0, 0});
    down({0, 200}, 1);
    up({0, 200}, 1);
    frame();
    EXPECT_EQ(take(), (Log{"Cover press 1", "Cover press 0", "Cover click", "Dialog press 1",
                           "Dialog press 0", "Dialog click"}))
        << "the button under the cover gets nothing; the dialog above it works";

    blocker->setEnabled(false);  // the cover faded out: touches pass again
    down({0, 0});
    frame();
    EXPECT_EQ(take(), (Log{"Button press 1"}));
}

TEST_F(UiFixture, ADisabledButtonLetsTouchesThrough) {
    button("Below", {0, 0}, {300, 300}, 1);
    GameObject& off = button("Off", {0, 0}, {100, 100}, 2);
    // A disabled button drops out of the search for a touch target, so the one below is found
    // instead of the touch being lost.
    off.getComponent<UIButton>()->isEnabled = false;
    down({0, 0});
    frame();
    EXPECT_EQ(take(), (Log{"Below press 1"}));
}

TEST_F(UiFixture, ClippedPartsOfAWidgetTakeNoTouches) {
    GameObject& list = world.createObject("List", &root->transform());
    auto* panel = list.addComponent<UIPanel>();
    panel->clip = true;
    panel->clipRegion = {0, 0, 200, 200};
    // The row spans x from -300 to 300, so both touches lie on it and only the clip region tells
    // them apart.
    button("Row", {0, 0}, {600, 50}, 0, &list);
    down({250, 0});  // on the row, outside the clip
    up({250, 0});
    down({50, 0}, 1);
    frame();
    EXPECT_EQ(take(), (Log{"Row press 1"}));
}

TEST_F(UiFixture, TurnedAndScaledWidgetsAreHitWhereTheyAreDrawn) {
    GameObject& bar = button("Bar", {100, 0}, {200, 20});
    bar.transform().setLocalEulerAngles({0, 0, 90});    // now 20 wide and 200 high around (100, 0)
    bar.transform().setLocalScale({1.5f, 1.0f, 1.0f});  // 300 high
    // y 140 is inside only because of the scale, since half the height is 150 with it and 100
    // without. x 180 would be on the bar before the turn, but now the bar ends at 110.
    down({100, 140});
    up({100, 140});
    down({180, 0}, 1);
    frame();
    EXPECT_EQ(take(), (Log{"Bar press 1", "Bar press 0", "Bar click"}));
}

// The input script's widget events ------------------------------------------------------------------------

TEST_F(UIEvents, ScriptWidgetEventsReachTheWidgetByObjectName) {
    std::string error;
    // Each line holds a time in seconds, an action and an object name.
    auto script = InputScript::parse("0.0 press Left\n0.05 release Left\n0.1 click Right\n", error);
    ASSERT_TRUE(script) << error;
    double t = 0;
    // The steps have to run past 0.1 seconds, or the last event never falls due.
    for (int i = 0; i < 10; ++i) {
        script->deliver(t, world.input());
        frame();
        t += kFrame;
    }
    // A script press and release do not add up to a click as a touch does. The click action, in
    // turn, sends a click without any press events.
    EXPECT_EQ(take(), (Log{"Left press 1", "Left press 0", "Right click"}));
}

TEST_F(UIEvents, ScriptEventsForMissingOrUntouchableWidgetsAreLogged) {
    std::vector<std::string> lines;
    // The sink holds a reference to the local list, so it must be reset before the test returns.
    setLogSink([&](LogLevel, std::string_view line) { lines.emplace_back(line); });
    right->getComponent<UIButton>()->isEnabled = false;
    // Three different failures: no object of that name, an object whose button is disabled, and an
    // action that does not exist. Each must log one line, in the order pushed.
    world.input().push({InputEvent::Type::Widget, Key::None, 0, {}, "Nowhere", "click"});
    world.input().push({InputEvent::Type::Widget, Key::None, 0, {}, "Right", "click"});
    world.input().push({InputEvent::Type::Widget, Key::None, 0, {}, "Left", "wiggle"});
    frame();
    setLogSink({});
    EXPECT_TRUE(take().empty());
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_NE(lines[0].find("no active widget \"Nowhere\""), std::string::npos) << lines[0];
    EXPECT_NE(lines[1].find("takes no touches"), std::string::npos) << lines[1];
    EXPECT_NE(lines[2].find("unknown widget action \"wiggle\""), std::string::npos) << lines[2];
}

TEST_F(UIEvents, ScriptFindsTheWidgetThatTakesTouchesAmongSameNamedObjects) {
    // Two dialogs each with an "OK" button; only the second is shown.
    GameObject& a = world.createObject("DialogA", &root->transform());
    GameObject& b = world.createObject("DialogB", &root->transform());
    // The hidden dialog's button is made first, so taking simply the first match by name would
    // pick the wrong one.
    button("OK", {0, -100}, {80, 40}, 0, &a);
    button("OK", {0, 100}, {80, 40}, 0, &b);
    a.setActive(false);
    // A path from the root picks one exact object, while the bare name must skip the button whose
    // parent is inactive.
    world.input().push({InputEvent::Type::Widget, Key::None, 0, {}, "UI Root/DialogB/OK", "click"});
    world.input().push({InputEvent::Type::Widget, Key::None, 0, {}, "OK", "click"});
    frame();
    EXPECT_EQ(take(), (Log{"OK click", "OK click"}));
}

// onClick lists in data ------------------------------------------------------------------------------------

TEST_F(UIEvents, AClickCallsTheOperationsOfTheButtonsOnClickList) {
    GameObject& manager = world.createObject("Manager");
    UiEventProbe& target = probe(manager);
    UIButton* b = left->getComponent<UIButton>();
    b->onClickTargets = {
        {&manager, "bump"}, {&manager, "bump"}, {{}, "bump"}};  // the last one: its own object
    UiEventProbe* own = left->getComponent<UiEventProbe>();

    std::vector<std::string> lines;
    setLogSink([&](LogLevel, std::string_view line) { lines.emplace_back(line); });
    // Targets set from code are not checked until the click, unlike those in scene data. The
    // unknown operation then logs a line and the other entries still run.
    b->onClickTargets.push_back({&manager, "noSuchOperation"});
    down({-200, 0});
    up({-200, 0});
    frame();
    setLogSink({});
    // Two entries name the manager, and the one with an empty target bumps the button's own probe
    // once.
    EXPECT_EQ(target.bumps, 2);
    EXPECT_EQ(own->bumps, 1);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("no component of \"Manager\" has an operation \"noSuchOperation\""),
              std::string::npos)
        << lines[0];

    b->isEnabled = false;  // a disabled button calls nothing, even when game code sends it a click
    // Sends the click directly, without a touch or a search for the widget, so the button itself
    // has to refuse it.
    ui::sendClick(*left);
    EXPECT_EQ(target.bumps, 2);
}

TEST_F(UIEvents, AnOnClickTargetDestroyedSinceIsLoggedNotCalled) {
    GameObject& manager = world.createObject("Manager");
    probe(manager);
    UIButton* b = left->getComponent<UIButton>();
    // A reference that was never set means the button's own object. One whose object has since
    // been destroyed must be told apart from it, or the click would bump the button's probe.
    b->onClickTargets = {{&manager, "bump"}};
    UiEventProbe* own = left->getComponent<UiEventProbe>();
    world.destroy(manager);
    // A frame passes between destroying the manager and the click. The manager reference must not
    // be used after this.
    frame();
    std::vector<std::string> lines;
    setLogSink([&](LogLevel, std::string_view line) { lines.emplace_back(line); });
    world.input().push({InputEvent::Type::Widget, Key::None, 0, {}, "Left", "click"});
    frame();
    setLogSink({});
    EXPECT_EQ(own->bumps, 0) << "a lost target is not replaced by the button itself";
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("no longer exists"), std::string::npos) << lines[0];
}

TEST_F(UIEvents, AHeldButtonIsTintedAndDrawnSmallerUntilTheTouchLeavesIt) {
    UIButton* b = left->getComponent<UIButton>();
    auto* w = left->getComponent<UIWidget>();
    down({-200, 0});
    // The scale is compared with its end value only after ten frames, which leaves time for a
    // gradual change.
    frame(10);
    EXPECT_TRUE(b->pressed());
    EXPECT_EQ(w->tint(), b->pressedColor);
    EXPECT_FLOAT_EQ(b->visualScale(), b->pressScale);
    // Left's edge is at -250, so a point one unit inside it would be lost if the touch area shrank
    // with the drawing.
    EXPECT_TRUE(w->containsUiPoint({-249, 0})) << "the touch area does not shrink";
    // The touch is still down, only no longer over the button. That alone must end the pressed
    // look.
    move({0, 0});
    frame(10);
    EXPECT_FALSE(b->pressed());
    EXPECT_EQ(w->tint(), glm::vec4(1.0f));
    EXPECT_FLOAT_EQ(b->visualScale(), 1.0f);
    // Disabling shows in the tint after a single frame, with no touch on the button.
    b->isEnabled = false;
    frame();
    EXPECT_EQ(w->tint(), b->disabledColor);
}
