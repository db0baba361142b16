// Keys and gamepads on the race screen: next to the on-screen controls without undoing them, the pause
// keys, a gamepad unplugged mid-race, the headlight flash, and the first hint naming the controls.
#include <gtest/gtest.h>

#include "audio/SoundManager.h"
#include "car/CarMover.h"
#include "core/GameStateManager.h"
#include "engine/sound/AudioSource.h"
#include "engine/ui/Localization.h"
#include "engine/ui/UILabel.h"
#include "race/HUDManager.h"
#include "race/RaceScreenWorld.h"
#include "race/controls/DesktopControls.h"

namespace {

// Checks that a race can be driven from keys and gamepads while the touch controls stay in use.
// Each test loads the race screen and goes through the countdown where it needs a running race,
// then feeds events into the world's input queue. Every helper here pushes one event and runs one
// frame, so an assertion right after it sees the handled result. The effects are read from the
// car, the pause menu, the horn and the hint label.
class DesktopRaceControlsTest : public race_test::RaceScreenTest {
protected:
    void key(eng::Key k, bool down) {
        eng::InputEvent e{down ? eng::InputEvent::Type::KeyDown : eng::InputEvent::Type::KeyUp};
        e.key = k;
        world().input().push(e);
        frame();
    }
    // Down and up go in separate frames, so the press is seen as held for one frame before it
    // ends.
    void tapKey(eng::Key k) {
        key(k, true);
        key(k, false);
    }
    // The control stays None for events about the pad itself, such as PadAdded and PadRemoved.
    void pad(eng::InputEvent::Type type, eng::PadControl c = eng::PadControl::None) {
        eng::InputEvent e{type};
        e.pad = c;
        world().input().push(e);
        frame();
    }
    bool braking() { return car().brakePressed; }
};

// Two sources hold the same brake, and it may open only when both have let go. The test releases
// them in both orders: first the key while the finger holds, then the finger while the key holds.
TEST_F(DesktopRaceControlsTest, TheKeysBrakeAndTheOnScreenBrakeNeverUndoEachOther) {
    load();
    startRace();
    // Fatal if it fails, because the rest of the test presses this button.
    ASSERT_TRUE(shown("Button_BrakeForAutoAccDigital"));
    key(eng::Key::Down, true);
    EXPECT_TRUE(braking());
    EXPECT_EQ(GameStateManager::timesBrakePressed, 1);

    press("Button_BrakeForAutoAccDigital");
    key(eng::Key::Down, false);
    EXPECT_TRUE(braking()) << "the finger still holds it";
    key(eng::Key::Down, true);
    release("Button_BrakeForAutoAccDigital");
    frame();
    EXPECT_TRUE(braking()) << "the key still holds it";
    key(eng::Key::Down, false);
    EXPECT_FALSE(braking());
    // The three presses are the key, the finger and the key again. The last two count although the
    // brake was already held by the other source.
    EXPECT_EQ(GameStateManager::timesBrakePressed, 3) << "each press counts, as the reminder needs";
}

TEST_F(DesktopRaceControlsTest, PAndStartOpenThePauseMenuAndTakeTheRaceBack) {
    load();
    startRace();
    tapKey(eng::Key::P);
    // One second is more than the menu's slide needs, and the race counts as paused only when the
    // slide is over.
    run(1);
    EXPECT_TRUE(hud().pauseMenu.paused);
    EXPECT_EQ(hud().pauseMenu.curMenu, 0);
    tapKey(eng::Key::Right);  // no driving in the pause menu
    EXPECT_FALSE(car().strafing);
    pad(eng::InputEvent::Type::PadDown, eng::PadControl::Start);
    pad(eng::InputEvent::Type::PadUp, eng::PadControl::Start);
    run(2.5);  // the 3-2-1 of the resume
    EXPECT_FALSE(hud().pauseMenu.paused);
    EXPECT_EQ(hud().pauseMenu.curMenu, -1);

    // Not over the continue offer: that dialog has its own answers.
    crash();
    // The name is set by hand to stand for an open dialog: this test sets up no video network, so
    // the crash makes no offer of its own.
    HUDManager::closeDialogCallback = "dailyContinueRejected";
    tapKey(eng::Key::P);
    run(0.5);
    EXPECT_NE(hud().pauseMenu.curMenu, 0);
}

// The right trigger is still down when the pad goes, and no PadUp will follow. The brake must
// therefore be let go by the removal itself, or the car would brake on after the resume.
TEST_F(DesktopRaceControlsTest, AGamepadUnpluggedMidRacePausesTheRace) {
    load();
    startRace();
    pad(eng::InputEvent::Type::PadAdded);
    pad(eng::InputEvent::Type::PadDown, eng::PadControl::RightTrigger);
    EXPECT_TRUE(braking());
    pad(eng::InputEvent::Type::PadRemoved);
    EXPECT_TRUE(hud().pauseMenu.paused);
    EXPECT_EQ(hud().pauseMenu.curMenu, 0) << "the pause menu, at once, as when the phone loses the focus";
    EXPECT_TRUE(shown("Panel_Buttons"));
    // The pause is there in the frame of the removal, while the brake is checked one frame later.
    frame();
    EXPECT_FALSE(braking()) << "the pad's brake went with it";
}

TEST_F(DesktopRaceControlsTest, SpaceFlashesRFiresAndHHonks) {
    load();
    startRace();
    // The flash depends on this setting, so a wrong start value is reported here and not as a
    // broken key.
    ASSERT_TRUE(GameStateManager::selektorEnabled);
    eng::GameObject* pool = car().lightGround.get();
    ASSERT_NE(pool, nullptr);
    // The flash and the H key sound the same source, which is why the end of one could silence the
    // other.
    eng::AudioSource* horn = world().find("SoundManager")->getComponent<SoundManager>()->audioCarHorn.get();
    ASSERT_NE(horn, nullptr);

    key(eng::Key::Space, true);
    EXPECT_TRUE(pool->activeSelf());
    EXPECT_TRUE(horn->isPlaying()) << "the flash honks, as its on-screen control does";
    run(0.5);
    EXPECT_TRUE(pool->activeSelf());
    // H goes down before Space goes up, so the two holds overlap. Ending the flash must put out
    // the light but leave the horn to H, and it stops only when H is released too.
    key(eng::Key::H, true);  // the horn held through the end of the flash
    key(eng::Key::Space, false);
    EXPECT_FALSE(pool->activeSelf());
    EXPECT_TRUE(horn->isPlaying());
    key(eng::Key::H, false);
    EXPECT_FALSE(horn->isPlaying());

    // Looked up before the key as well, so the rocket found afterwards can only come from this
    // shot.
    EXPECT_EQ(world().find("RocketPrefab"), nullptr);
    key(eng::Key::R, true);
    EXPECT_NE(world().find("RocketPrefab"), nullptr);
}

// The hint follows the last device used: keyboard text at the start, pad symbols after a pad
// button, the tap text after a touch. The language is set first because whole sentences are
// compared.
TEST_F(DesktopRaceControlsTest, TheFirstHintNamesTheControlsOfTheDeviceUsedLast) {
    eng::Localization::shared().setLanguage("English");
    load();
    eng::UILabel& hint = label("Arrows_Hint");
    EXPECT_EQ(hint.displayedText(), "← → change lane, ↓ brake");
    pad(eng::InputEvent::Type::PadDown, eng::PadControl::A);
    frame();  // the UI pass after the label changed
    EXPECT_EQ(hint.displayedText(), "◀ ▶ change lane, RT brake");
    touch(eng::InputEvent::Type::TouchDown, 1, 640, 100);
    touch(eng::InputEvent::Type::TouchUp, 1, 640, 100);
    frame();
    frame();
    EXPECT_EQ(hint.displayedText(), "Tap left or right to change lanes");

    // Remapped keys are the ones named, in the player's language.
    std::string error;
    // Only brake and laneLeft are remapped. The right lane key keeps its arrow, so the hint mixes
    // the new J with the old →.
    ASSERT_TRUE(world().input().actions().applySettings(
        R"({"keys": {"brake": ["Space"], "laneLeft": ["J"]}})", error));
    eng::Localization::shared().setLanguage("German");
    // The last input was a touch, so a key has to be pressed before the hint names keys again.
    key(eng::Key::H, true);
    frame();
    EXPECT_EQ(hint.displayedText(), "J → Spur wechseln, Space bremsen");
    // The localization is shared by the whole process, so later tests need English back.
    eng::Localization::shared().setLanguage("English");
}

}  // namespace
