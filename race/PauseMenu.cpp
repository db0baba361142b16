#include "race/PauseMenu.h"

#include "audio/SoundManager.h"
#include "core/GameStateManager.h"
#include "engine/platform/Device.h"
#include "engine/scene/World.h"
#include "engine/ui/UILabel.h"
#include "frontend/LocalizeAtlas.h"
#include "race/HUDManager.h"
#include "save/SaveGameManager.h"

namespace {

std::string_view steeringModeText(ControllerMode mode) {
    switch (mode) {
        case ControllerMode::ANALOG:
            return "TILT";
        case ControllerMode::DIGITAL:
            return "TOUCH";
        case ControllerMode::WHEEL:
            return "WHEEL";
    }
    return "TILT";
}

}  // namespace

void PauseMenu::pausePressed() {
    if (hud_.paused) {
        if (hud_.curMenu != -1) moveOut();
        return;
    }
    // Not while the menu is still sliding in: a second slide would carry it off screen and thaw the race.
    if (hud_.curMenu == -1) moveIn();
}

void PauseMenu::moveIn() {
    eng::GameObject* menu = hud_.ui.buttonsPanel.get();
    HUDManager::show(hud_.ui.buttonsPanel, true);
    if (SoundManager* sm = hud_.sound()) sm->fadeOutAll(FADE_TIME);
    hud_.cover.fadeBlackIn(FADE_TIME);
    if (menu) hud_.slides.slideHorizontal(*menu, hud_.menuDiff, FADE_TIME, "pause", true);
    HUDManager::show(hud_.ui.hudPanel, false);
    hud_.curMenu = 0;
}

void PauseMenu::moveInFast() {
    eng::GameObject* menu = hud_.ui.buttonsPanel.get();
    hud_.cover.showDark();
    // Already sliding in: it arrives (and freezes) now instead of sliding on behind a second freeze.
    if (menu && hud_.slides.sliding(*menu)) {
        hud_.slides.finish(*menu);
        return;
    }
    HUDManager::show(hud_.ui.buttonsPanel, true);
    if (menu) menu->transform().translate({hud_.menuDiff, 0, 0});
    HUDManager::show(hud_.ui.hudPanel, false);
    hud_.curMenu = 0;
    pause(true);
}

void PauseMenu::pause(bool /*showBanner*/) {
    hud_.paused = !hud_.paused;
    hud_.freezeWorld(hud_.world().time().timeScale >= 1);
    if (hud_.paused) hud_.exitButtonReady = true;
}

void PauseMenu::moveOut() {
    hud_.startSequence(CountDownAfterPause(true));
    hud_.cover.fadeBlackOut(FADE_TIME);
    if (hud_.curMenu == 1) {
        if (eng::GameObject* options = hud_.ui.optionsPanel.get())
            hud_.slides.slideHorizontal(*options, hud_.menuDiff, SLIDE_TIME, {}, true);
        saveSettings();
        hud_.steering.showCarFunctionButtons();
        hud_.setupSleepTimeout();
    } else if (hud_.curMenu == 0) {
        if (eng::GameObject* menu = hud_.ui.buttonsPanel.get())
            hud_.slides.slideHorizontal(*menu, -hud_.menuDiff, SLIDE_TIME, {}, true);
    }
    hud_.curMenu = -1;
}

void PauseMenu::saveSettings() {
    SaveGameManager::saveSoundVolume(SoundManager::soundVolume);
    SaveGameManager::saveMusicVolume(SoundManager::musicVolume);
    SaveGameManager::saveSteeringMode(steeringModeText(GameStateManager::controllerMode));
    SaveGameManager::saveAccelerationMode(
        GameStateManager::accelerationMode == AccelerationMode::AUTO ? "AUTO" : "MANUAL");
}

void PauseMenu::reopenHUDAfterPause() {
    HUDManager::show(hud_.ui.hudPanel, true);
    hud_.setupHUDForGameMode();
    hud_.SwitchSteeringPanelTo(GameStateManager::controllerMode, GameStateManager::accelerationMode);
}

eng::Sequence PauseMenu::CountDownAfterPause(bool fadeInMusic) {
    hud_.setCountdownText("3");
    co_await eng::waitRealSeconds(0.5);
    hud_.setCountdownText("2");
    HUDManager::show(hud_.ui.buttonsPanel, false);
    HUDManager::show(hud_.ui.optionsPanel, false);
    co_await eng::waitRealSeconds(0.5);
    hud_.setCountdownText("1");
    co_await eng::waitRealSeconds(0.5);
    hud_.setCountdownText(LocalizeAtlas::getGoLabel());
    pause(true);
    reopenHUDAfterPause();
    if (SoundManager* sm = hud_.sound()) {
        if (fadeInMusic)
            sm->fadeInAll(FADE_TIME, hud_.dailyContinuedOnce);
        else
            sm->fadeInAllSounds(FADE_TIME, hud_.dailyContinuedOnce);
    }
    co_await eng::waitRealSeconds(0.7);
    if (eng::UILabel* label = hud_.ui.countDownText.get()) {
        label->setEnabled(false);
        label->gameObject().setActive(false);
    }
    hud_.exitButtonReady = true;
}

void PauseMenu::optionsPressed() {
    if (hud_.curMenu != 0) return;
    hud_.curMenu = 1;
    HUDManager::show(hud_.ui.optionsPanel, true);
    if (eng::Component* sliders = hud_.optionsSliderManager.get()) sliders->invoke("initSliders");
    hud_.steering.showOptionValues();
    if (eng::GameObject* options = hud_.ui.optionsPanel.get())
        hud_.slides.slideHorizontal(*options, -hud_.menuDiff, SLIDE_TIME, {}, true);
    if (eng::GameObject* menu = hud_.ui.buttonsPanel.get())
        hud_.slides.slideHorizontal(*menu, -hud_.menuDiff, SLIDE_TIME, {}, true);
}

void PauseMenu::optionsOKPressed() {
    if (hud_.curMenu != 1) return;
    if (SoundManager* sm = hud_.sound()) sm->stopAllSounds();
    moveOut();
}

void PauseMenu::applicationPaused(bool pausedBySystem) {
    if (GameStateManager::gameState == GameState::RUNNING && !hud_.paused) {
        if (pausedBySystem) moveInFast();
        if (SoundManager* sm = hud_.sound()) {
            sm->stopAllSounds();
            sm->stopMusic();
        }
    }
    eng::Device::setNeverSleep(!pausedBySystem);
}
