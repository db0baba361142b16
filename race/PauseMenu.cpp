/*
 * Drives the pause menu through two pieces of state: curMenu, the screen that is up, and paused,
 * the freeze. Opening sets curMenu at once but freezes when the slide ends; closing clears curMenu
 * at once but thaws when the countdown ends. In those gaps the two values disagree, and the button
 * handlers rely on that to ignore presses. The slides and the countdown run on real time because
 * the world clock is nearly stopped.
 */
#include "race/PauseMenu.h"

#include "audio/SoundManager.h"
#include "core/GameStateManager.h"
#include "engine/platform/Device.h"
#include "engine/scene/World.h"
#include "frontend/LocalizeAtlas.h"
#include "frontend/OptionsSliderManager.h"
#include "race/HUDObjects.h"
#include "race/PanelSlides.h"
#include "race/ScreenCover.h"
#include "race/controls/SteeringPanels.h"
#include "save/SaveGameManager.h"

void PauseMenu::freezeWorld(eng::World& world, bool frozen) {
    world.setTimeScale(frozen ? FROZEN_TIME_SCALE : 1.0f);
}

void PauseMenu::pausePressed() {
    if (paused) {
        // During the resume countdown paused is still true while curMenu is already -1, so a press
        // neither restarts the countdown nor reopens the menu.
        if (curMenu != -1) moveOut();
        return;
    }
    // Not while the menu is still sliding in: a second slide would carry it off screen and thaw the race.
    if (curMenu == -1) moveIn();
}

void PauseMenu::moveIn() {
    eng::GameObject* menu = p_.ui.buttonsPanel.get();
    HUDObjects::show(p_.ui.buttonsPanel, true);
    if (SoundManager* sm = p_.sound.get()) sm->fadeOutAll(FADE_TIME);
    p_.cover.fadeBlackIn(FADE_TIME);
    const eng::Handle<eng::Component> host = &p_.host;
    if (menu)
        p_.slides.slideHorizontal(*menu, p_.menuDiff, FADE_TIME, [host, this] {
            if (host) pause(true);  // frozen once the menu is in
        });
    HUDObjects::show(p_.ui.hudPanel, false);
    // Set without waiting for the slide: this is what makes pausePressed() ignore a second press
    // while paused is still false.
    curMenu = 0;
}

void PauseMenu::moveInFast() {
    eng::GameObject* menu = p_.ui.buttonsPanel.get();
    p_.cover.showDark();
    // Already sliding in: it arrives (and freezes) now instead of sliding on behind a second freeze.
    if (menu && p_.slides.sliding(*menu)) {
        // finish() runs the completion that moveIn() gave the slide, and that calls pause(true).
        // Calling pause() here as well would toggle the freeze off again.
        p_.slides.finish(*menu);
        return;
    }
    HUDObjects::show(p_.ui.buttonsPanel, true);
    if (menu) menu->transform().translate({p_.menuDiff, 0, 0});
    HUDObjects::show(p_.ui.hudPanel, false);
    curMenu = 0;
    pause(true);
}

void PauseMenu::pause(bool /*showBanner*/) {
    paused = !paused;
    eng::World& w = p_.host.world();
    // The new state comes from the clock, not from the flag: a scale of 1 is frozen to 1e-8, and
    // 1e-8, being below 1, goes back to 1.
    freezeWorld(w, w.time().timeScale >= 1);
    if (paused) exitButtonReady = true;
}

void PauseMenu::moveOut() {
    p_.host.startSequence(CountDownAfterPause(true));
    p_.cover.fadeBlackOut(FADE_TIME);
    // Each branch reverses the slide that brought its screen in. A menu at x = 0 with menuDiff 800
    // opens to 800 and returns to 0; the options screen came in by -800 and leaves by +800. With
    // the options up, the menu has already gone back, so it is not moved.
    if (curMenu == 1) {
        if (eng::GameObject* options = p_.ui.optionsPanel.get())
            p_.slides.slideHorizontal(*options, p_.menuDiff, SLIDE_TIME, {});
        saveSettings();
        p_.steering.showCarFunctionButtons();
        eng::Device::setNeverSleep(true);  // as the race set it up
    } else if (curMenu == 0) {
        if (eng::GameObject* menu = p_.ui.buttonsPanel.get())
            p_.slides.slideHorizontal(*menu, -p_.menuDiff, SLIDE_TIME, {});
    }
    curMenu = -1;
}

void PauseMenu::saveSettings() {
    SaveGameManager::saveSoundVolume(SoundManager::soundVolume);
    SaveGameManager::saveMusicVolume(SoundManager::musicVolume);
    SaveGameManager::saveSteeringMode(
        OptionsSliderManager::steeringModeText(GameStateManager::controllerMode));
    SaveGameManager::saveAccelerationMode(
        GameStateManager::accelerationMode == AccelerationMode::AUTO ? "AUTO" : "MANUAL");
}

void PauseMenu::reopenHUDAfterPause() {
    HUDObjects::show(p_.ui.hudPanel, true);
    p_.steering.setupHUDForGameMode();
    p_.steering.SwitchSteeringPanelTo(GameStateManager::controllerMode, GameStateManager::accelerationMode);
}

eng::Sequence PauseMenu::CountDownAfterPause(bool fadeInMusic) {
    p_.ui.showCountdown("3");
    co_await eng::waitRealSeconds(0.5);
    p_.ui.showCountdown("2");
    // Half a second in, the 0.3 s slides started by moveOut() are over, so hiding the panels does
    // not cut them short.
    HUDObjects::show(p_.ui.buttonsPanel, false);
    HUDObjects::show(p_.ui.optionsPanel, false);
    co_await eng::waitRealSeconds(0.5);
    p_.ui.showCountdown("1");
    co_await eng::waitRealSeconds(0.5);
    p_.ui.showCountdown(LocalizeAtlas::getGoLabel());
    // The second toggle: it undoes the freeze 1.5 real seconds after the countdown began, before
    // the HUD and sound return.
    pause(true);
    reopenHUDAfterPause();
    if (SoundManager* sm = p_.sound.get()) {
        if (fadeInMusic)
            sm->fadeInAll(FADE_TIME, p_.continued);
        else
            sm->fadeInAllSounds(FADE_TIME, p_.continued);
    }
    co_await eng::waitRealSeconds(0.7);
    p_.ui.hideCountdown();
    exitButtonReady = true;
}

void PauseMenu::optionsPressed() {
    if (curMenu != 0) return;
    curMenu = 1;
    HUDObjects::show(p_.ui.optionsPanel, true);
    if (OptionsSliderManager* sliders = p_.optionsSliders.get()) sliders->initSliders();
    p_.steering.showOptionValues();
    if (eng::GameObject* options = p_.ui.optionsPanel.get())
        p_.slides.slideHorizontal(*options, -p_.menuDiff, SLIDE_TIME, {});
    // If the menu is still sliding in, this ends that slide first, which also triggers its freeze.
    if (eng::GameObject* menu = p_.ui.buttonsPanel.get())
        p_.slides.slideHorizontal(*menu, -p_.menuDiff, SLIDE_TIME, {});
}

void PauseMenu::optionsOKPressed() {
    if (curMenu != 1) return;
    if (SoundManager* sm = p_.sound.get()) sm->stopAllSounds();
    moveOut();
}

void PauseMenu::applicationPaused(bool pausedBySystem) {
    // Once moveInFast() has set paused, the matching resume call skips this block and just
    // restores the sleep setting; the player leaves the menu by hand.
    if (GameStateManager::gameState == GameState::RUNNING && !paused) {
        if (pausedBySystem) moveInFast();
        if (SoundManager* sm = p_.sound.get()) {
            sm->stopAllSounds();
            sm->stopMusic();
        }
    }
    eng::Device::setNeverSleep(!pausedBySystem);
}
