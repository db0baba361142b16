#pragma once
// The race screen: the life of one race (start-up, the 3-2-1 countdown, the crash with its one continue
// offer, the hand-over to the results, the back key, the ways out through the loading scene) and the
// controls it relays to the car. One object named "HUDManager" in each race scene; the on-screen
// controls find it by that name.
//
// The rest of the screen is done by helpers that own their state and are called directly: the pause
// menu and options screen, the scoring, the results, the panel slides, the control panels, the hints,
// the screen cover and the headlight flash. What the car and the traffic tell (a pass, the road edge, a
// crash) reaches the screen as events. The screen's UI data calls the operations registered by name
// (buttons); C++ calls everything directly.
#include <string>

#include "car/HeadlightFlash.h"
#include "core/GameEnums.h"
#include "core/ProductConfig.h"
#include "race/BackKeyDialog.h"
#include "race/HUDObjects.h"
#include "race/PanelSlides.h"
#include "race/PauseMenu.h"
#include "race/RaceHints.h"
#include "race/RaceResults.h"
#include "race/RaceScoring.h"
#include "race/ScreenCover.h"
#include "race/controls/CarControls.h"
#include "race/controls/SteeringPanels.h"

class AndroidNativeShare;
class CarCollisionDetector;
class CarMover;
class LaneSource;
class OptionsSliderManager;
class SoundManager;

class HUDManager : public CarControls {
public:
    static constexpr float MODAL_LEVEL_1 = ScreenCover::MODAL_LEVEL_1;  // drawing depth of the screen cover
    static constexpr float MODAL_LEVEL_2 = ScreenCover::MODAL_LEVEL_2;  // ... with the reward dialog up

    // Class-wide --------------------------------------------------------------------------------------
    static inline float curScore = 0;  // the running score of the race (whole numbers)
    // The name of the dialog the back key closes while one is open ("dailyContinueRejected",
    // "vungleRewardBackPressed"); empty when none is.
    static inline std::string closeDialogCallback;

    // Scene data --------------------------------------------------------------------------------------
    eng::Handle<eng::GameObject>
        uiRoot;  // the race screen's UI (model "ui/race_hud"), where panels are found
    eng::Handle<eng::GameObject> panel_dont_forget_brakes_middle;  // the brake reminder
    eng::Handle<eng::GameObject> panel_brake_helper, panel_gas_helper, panel_auto_acc_helper;  // help panels
    float menuDiff = 1152;  // UI units the pause menu and the options screen slide by
    std::string shareSubject = ProductConfig::current().name;         // the share text's subject
    std::string googlePlayLink = ProductConfig::current().storeLink;  // the store page in the share text

    // Flow state --------------------------------------------------------------------------------------
    bool dailyContinuedOnce = false;    // the continue offer was made in this race
    bool shouldRewardContinue = false;  // the video now playing was started from the continue offer

    // Found once ---------------------------------------------------------------------------------------
    HUDObjects ui;                   // panels, buttons and labels, when the scene is created
    eng::Handle<CarMover> carMover;  // on the object tagged "body", at start
    eng::Handle<CarCollisionDetector> carCollisionDetector;  // on "body" too
    eng::Handle<LaneSource> randomCarSpawner;                // "RandomCarSpawner", for the headlight flash
    eng::Handle<SoundManager> soundManager;                  // "SoundManager", optional
    eng::Handle<AndroidNativeShare> androidNativeShare;      // "AndroidNativeShare"
    eng::Handle<OptionsSliderManager> optionsSliderManager;  // on "OptionsSliderManager", optional

    // The screen's parts -----------------------------------------------------------------------------
    BackKeyDialog dialog{closeDialogCallback};
    ScreenCover cover{*this, ui};
    PanelSlides slides{*this};
    SteeringPanels steering{ui, carMover};
    PauseMenu pauseMenu{{*this, ui, cover, slides, steering, soundManager, optionsSliderManager, menuDiff,
                         dailyContinuedOnce}};
    RaceScoring scoring{*this, ui, carMover, curScore};
    RaceResults results{{*this, ui, cover, slides, pauseMenu, dialog, soundManager, curScore}};
    RaceHints hints{
        *this,
        ui,
        {panel_dont_forget_brakes_middle, panel_brake_helper, panel_gas_helper, panel_auto_acc_helper}};
    HeadlightFlash headlights{carMover, randomCarSpawner, soundManager};

    // Race flow ----------------------------------------------------------------------------------------
    eng::Sequence CountDown();
    eng::Sequence waitAndOver();
    void watchVideoContinuePressed();
    void dailyContinueAccepted();
    void dailyContinueRejected();
    void afterDailyContinueAnim();
    void restartPressed();
    void mainMenuPressed();
    void garagePressed();
    void setupSleepTimeout();
    // A rewarded video ended: the continue when the offer started it, else the results' reward.
    void adEnded(bool isWatchedFull);

    // Controls relayed to the car ---------------------------------------------------------------------------
    void leftPressed(bool pressed) override;
    void rightPressed(bool pressed) override;
    void gasPressed(bool pressed) override;
    void brakePressed(bool pressed) override;
    void selektorPressed(bool pressed) override;
    void sirenPressed() override;
    void shareScreenPressed() override;
    void pausePressed() override { pauseMenu.pausePressed(); }
    bool dialogOpen() const override { return dialog.isOpen(); }

    // What the car and the traffic tell (heard as events) -------------------------------------------------
    void playWow(float posX, float carSpeed) { scoring.playWow(posX, carSpeed); }  // a car passed
    void breakCombo() {}  // a road-edge hit; a sprint race keeps no combo to break

    // For the trace.
    bool isPaused() const { return pauseMenu.paused; }
    int currentMenu() const { return pauseMenu.curMenu; }
    bool backKeyReady() const { return pauseMenu.exitButtonReady; }
    int wowTextNo() const { return scoring.curWowTextNo; }
    float displayedSpeed() const { return scoring.speed; }
    int finalizedScore() const { return results.finalizedScore; }

    void awake() override;
    void start() override;
    void onEnable() override;
    void onDisable() override;
    void update() override;
    void fixedUpdate() override;
    void onApplicationPause(bool pausedBySystem) override;

private:
    void findSceneComponents();
    void listenToTheRace();
    void leaveRace(const char* menu, bool restoreSleepSetting);
    void crashTest();

    bool crashHeard_ = false;  // the car crashed since the last crash test
};
