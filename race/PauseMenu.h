#pragma once
// The pause menu and the options screen of the race: opening (sliding in, or at once when the system
// pauses the game), the freeze, closing with the 3-2-1 resume countdown on real time, and the options
// screen's open and close with the saving of volumes and control settings.
#include "engine/scene/Component.h"

class OptionsSliderManager;
class PanelSlides;
class ScreenCover;
class SoundManager;
class SteeringPanels;
struct HUDObjects;

class PauseMenu {
public:
    static constexpr float FADE_TIME = 0.35f;          // seconds: slide in, sound and cover fades
    static constexpr float SLIDE_TIME = 0.3f;          // seconds: slides out, the options screen
    static constexpr float FROZEN_TIME_SCALE = 1e-8f;  // not 0: the platform keeps stepping

    // What the menu works with: the race screen's component (`host`, which runs the countdown), its
    // objects, the cover, the slides, the control panels, the sound, the options sliders; `menuDiff`,
    // the UI units the screens slide by; `continued`, whether the race's continue offer was made.
    struct Parts {
        eng::Component& host;
        const HUDObjects& ui;
        ScreenCover& cover;
        PanelSlides& slides;
        SteeringPanels& steering;
        const eng::Handle<SoundManager>& sound;
        const eng::Handle<OptionsSliderManager>& optionsSliders;
        const float& menuDiff;
        const bool& continued;
    };
    explicit PauseMenu(Parts parts) : p_(parts) {}

    bool paused = false;          // frozen by pause(); toggled, never set directly
    int curMenu = -1;             // -1 none, 0 the pause menu, 1 the options screen
    bool exitButtonReady = true;  // the back key may open the pause menu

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

    // The world's clock frozen (time scale 1e-8) or running (1).
    static void freezeWorld(eng::World& world, bool frozen);

private:
    void saveSettings();

    Parts p_;
};
