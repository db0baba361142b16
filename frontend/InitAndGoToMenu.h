#pragma once
// The game's start-up, on the logo scene: sets the frame rate, brings the livery unlocks from the saved
// game into the run, writes the first-played date once, signs in to game services when the player has
// not signed out, starts the video service, then opens the menu as soon as the cross-promotion data is
// ready, but not before 1.5 s and at the latest after 4 s (counted in fixed steps). It survives scene
// changes; once the menu is asked for it never asks again.
#include "engine/scene/Component.h"

class InitAndGoToMenu : public eng::Component {
public:
    static constexpr double MIN_WAIT = 1.5;  // seconds before the menu may open
    static constexpr double MAX_WAIT = 4.0;  // seconds after which it opens anyway

    double crossWaitTimer = 0;  // seconds of fixed steps since start-up
    bool loadingStarted = false;

    void awake() override;
    void start() override;
    void fixedUpdate() override;

    // The start-up steps, in order (called once by start).
    static void initialize();

private:
    void goToMenu();
};
