#pragma once
// The end of a race: the game-over panel with the final score, the score credited as cash, the best
// score kept, the game-service posts, the world frozen behind the panel; and the rewarded-video buttons
// of the results screen with their 500-cash reward dialog.
#include "engine/scene/Component.h"

class BackKeyDialog;
class PanelSlides;
class PauseMenu;
class ScreenCover;
class SoundManager;
struct HUDObjects;

class RaceResults {
public:
    static constexpr float PANEL_Y = 180;        // UI units: where the game-over panel slides to
    static constexpr float SLIDE_TIME = 0.35f;   // seconds
    static constexpr int VIDEO_REWARD = 500;     // cash
    static constexpr float VUNGLE_SLIDE = -800;  // UI units: the video buttons leave the screen

    // What the results work with: the race screen's component (`host`, which runs the panel's slide),
    // its objects, the cover, the slides, the pause (which freezes the world behind the panel), the
    // dialog the back key closes, the sound, and the race's running score.
    struct Parts {
        eng::Component& host;
        const HUDObjects& ui;
        ScreenCover& cover;
        PanelSlides& slides;
        PauseMenu& pause;
        BackKeyDialog& dialog;
        const eng::Handle<SoundManager>& sound;
        const float& score;
    };
    explicit RaceResults(Parts parts) : p_(parts) {}

    int finalizedScore = 0;

    void playGameOverScreen();
    void setNewScore();  // the panel has arrived
    void ggsLeaderboardsPressed();
    void ggsAchievementsPressed();

    void watchVideoPressed();
    void watchVideo500Pressed();
    // A video watched on the results screen (not the continue offer's): the 500 cash, shown in a dialog.
    void videoRewardEarned();
    void displayRewardDialog(int reward);
    void vungleRewardBackPressed();

    // The score rounded to the nearest whole number, halves to the even neighbour.
    static int finalize(float score);

private:
    Parts p_;
};
