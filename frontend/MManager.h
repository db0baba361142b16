#pragma once
// The menu controller of "menu" and of the garage "carselect_new": the terms-of-service agreement on
// the first start, the main cross-promotion dialog, the exit confirmation, the game-services buttons,
// the options, and the way into a race through the cars dialog (livery) and the levels dialog
// (location).
//
// Every dialog is a panel that fades in and out; `currentMenu` tells the back key what to do:
//   0 main menu -> exitPressed          1 exit dialog -> exitNoPressed
//   2 options -> optionsBackPressed     3 levels dialog -> levelClosePressed
//   4 main cross -> CrossMainClosePressed  7 cars dialog -> carsClosePressed
//  -1 a fade is running -> nothing
// The agreement panel has no state of its own: the back key behind it opens the exit dialog.
//
// Buttons that lead on act only in the state they belong to (Play in the main menu, a livery in the
// cars dialog, a location in the levels dialog), so a second quick press, which lands during the fade
// or after the race was asked for, changes nothing.
#include <array>

#include "engine/scene/Component.h"

namespace eng {
class UIButton;
class UIPanel;
class UISlider;
class UISprite;
}  // namespace eng
class SoundManager;

class MManager : public eng::Component {
public:
    static constexpr float FADE_SPEED = 2.2f;  // opacity per second

    // Scene data (every reference is required: a menu scene without one fails to load).
    eng::Handle<eng::UIPanel> confirmExitDialog, optionsDialog, levelsDialog, carsDialog, crossMainDialog;
    eng::Handle<eng::GameObject> agreementPanel;
    eng::Handle<eng::UISprite> crossAd;  // the main cross dialog's picture
    eng::Handle<eng::UISprite> exitAd1;  // the exit dialog's first cross picture
    eng::Handle<eng::UISprite> exitAd2;  // optional: the second, shown only when there are exactly two
    eng::Handle<eng::GameObject> googleSignInButton, googleSignOutButton, gpgsPanel;
    eng::Handle<eng::UISlider> soundSlider, musicSlider;
    eng::Handle<eng::UIButton> watchCar1Button, watchCar2Button, watchCar3Button, watchCar4Button;
    // The garage: the cars dialog opens at start, and the back key in the main state goes to the menu
    // scene instead of asking to quit.
    bool garage = false;

    // Run-time state.
    eng::Handle<SoundManager> soundManager;
    int currentMenu = 0;
    int carIndexToGive = 0;       // the livery the next completed video unlocks
    bool mainCrossAsked = false;  // this visit asked the cross promotion for its main cross
    bool signInAsked = false;     // the player asked for the sign-in now under way
    bool sceneRequested = false;  // a scene change was asked for: every further press is ignored

    void awake() override;
    void onEnable() override;
    void onDisable() override;
    void start() override;
    void update() override;

    // Fades (one step a frame); neither resets the opacity first.
    eng::Sequence fadeInPanel(eng::Handle<eng::UIPanel> panel, int curMenu);
    eng::Sequence fadeOutPanel(eng::Handle<eng::UIPanel> panel, int curMenu);
    eng::Sequence WaitAndShowMainCross();
    eng::Sequence WaitAndCheckVideo();
    void ShowMainCross();
    void backPressed();  // what the back key does in the current state

    // Main menu, exit dialog, cross promotion.
    void exitPressed();
    void exitNoPressed();
    void exitYesPressed();
    void exitCross1Pressed();
    void exitCross2Pressed();
    void iconCrossPressed();
    void CrossMainPressed();
    void CrossMainClosePressed();
    void moreAppsPressed();
    void termsOfServicePressed();
    void privacyPolicyPressed();
    void AgreeStartPressed();
    void menuScenePressed();  // the garage's way back to the main menu scene

    // Game services.
    void googleSignInPressed();
    void googleSignOutPressed();
    void scoresPressed();
    void trophiesPressed();
    void updateGpgsUI(bool isSignedIn);

    // Options.
    void optionsPressed();
    void optionsBackPressed();
    void soundSliderChanged();
    void musicSliderChanged();

    // Cars and levels.
    void playPressed();
    void carPressed(int livery);
    void car0Pressed() { carPressed(0); }
    void car1Pressed() { carPressed(1); }
    void car2Pressed() { carPressed(2); }
    void car3Pressed() { carPressed(3); }
    void car4Pressed() { carPressed(4); }
    void watchVideoForCarPressed(int livery);
    void watchVideoForCar1Pressed() { watchVideoForCarPressed(1); }
    void watchVideoForCar2Pressed() { watchVideoForCarPressed(2); }
    void watchVideoForCar3Pressed() { watchVideoForCarPressed(3); }
    void watchVideoForCar4Pressed() { watchVideoForCarPressed(4); }
    void carsClosePressed();
    void levelClosePressed();
    void level1Pressed();
    void level2Pressed();
    void DidCompleteRewardedVideoEvent();
    void DidCloseRewardedVideoEvent() {}
    void updateCarButtons();
    void checkButtons();

    static bool hasCar(int livery);  // livery 0 always; 1..4 by their run-wide flags

private:
    std::array<eng::UIButton*, 4> watchButtons() const;
    void fadeIn(const eng::Handle<eng::UIPanel>& panel, int curMenu);
    void fadeOut(const eng::Handle<eng::UIPanel>& panel, int curMenu);
    void goThroughLoading(const char* menuToLoad);
    void setWatchButtonsEnabled(bool enabled);
    void signInSucceeded();
    void signInFailed();
};
