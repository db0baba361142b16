#pragma once
// The pause menu and the options screen of the race: opening (sliding in, or at once when the system
// pauses the game), the freeze, closing with the 3-2-1 resume countdown on real time, and the options
// screen's open and close with the saving of volumes and control settings.
#include "engine/scene/Sequence.h"

class HUDManager;

class PauseMenu {
public:
    static constexpr float FADE_TIME = 0.35f;  // seconds: slide in, sound and cover fades
    static constexpr float SLIDE_TIME = 0.3f;  // seconds: slides out, the options screen

    explicit PauseMenu(HUDManager& hud) : hud_(hud) {}

    // Pause button and back key: opens the menu, or closes it when the race is paused with a menu up.
    void pausePressed();
    void moveIn();      // slides the pause menu in, then freezes
    void moveInFast();  // the menu at once, frozen at once (the system paused the game)
    void moveOut();     // slides the open screen out and starts the resume countdown
    // Toggles the freeze (the argument has no effect).
    void pause(bool showBanner);
    void reopenHUDAfterPause();
    // 3-2-1-go on real time while the world is frozen, then unfreezes.
    eng::Sequence CountDownAfterPause(bool fadeInMusic);

    void optionsPressed();
    void optionsOKPressed();
    // The system paused (true) or resumed (false) the application.
    void applicationPaused(bool pausedBySystem);

private:
    void saveSettings();

    HUDManager& hud_;
};
