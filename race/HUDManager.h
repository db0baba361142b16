#pragma once
// The race screen: the life of one race (start-up, the 3-2-1 countdown, the pause menu and the resume
// countdown, the application paused by the system, the back key, the crash with its one continue offer,
// the results and the ways out through the loading scene), the score with its rising overtake texts and
// the speed-up schedule, the results with cash and best score, and the in-race panels. One object named
// "HUDManager" in each race scene; the car, the traffic and the on-screen controls find it by that name.
//
// The operations keep the names other parts of the game call. Their work is split by concern into the
// helpers below; this class holds the race's flow state and dispatches the operations that are invoked
// by their name as text (tween completions, the back key's dialog callback).
#include <string>
#include <string_view>

#include <glm/glm.hpp>

#include "car/CarControls.h"
#include "core/GameEnums.h"
#include "core/ProductConfig.h"
#include "engine/scene/Component.h"
#include "race/HUDObjects.h"
#include "race/HeadlightFlash.h"
#include "race/PanelSlides.h"
#include "race/PauseMenu.h"
#include "race/RaceHints.h"
#include "race/RaceResults.h"
#include "race/RaceScoring.h"
#include "race/ScreenCover.h"
#include "race/SteeringPanels.h"

class AndroidNativeShare;
class CarCollisionDetector;
class CarMover;
class RandomCarSpawner;
class SoundManager;

class HUDManager : public CarControls {
public:
    static constexpr float MODAL_LEVEL_1 = 50;         // drawing depth of the screen cover
    static constexpr float MODAL_LEVEL_2 = 255;        // ... with the reward dialog up
    static constexpr float FROZEN_TIME_SCALE = 1e-8f;  // not 0: the platform keeps stepping
    static constexpr float COVER_ALPHA = 0.75f;        // the screen cover when dark

    // Class-wide --------------------------------------------------------------------------------------
    static inline float curScore = 0;  // the running score of the race (whole numbers)
    // The HUD operation the back key invokes while a dialog is open; empty when none is.
    static inline std::string closeDialogCallback;

    // Scene data --------------------------------------------------------------------------------------
    eng::Handle<eng::GameObject>
        uiRoot;  // the race screen's UI (model "ui/race_hud"), where panels are found
    eng::Handle<eng::GameObject> panel_dont_forget_brakes_middle;  // the brake reminder
    eng::Handle<eng::GameObject> panel_brake_helper, panel_gas_helper, panel_auto_acc_helper;  // help panels
    float menuDiff = 1152;  // UI units the pause menu and the options screen slide by
    std::string shareSubject = ProductConfig::current().name;        // the share text's subject
    std::string googlePlayLink = ProductConfig::current().storeLink;  // the store page in the share text

    // Flow state --------------------------------------------------------------------------------------
    bool paused = false;                // frozen by pause(); toggled, never set directly
    int curMenu = -1;                   // -1 none, 0 the pause menu, 1 the options screen
    bool exitButtonReady = true;        // the back key may open the pause menu
    bool dailyContinuedOnce = false;    // the continue offer was made in this race
    bool shouldRewardContinue = false;  // the video now playing was started from the continue offer

    // Found once ---------------------------------------------------------------------------------------
    HUDObjects ui;                   // panels, buttons and labels, when the scene is created
    eng::Handle<CarMover> carMover;  // on the object tagged "body", at start
    eng::Handle<CarCollisionDetector> carCollisionDetector;  // on "body" too
    eng::Handle<RandomCarSpawner> randomCarSpawner;          // "RandomCarSpawner", for the headlight flash
    eng::Handle<SoundManager> soundManager;                  // "SoundManager", optional
    eng::Handle<AndroidNativeShare> androidNativeShare;      // "AndroidNativeShare"
    eng::Handle<eng::Component> optionsSliderManager;  // the component on "OptionsSliderManager", optional

    // Concerns -----------------------------------------------------------------------------------------
    ScreenCover cover{*this};
    PanelSlides slides{*this};
    PauseMenu pauseMenu{*this};
    RaceScoring scoring{*this};
    RaceResults results{*this};
    SteeringPanels steering{*this};
    RaceHints hints{*this};
    HeadlightFlash headlights{*this};

    // Race flow ----------------------------------------------------------------------------------------
    eng::Sequence CountDown();
    void pausePressed() { pauseMenu.pausePressed(); }
    void moveIn() { pauseMenu.moveIn(); }
    void moveInFast() { pauseMenu.moveInFast(); }
    void moveOut() { pauseMenu.moveOut(); }
    void pause(bool showBanner) { pauseMenu.pause(showBanner); }
    void pauseTrue() { pause(true); }  // the by-name form
    void reopenHUDAfterPause() { pauseMenu.reopenHUDAfterPause(); }
    eng::Sequence CountDownAfterPause(bool fadeInMusic) { return pauseMenu.CountDownAfterPause(fadeInMusic); }
    eng::Sequence waitAndOver();
    void watchVideoContinuePressed();
    void dailyContinueAccepted();
    void dailyContinueRejected();
    void afterDailyContinueAnim();
    void restartPressed();
    void mainMenuPressed();
    void garagePressed();
    void setupSleepTimeout();

    // Controls relayed to the car ---------------------------------------------------------------------------
    void leftPressed(bool pressed) override;
    void rightPressed(bool pressed) override;
    void gasPressed(bool pressed) override;
    void brakePressed(bool pressed) override;
    void selektorPressed(bool pressed) override;
    void sirenPressed() override;
    void shareScreenPressed() override;
    eng::Sequence turnSelektorOn(bool isOn) { return headlights.turnSelektorOn(isOn); }
    void breakCombo() {}  // a road-edge hit; a sprint race keeps no combo to break

    // Scoring ------------------------------------------------------------------------------------------
    void playWow(float posX, float carSpeed) { scoring.playWow(posX, carSpeed); }
    int selectEmptyWowText() { return scoring.selectEmptyWowText(); }
    eng::Sequence speedUpManager() { return scoring.speedUpManager(); }
    eng::Sequence playSpeedUpText() { return scoring.playSpeedUpText(); }

    // Results ------------------------------------------------------------------------------------------
    void playGameOverScreen() { results.playGameOverScreen(); }
    void setNewScore() { results.setNewScore(); }
    void ggsLeaderboardsPressed() { results.ggsLeaderboardsPressed(); }
    void ggsAchievementsPressed() { results.ggsAchievementsPressed(); }
    void watchVideoPressed() { results.watchVideoPressed(); }
    void watchVideo500Pressed() { results.watchVideo500Pressed(); }
    void DidCompleteRewardedVideoEvent() { results.adEnded(true); }
    void DidCloseRewardedVideoEvent() {}
    void adEnded(bool isWatchedFull) { results.adEnded(isWatchedFull); }
    void displayRewardDialog(int reward) { results.displayRewardDialog(reward); }
    void vungleRewardBackPressed() { results.vungleRewardBackPressed(); }

    // Panels -------------------------------------------------------------------------------------------
    void SwitchSteeringPanelTo(ControllerMode controllerMode, AccelerationMode accelerationMode) {
        steering.SwitchSteeringPanelTo(controllerMode, accelerationMode);
    }
    void steeringTypePressed() { steering.steeringTypePressed(); }
    void accelerationTypePressed() { steering.accelerationTypePressed(); }
    void optionsPressed() { pauseMenu.optionsPressed(); }
    void optionsOKPressed() { pauseMenu.optionsOKPressed(); }
    void setupHUDForGameMode() { steering.setupHUDForGameMode(); }
    void disablePanels() { steering.disablePanels(); }
    void enableFader() { cover.enableFader(); }
    void disableFader() { cover.disableFader(); }
    void fadeBlackIn(float time) { cover.fadeBlackIn(time); }
    void fadeBlackOut(float time) { cover.fadeBlackOut(time); }
    void fadeBlackUpdate(float param) { cover.fadeBlackUpdate(param); }
    void fadeOutBlackComplete() { cover.disableFader(); }
    void setModalLevel(float to) { cover.setModalLevel(to); }
    void slideHorizontal(eng::GameObject& panel, float amount) { slides.slideHorizontal(panel, amount); }
    void slideHorizontal(eng::GameObject& panel, float amount, float time, std::string_view oncomplete,
                         bool param) {
        slides.slideHorizontal(panel, amount, time, oncomplete, param);
    }
    void ArrowsFader(float time) { hints.ArrowsFader(time); }
    void fadeArrowUpdate(float param) { hints.fadeArrowUpdate(param); }
    void fadeOutArrowComplete() { hints.fadeOutArrowComplete(); }
    eng::Sequence blinkDontForgetBrakes(eng::Handle<eng::GameObject> panel) {
        return hints.blinkDontForgetBrakes(panel);
    }
    void brakeHelperPressed() { hints.brakeHelperPressed(); }
    void gasHelperPressed() { hints.gasHelperPressed(); }
    void autoAccHelperPressed() { hints.autoAccHelperPressed(); }

    // Calls the HUD operation of that name; a bool goes to the operations that take one ("pause").
    // An unknown name is logged and nothing happens.
    bool callOperation(std::string_view name, bool param = true);

    // Shared helpers of the concerns ---------------------------------------------------------------------
    SoundManager* sound() const;
    void freezeWorld(bool frozen);  // time scale 1e-8 or 1
    static void show(const eng::Handle<eng::GameObject>& object, bool visible);
    void setCountdownText(std::string_view text);  // shows and enables the countdown label too

    // For the trace.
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
    void leaveRace(const char* menu, bool restoreSleepSetting);
    void listenToTheRace();
    void crashTest();

    bool crashHeard_ = false;  // the car crashed since the last crash test
};
