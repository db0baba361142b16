#pragma once
// The end of a race: the game-over panel with the final score, the score credited as cash, the best
// score kept, the game-service posts, the world frozen behind the panel; and the rewarded-video buttons
// of the results screen with their 500-cash reward dialog.
#include <string>

class HUDManager;

class RaceResults {
public:
    static constexpr float PANEL_Y = 180;        // UI units: where the game-over panel slides to
    static constexpr float SLIDE_TIME = 0.35f;   // seconds
    static constexpr int VIDEO_REWARD = 500;     // cash
    static constexpr float VUNGLE_SLIDE = -800;  // UI units: the video buttons leave the screen

    explicit RaceResults(HUDManager& hud) : hud_(hud) {}

    int finalizedScore = 0;

    void playGameOverScreen();
    void setNewScore();
    void ggsLeaderboardsPressed();
    void ggsAchievementsPressed();

    void watchVideoPressed();
    void watchVideo500Pressed();
    void adEnded(bool isWatchedFull);
    void displayRewardDialog(int reward);
    void vungleRewardBackPressed();

    // The score rounded to the nearest whole number, halves to the even neighbour.
    static int finalize(float score);

private:
    HUDManager& hud_;
};
