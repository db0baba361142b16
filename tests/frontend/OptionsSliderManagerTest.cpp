// The volume panel in the menu's options dialog and in the race's options screen.
#include "frontend/OptionsSliderManager.h"

#include <gtest/gtest.h>

#include "audio/SoundManager.h"
#include "core/ComfortOptions.h"
#include "core/GameStateManager.h"
#include "engine/platform/Device.h"
#include "engine/ui/UILabel.h"
#include "frontend/ComfortSettings.h"
#include "frontend/MenuTestWorld.h"
#include "race/HUDManager.h"
#include "save/SaveGameManager.h"

namespace {

using menu_test::MenuTest;

// The panel ignores slider changes during its first second, so the same setValue call is made
// before and after that limit.
TEST_F(MenuTest, TheOptionsSlidersAreIgnoredForTheirFirstSecondThenChangeTheVolume) {
    openMenu();  // the first run: both volumes 0.75
    ASSERT_FLOAT_EQ(SoundManager::soundVolume, 0.75f);
    click("Button_Options");
    settle();
    eng::UISlider& sound = on<eng::UISlider>("Slider_Sound");
    EXPECT_FLOAT_EQ(sound.value, 0.75f);
    sound.setValue(0.2f);
    EXPECT_FLOAT_EQ(SoundManager::soundVolume, 0.75f) << "within the first second";
    // 0.7 alone is short of the second; the frames that settle ran while the dialog faded in make
    // up the rest.
    run(0.7);
    sound.setValue(0.3f);
    EXPECT_FLOAT_EQ(SoundManager::soundVolume, 0.3f);
    on<eng::UISlider>("Slider_Music").setValue(0.4f);
    EXPECT_FLOAT_EQ(SoundManager::musicVolume, 0.4f);
    // Switching a channel off silences it; on again brings back the volume it had when the panel started.
    click("Toggle_Sound");
    EXPECT_FLOAT_EQ(SoundManager::soundVolume, 0.0f);
    EXPECT_FALSE(visible("Slider_Sound"));
    click("Toggle_Sound");
    // Back to 0.75, the volume at the panel's start, and not to the 0.3 set by the slider just
    // before the switch.
    EXPECT_FLOAT_EQ(SoundManager::soundVolume, 0.75f);
    EXPECT_TRUE(visible("Slider_Sound"));
}

TEST_F(MenuTest, TurningTheMusicOnFromSilencePutsItAtThreeQuarters) {
    // Marks the game as played before, so the menu takes the stored volumes below and not the 0.75
    // of a first run. All three must be stored before the menu opens.
    SaveGameManager::savePlayedOnce(true);
    SaveGameManager::saveSoundVolume(0.5f);
    SaveGameManager::saveMusicVolume(0.0f);
    openMenu();
    click("Button_Options");
    settle();
    EXPECT_FALSE(on<eng::UIToggle>("Toggle_Music").value);
    EXPECT_FALSE(visible("Slider_Music")) << "a silent channel shows no slider";
    EXPECT_TRUE(visible("Slider_Sound"));
    // Gets past the first second, in which the panel ignores slider changes.
    run(1);
    click("Toggle_Music");
    // The volume at the panel's start was 0, so bringing that back would leave the music silent;
    // 0.75 takes its place.
    EXPECT_FLOAT_EQ(SoundManager::musicVolume, 0.75f);
    EXPECT_TRUE(visible("Slider_Music"));
    EXPECT_FLOAT_EQ(on<eng::UISlider>("Slider_Music").value, 0.75f);
}

TEST_F(MenuTest, ClosingTheOptionsStoresTheVolumesAndTheControlSettings) {
    openMenu();
    // Set once the menu is open, so these are the modes in force when the dialog closes: DIGITAL
    // is stored as "TOUCH" and AUTO as "AUTO".
    GameStateManager::controllerMode = ControllerMode::DIGITAL;  // the on-screen buttons
    GameStateManager::accelerationMode = AccelerationMode::AUTO;
    click("Button_Options");
    settle();
    run(1);
    on<eng::UISlider>("Slider_Music").setValue(0.25f);
    back();  // the options' back key is their OK
    EXPECT_EQ(SaveGameManager::getSteeringMode(), "TOUCH");
    EXPECT_EQ(SaveGameManager::getAccelerationMode(), "AUTO");
    EXPECT_FLOAT_EQ(SaveGameManager::getMusicVolume(), 0.25f);
    // The sound slider was not touched, yet its volume is stored as well, at the first run's 0.75.
    EXPECT_FLOAT_EQ(SaveGameManager::getSoundVolume(), 0.75f);
    settle();
    EXPECT_EQ(menu().currentMenu, 0);
    EXPECT_FALSE(visible("Dialog_Options"));
}

TEST_F(MenuTest, TheMenusOptionsHoldTheComfortSettingsTooAndStoreThemAtOnce) {
    // Stored before the menu opens, so the switch has to read its state from the save; the other
    // two settings keep their defaults.
    ComfortSettings::setLargeHudText(nullptr, true);
    openMenu();
    click("Button_Options");
    settle();
    EXPECT_TRUE(on<eng::UIToggle>("Toggle_Large_Text").value) << "the dialog shows what is stored";
    EXPECT_FALSE(on<eng::UIToggle>("Toggle_Battery_Saver").value);
    EXPECT_EQ(on<eng::UILabel>("Label_Shake_Value").key, "label_shake_full");
    click("Toggle_Battery_Saver");
    click("Button_Camera_Shake");
    // Reads the setting back from the stored file, so a value held only in memory would not pass.
    // The dialog is still open here.
    EXPECT_TRUE(fromDisk([] { return SaveGameManager::getBatterySaver(); }))
        << "stored before the dialog closes";
    EXPECT_EQ(fromDisk([] { return SaveGameManager::getCameraShake(); }), "REDUCED");
    // One press moves the camera shake a single step, from full to reduced, and the label follows
    // at once.
    EXPECT_EQ(on<eng::UILabel>("Label_Shake_Value").key, "label_shake_reduced");
    // The battery saver also takes effect immediately, as a lower frame rate cap on the device.
    EXPECT_EQ(eng::Device::frameRateCap(), ComfortOptions::BATTERY_SAVER_FPS);
}

// Runs the same volume panel in the race screen's world, without the menu's scenes or its
// controller.
class RaceOptionsTest : public race_test::RaceScreenTest {};

TEST_F(RaceOptionsTest, TheRaceOptionsShowTheRealVolumesAndChangeAndKeepThem) {
    SaveGameManager::savePlayedOnce(true);
    SaveGameManager::saveSoundVolume(0.75f);
    SaveGameManager::saveMusicVolume(0.75f);
    load();
    startRace();
    click("Pause_Button");
    // Lets the pause screen come up before its options button is clicked.
    run(0.4);
    click("Button_Options");
    eng::UISlider* sound = object("Slider_Sound").getComponent<eng::UISlider>();
    eng::UISlider* music = object("Slider_Music").getComponent<eng::UISlider>();
    ASSERT_TRUE(sound && music);
    EXPECT_FLOAT_EQ(sound->value, 0.75f);
    EXPECT_FLOAT_EQ(music->value, 0.75f);
    sound->setValue(0.1f);
    EXPECT_FLOAT_EQ(SoundManager::soundVolume, 0.75f) << "within the first second";
    run(1.1);  // the world is frozen: the guard counts real time
    sound->setValue(0.4f);
    EXPECT_FLOAT_EQ(SoundManager::soundVolume, 0.4f);
    click("Toggle_Music");
    EXPECT_FLOAT_EQ(SoundManager::musicVolume, 0.0f);
    click("Button_Options_OK");
    // OK stores both channels as they are now: 0.4 from the slider, and 0 for the music that was
    // switched off, not the 0.75 it started with.
    EXPECT_FLOAT_EQ(SaveGameManager::getSoundVolume(), 0.4f);
    EXPECT_FLOAT_EQ(SaveGameManager::getMusicVolume(), 0.0f);
}

}  // namespace
