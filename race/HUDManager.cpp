#include "race/HUDManager.h"

#include <fmt/format.h>

#include "audio/SoundManager.h"
#include "car/CarCollisionDetector.h"
#include "car/CarMover.h"
#include "core/GameStateManager.h"
#include "core/Globals.h"
#include "core/ObjectSearch.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/platform/Device.h"
#include "engine/scene/LoadContext.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/scene/World.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UILabel.h"
#include "frontend/LocalizeAtlas.h"
#include "services/AndroidNativeShare.h"
#include "services/MyVideoAdManager.h"

ENG_COMPONENT(HUDManager) {
    t.field("uiRoot", &HUDManager::uiRoot);
    t.field("panel_dont_forget_brakes_middle", &HUDManager::panel_dont_forget_brakes_middle);
    t.field("panel_brake_helper", &HUDManager::panel_brake_helper);
    t.field("panel_gas_helper", &HUDManager::panel_gas_helper);
    t.field("panel_auto_acc_helper", &HUDManager::panel_auto_acc_helper);
    t.field("menuDiff", &HUDManager::menuDiff);
    t.field("shareSubject", &HUDManager::shareSubject);
    t.field("googlePlayLink", &HUDManager::googlePlayLink);

    t.state("paused", &HUDManager::paused);
    t.state("curMenu", &HUDManager::curMenu);
    t.state("exitButtonReady", &HUDManager::exitButtonReady);
    t.state("dailyContinuedOnce", &HUDManager::dailyContinuedOnce);
    t.state("shouldRewardContinue", &HUDManager::shouldRewardContinue);
    t.global("curScore", &HUDManager::curScore);
    t.global("closeDialogCallback", &HUDManager::closeDialogCallback);
    t.computed("curWowTextNo", &HUDManager::wowTextNo);
    t.computed("speed", &HUDManager::displayedSpeed);
    t.computed("finalizedScore", &HUDManager::finalizedScore);

    // Operations the screen's buttons, the back key and tween completions call by name.
    t.operation("pausePressed", &HUDManager::pausePressed);
    t.operation("moveIn", &HUDManager::moveIn);
    t.operation("moveInFast", &HUDManager::moveInFast);
    t.operation("moveOut", &HUDManager::moveOut);
    t.operation("pause", &HUDManager::pauseTrue);
    t.operation("reopenHUDAfterPause", &HUDManager::reopenHUDAfterPause);
    t.operation("watchVideoContinuePressed", &HUDManager::watchVideoContinuePressed);
    t.operation("dailyContinueAccepted", &HUDManager::dailyContinueAccepted);
    t.operation("dailyContinueRejected", &HUDManager::dailyContinueRejected);
    t.operation("afterDailyContinueAnim", &HUDManager::afterDailyContinueAnim);
    t.operation("restartPressed", &HUDManager::restartPressed);
    t.operation("mainMenuPressed", &HUDManager::mainMenuPressed);
    t.operation("garagePressed", &HUDManager::garagePressed);
    t.operation("setupSleepTimeout", &HUDManager::setupSleepTimeout);
    t.operation("sirenPressed", &HUDManager::sirenPressed);
    t.operation("shareScreenPressed", &HUDManager::shareScreenPressed);
    t.operation("breakCombo", &HUDManager::breakCombo);
    t.operation("playGameOverScreen", &HUDManager::playGameOverScreen);
    t.operation("setNewScore", &HUDManager::setNewScore);
    t.operation("ggsLeaderboardsPressed", &HUDManager::ggsLeaderboardsPressed);
    t.operation("ggsAchievementsPressed", &HUDManager::ggsAchievementsPressed);
    t.operation("watchVideoPressed", &HUDManager::watchVideoPressed);
    t.operation("watchVideo500Pressed", &HUDManager::watchVideo500Pressed);
    t.operation("DidCompleteRewardedVideoEvent", &HUDManager::DidCompleteRewardedVideoEvent);
    t.operation("DidCloseRewardedVideoEvent", &HUDManager::DidCloseRewardedVideoEvent);
    t.operation("vungleRewardBackPressed", &HUDManager::vungleRewardBackPressed);
    t.operation("steeringTypePressed", &HUDManager::steeringTypePressed);
    t.operation("accelerationTypePressed", &HUDManager::accelerationTypePressed);
    t.operation("optionsPressed", &HUDManager::optionsPressed);
    t.operation("optionsOKPressed", &HUDManager::optionsOKPressed);
    t.operation("setupHUDForGameMode", &HUDManager::setupHUDForGameMode);
    t.operation("disablePanels", &HUDManager::disablePanels);
    t.operation("enableFader", &HUDManager::enableFader);
    t.operation("disableFader", &HUDManager::disableFader);
    t.operation("fadeOutBlackComplete", &HUDManager::fadeOutBlackComplete);
    t.operation("fadeOutArrowComplete", &HUDManager::fadeOutArrowComplete);
    t.operation("brakeHelperPressed", &HUDManager::brakeHelperPressed);
    t.operation("gasHelperPressed", &HUDManager::gasHelperPressed);
    t.operation("autoAccHelperPressed", &HUDManager::autoAccHelperPressed);
}

namespace {

constexpr float CONTINUE_PANEL_Y = 15;        // UI units
constexpr float CONTINUE_SLIDE_DELAY = 0.5f;  // seconds
constexpr float DIALOG_FADE = 0.35f;          // seconds
constexpr double GAME_OVER_DELAY = 0.9;       // seconds after the crash

}  // namespace

// Set-up ------------------------------------------------------------------------------------------------

// When the scene is created: everything found by name, so a scene that lacks an object fails to load.
void HUDManager::awake() {
    eng::World& w = world();
    // Lens flares are not used on our locations.
    if (eng::GameObject* flares = w.find("ProFlareCamera")) flares->setActive(false);
    eng::GameObject* root = uiRoot.get();
    if (!root)
        throw eng::LoadError(
            fmt::format("scene \"{}\": HUDManager \"{}\": uiRoot (the race screen's UI) is not set",
                        w.sceneName(), gameObject().name()));
    ui.find(w, *root);
    if (eng::GameObject* o = w.find("SoundManager")) soundManager = o->getComponent<SoundManager>();
    eng::GameObject* share = findNamedInside(root->transform(), "AndroidNativeShare");
    if (!share) share = w.find("AndroidNativeShare");
    androidNativeShare = share ? share->getComponent<AndroidNativeShare>() : nullptr;
    if (!androidNativeShare)
        throw eng::LoadError(
            fmt::format("scene \"{}\": the race screen needs an object \"AndroidNativeShare\" with "
                        "its component",
                        w.sceneName()));
    eng::GameObject* sliders = findNamedInside(root->transform(), "OptionsSliderManager");
    if (!sliders) sliders = w.find("OptionsSliderManager");
    if (!sliders)
        throw eng::LoadError(fmt::format(
            "scene \"{}\": the race screen needs an object \"OptionsSliderManager\"", w.sceneName()));
    if (const eng::TypeInfo* type = eng::TypeRegistry::instance().find("OptionsSliderManager"))
        for (const auto& c : sliders->components())
            if (&c->typeInfo() == type) optionsSliderManager = c.get();
}

void HUDManager::onEnable() {
    const eng::Handle<HUDManager> self = this;
    MyVideoAdManager::videoCompleted.add(this, [self] {
        if (HUDManager* h = self.get()) h->DidCompleteRewardedVideoEvent();
    });
    MyVideoAdManager::videoClosed.add(this, [self] {
        if (HUDManager* h = self.get()) h->DidCloseRewardedVideoEvent();
    });
}

void HUDManager::onDisable() {
    MyVideoAdManager::videoCompleted.remove(this);
    MyVideoAdManager::videoClosed.remove(this);
}

void HUDManager::findSceneComponents() {
    eng::World& w = world();
    if (eng::GameObject* body = w.findWithTag("body")) {
        carMover = body->getComponent<CarMover>();
        carCollisionDetector = body->getComponent<CarCollisionDetector>();
    }
    if (!carMover) eng::logWarning("HUDManager: no player's car (an object tagged \"body\" with a CarMover)");
}

// The first frame of the race.
void HUDManager::start() {
    eng::World& w = world();
    Globals::reachedMaxSpeed = false;
    startSequence(speedUpManager());
    GameStateManager::crashedOnce = false;

    setupSleepTimeout();
    findSceneComponents();

    if (eng::GameObject* music = w.find("MenuMusic")) {
        eng::AudioSource* source = music->getComponent<eng::AudioSource>();
        if (SoundManager* sm = sound(); sm && source)
            sm->startSequence(sm->fadeoutAndDestroy(1, source));
        else
            w.destroy(*music);
    }

    steering.showCarFunctionButtons();
    scoring.resetRaceFigures();
    paused = false;
    exitButtonReady = true;
    startSequence(CountDown());
    SwitchSteeringPanelTo(ControllerMode::DIGITAL, AccelerationMode::AUTO);
    hints.startBrakeReminderIfDue();

    for (const auto* o :
         {&ui.panelDailyContinue, &ui.gameOverPanel, &ui.optionsPanel, &ui.buttonsPanel, &ui.panel_hud_left,
          &ui.panel_hud_right, &ui.textureDirtyLens, &ui.spriteWhiteThunder, &ui.spriteCheckFor500,
          &ui.panel_top_right_money, &ui.valueTimeLeftPlus, &ui.speedUpText, &ui.label_your_bonus,
          &ui.panel_vungle_reward})
        show(*o, false);
    cover.setTouchBlock(false);
    if (eng::UILabel* l = ui.label_500_button.get()) {
        l->key.clear();
        l->text =
            LocalizeAtlas::getLabel("label_watch_video_cash", {fmt::format("{}", RaceResults::VIDEO_REWARD)});
    }
}

// Race flow ---------------------------------------------------------------------------------------------

void HUDManager::setCountdownText(std::string_view text) {
    if (eng::UILabel* label = ui.countDownText.get()) {
        label->gameObject().setActive(true);
        label->setEnabled(true);
        label->text.assign(text);
    }
}

eng::Sequence HUDManager::CountDown() {
    GameStateManager::changeState(world(), GameState::STARTING);
    while (!Globals::trafficWarmedUp) co_await eng::waitSeconds(0.1);
    fadeBlackOut(1.75f);
    co_await eng::waitSeconds(0.2);
    for (const char* n : {"3", "2", "1"}) {
        setCountdownText(n);
        co_await eng::waitSeconds(0.5);
    }
    setCountdownText(LocalizeAtlas::getGoLabel());
    GameStateManager::changeState(world(), GameState::RUNNING);
    show(ui.panel_hud_left, true);
    show(ui.panel_hud_right, true);
    setupHUDForGameMode();
    if (SoundManager* sm = sound()) sm->startSequence(sm->playCarEngine(false));
    co_await eng::waitSeconds(0.7);
    if (eng::UILabel* label = ui.countDownText.get()) {
        label->setEnabled(false);
        label->gameObject().setActive(false);
    }
    ArrowsFader(4);
}

eng::Sequence HUDManager::waitAndOver() {
    co_await eng::waitSeconds(GAME_OVER_DELAY);
    playGameOverScreen();
}

void HUDManager::crashTest() {
    if (GameStateManager::carState != CarState::CRASHED) return;
    if (!MyVideoAdManager::IsVideoAvailable() || dailyContinuedOnce) {
        startSequence(waitAndOver());
        GameStateManager::changeState(world(), GameState::FINISHED);
        show(ui.button_pause, false);
        exitButtonReady = false;
        return;
    }
    dailyContinuedOnce = true;
    GameStateManager::changeState(world(), GameState::FINISHED);
    show(ui.hudPanel, false);
    show(ui.panelDailyContinue, true);
    fadeBlackIn(DIALOG_FADE);
    if (SoundManager* sm = sound()) sm->fadeOutAllSounds(DIALOG_FADE);
    if (eng::GameObject* panel = ui.panelDailyContinue.get()) {
        glm::vec3 to = panel->transform().localPosition();
        to.y = CONTINUE_PANEL_Y;
        world()
            .tweens()
            .moveLocal(*panel, to, DIALOG_FADE)
            .setDelay(CONTINUE_SLIDE_DELAY)
            .setEase(eng::Ease::InQuad)
            .onComplete(this, "afterDailyContinueAnim");
    }
}

void HUDManager::afterDailyContinueAnim() {
    pause(true);
    closeDialogCallback = "dailyContinueRejected";
}

void HUDManager::watchVideoContinuePressed() {
    if (!MyVideoAdManager::IsVideoAvailable()) return;  // the offer stays usable, the music on
    shouldRewardContinue = true;
    if (eng::UIButton* b = ui.dailyContinueButton.get()) b->isEnabled = false;
    MyVideoAdManager::DisplayVideo();
    if (SoundManager* sm = sound()) sm->fadeOutMusic(0.5f);
}

void HUDManager::dailyContinueAccepted() {
    shouldRewardContinue = false;
    GameStateManager::changeState(world(), GameState::RUNNING);
    fadeBlackOut(DIALOG_FADE);
    startSequence(CountDownAfterPause(false));
    show(ui.panelDailyContinue, false);
    closeDialogCallback.clear();
    if (CarCollisionDetector* detector = carCollisionDetector.get())
        detector->resetGame();
    else
        eng::logWarning("HUDManager: the car has no CarCollisionDetector to put it back on the road");
}

void HUDManager::dailyContinueRejected() {
    shouldRewardContinue = false;
    show(ui.hudPanel, false);
    show(ui.panelDailyContinue, false);
    GameStateManager::changeState(world(), GameState::FINISHED);
    freezeWorld(false);
    playGameOverScreen();
    closeDialogCallback.clear();
}

void HUDManager::leaveRace(const char* menu, bool restoreSleepSetting) {
    if (restoreSleepSetting) eng::Device::setNeverSleep(false);
    GameStateManager::menuToLoad = menu;
    freezeWorld(false);
    world().loadScene("menu_loader");
}

void HUDManager::restartPressed() {
    leaveRace("restart", false);
}
void HUDManager::mainMenuPressed() {
    leaveRace("menu", true);
}
void HUDManager::garagePressed() {
    leaveRace("carselect_new", true);
}

void HUDManager::setupSleepTimeout() {
    eng::Device::setNeverSleep(true);
}

// Frame steps -------------------------------------------------------------------------------------------

// The back key: the open dialog's callback first, then the main menu after the race, else the pause menu.
void HUDManager::update() {
    if (!world().input().backPressed()) return;
    const GameState state = GameStateManager::gameState;
    if (state != GameState::RUNNING && state != GameState::FINISHED) return;
    if (!closeDialogCallback.empty()) {
        const std::string callback = std::move(closeDialogCallback);
        closeDialogCallback.clear();
        if (typeInfo().findOperation(callback)) {
            callOperation(callback);
            return;
        }
        eng::logError("HUDManager: the back key's dialog callback \"{}\" names no operation", callback);
    }
    if (state == GameState::FINISHED) {
        mainMenuPressed();
    } else if (exitButtonReady) {
        pausePressed();
        exitButtonReady = false;
    }
}

void HUDManager::fixedUpdate() {
    if (GameStateManager::gameState == GameState::RUNNING) crashTest();
    scoring.fixedStep(time().fixedDeltaTime);
}

void HUDManager::onApplicationPause(bool pausedBySystem) {
    pauseMenu.applicationPaused(pausedBySystem);
}

// Controls ----------------------------------------------------------------------------------------------

void HUDManager::leftPressed(bool /*pressed*/) {
    if (CarMover* car = carMover.get()) car->goLeftLane();
}

void HUDManager::rightPressed(bool /*pressed*/) {
    if (CarMover* car = carMover.get()) car->goRightLane();
}

void HUDManager::gasPressed(bool pressed) {
    if (CarMover* car = carMover.get()) car->setGasPressed(pressed);
}

void HUDManager::brakePressed(bool pressed) {
    if (CarMover* car = carMover.get()) car->setBrakePressed(pressed);
    if (pressed && GameStateManager::gameState == GameState::RUNNING) ++GameStateManager::timesBrakePressed;
}

void HUDManager::selektorPressed(bool pressed) {
    startSequence(turnSelektorOn(pressed));
}

void HUDManager::sirenPressed() {
    if (CarMover* car = carMover.get()) car->fire();
}

void HUDManager::shareScreenPressed() {
    if (AndroidNativeShare* share = androidNativeShare.get())
        share->startSequence(
            share->ShareScreenshot(shareSubject, "#" + shareSubject + " : " + googlePlayLink));
}

// Shared ------------------------------------------------------------------------------------------------

bool HUDManager::callOperation(std::string_view name, bool param) {
    if (name == "pause") {
        pause(param);
        return true;
    }
    if (name == "CountDownAfterPause") {
        startSequence(CountDownAfterPause(param));
        return true;
    }
    if (name == "adEnded") {
        adEnded(param);
        return true;
    }
    return invoke(name);
}

SoundManager* HUDManager::sound() const {
    return soundManager.get();
}

void HUDManager::freezeWorld(bool frozen) {
    world().setTimeScale(frozen ? FROZEN_TIME_SCALE : 1.0f);
}

void HUDManager::show(const eng::Handle<eng::GameObject>& object, bool visible) {
    if (eng::GameObject* o = object.get()) o->setActive(visible);
}
