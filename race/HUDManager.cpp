/*
 * Runs a race from scene load to exit, leaving menus, scoring, hints, steering and results to its
 * part objects. awake() resolves what the screen needs, then start() resets the race and launches
 * CountDown(), which moves the game to RUNNING. A crash event only raises a flag; fixedUpdate()
 * takes it to crashTest(), which either ends the race or offers one continue for a watched video.
 * adEnded() or a refusal settles that offer, and leaveRace() is the exit for restart, menu and
 * garage. The car and sound handles are tested before use, since either may be absent.
 */
#include "race/HUDManager.h"

#include <fmt/format.h>

#include "audio/SoundManager.h"
#include "car/CarCollisionDetector.h"
#include "car/CarMover.h"
#include "core/GameStateManager.h"
#include "core/Globals.h"
#include "core/RaceEvents.h"
#include "engine/base/Log.h"
#include "engine/platform/Device.h"
#include "engine/scene/LoadContext.h"
#include "engine/scene/ObjectSearch.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/scene/World.h"
#include "engine/sound/AudioSource.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UILabel.h"
#include "frontend/LocalizeAtlas.h"
#include "frontend/OptionsSliderManager.h"
#include "road/LaneSource.h"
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

    t.computed("paused", &HUDManager::isPaused);
    t.computed("curMenu", &HUDManager::currentMenu);
    t.computed("exitButtonReady", &HUDManager::backKeyReady);
    t.state("dailyContinuedOnce", &HUDManager::dailyContinuedOnce);
    t.state("shouldRewardContinue", &HUDManager::shouldRewardContinue);
    t.global("curScore", &HUDManager::curScore);
    t.global("closeDialogCallback", &HUDManager::closeDialogCallback);
    t.computed("curWowTextNo", &HUDManager::wowTextNo);
    t.computed("speed", &HUDManager::displayedSpeed);
    t.computed("finalizedScore", &HUDManager::finalizedScore);

    // What the race screen's UI data calls by name (the "onClick" lists of its buttons). A name a button
    // uses that is missing here fails the scene's load.
    t.operation("pausePressed", [](HUDManager& h) { h.pauseMenu.pausePressed(); });
    // Actions owned by a part of the screen go through a lambda that forwards to it; those handled
    // here bind to the method directly.
    t.operation("optionsPressed", [](HUDManager& h) { h.pauseMenu.optionsPressed(); });
    t.operation("optionsOKPressed", [](HUDManager& h) { h.pauseMenu.optionsOKPressed(); });
    t.operation("steeringTypePressed", [](HUDManager& h) { h.steering.steeringTypePressed(); });
    t.operation("accelerationTypePressed", [](HUDManager& h) { h.steering.accelerationTypePressed(); });
    t.operation("brakeHelperPressed", [](HUDManager& h) { h.hints.brakeHelperPressed(); });
    t.operation("gasHelperPressed", [](HUDManager& h) { h.hints.gasHelperPressed(); });
    t.operation("autoAccHelperPressed", [](HUDManager& h) { h.hints.autoAccHelperPressed(); });
    t.operation("watchVideoContinuePressed", &HUDManager::watchVideoContinuePressed);
    t.operation("dailyContinueRejected", &HUDManager::dailyContinueRejected);
    t.operation("restartPressed", &HUDManager::restartPressed);
    t.operation("mainMenuPressed", &HUDManager::mainMenuPressed);
    t.operation("garagePressed", &HUDManager::garagePressed);
    t.operation("sirenPressed", &HUDManager::sirenPressed);
    t.operation("ggsLeaderboardsPressed", [](HUDManager& h) { h.results.ggsLeaderboardsPressed(); });
    t.operation("ggsAchievementsPressed", [](HUDManager& h) { h.results.ggsAchievementsPressed(); });
    t.operation("watchVideoPressed", [](HUDManager& h) { h.results.watchVideoPressed(); });
    t.operation("watchVideo500Pressed", [](HUDManager& h) { h.results.watchVideo500Pressed(); });
    t.operation("vungleRewardBackPressed", [](HUDManager& h) { h.results.vungleRewardBackPressed(); });
}

namespace {

constexpr float CONTINUE_PANEL_Y = 15;        // UI units
constexpr float CONTINUE_SLIDE_DELAY = 0.5f;  // seconds
// Shared by the black fade, the sound fade and the continue panel's slide, so a change retimes
// them together.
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
    // Checked before the searches below, which dereference it: a scene without it fails with a
    // message naming the scene and object.
    if (!root)
        throw eng::LoadError(
            fmt::format("scene \"{}\": HUDManager \"{}\": uiRoot (the race screen's UI) is not set",
                        w.sceneName(), gameObject().name()));
    ui.find(w, *root);
    // Optional: without a SoundManager the race still runs, because the handle is tested where it
    // is used. The share and slider objects below are required.
    if (eng::GameObject* o = w.find("SoundManager")) soundManager = o->getComponent<SoundManager>();
    eng::GameObject* share = eng::findNamedInside(root->transform(), "AndroidNativeShare");
    // An object inside the race screen's UI wins over one of the same name elsewhere; the sliders
    // are looked up in the same order.
    if (!share) share = w.find("AndroidNativeShare");
    androidNativeShare = share ? share->getComponent<AndroidNativeShare>() : nullptr;
    if (!androidNativeShare)
        throw eng::LoadError(
            fmt::format("scene \"{}\": the race screen needs an object \"AndroidNativeShare\" with "
                        "its component",
                        w.sceneName()));
    eng::GameObject* sliders = eng::findNamedInside(root->transform(), "OptionsSliderManager");
    if (!sliders) sliders = w.find("OptionsSliderManager");
    if (!sliders)
        throw eng::LoadError(fmt::format(
            "scene \"{}\": the race screen needs an object \"OptionsSliderManager\"", w.sceneName()));
    optionsSliderManager = sliders->getComponent<OptionsSliderManager>();
    listenToTheRace();
}

// What the car and the traffic tell. The crash is heard the moment the car's state moves to CRASHED;
// the flow acts on it at its next fixed step, where a running race tests for the crash.
void HUDManager::listenToTheRace() {
    eng::EventChannel& events = world().events();
    events.listen<CarPassed>(*this, [this](const CarPassed& e) { playWow(e.posX, e.carSpeed); });
    events.listen<RoadEdgeHit>(*this, [this](const RoadEdgeHit&) { breakCombo(); });
    events.listen<CarStateChanged>(*this, [this](const CarStateChanged& c) {
        if (c.to == CarState::CRASHED) crashHeard_ = true;
    });
}

void HUDManager::onEnable() {
    // A video closed before its reward changes nothing: the offer stays up, frozen.
    const eng::Handle<HUDManager> self = this;
    // The callback holds a handle, not the bare pointer, so a reward that arrives after this
    // object is destroyed is dropped. `this` serves as the key by which onDisable() removes the
    // listener.
    MyVideoAdManager::videoCompleted.add(this, [self] {
        if (HUDManager* h = self.get()) h->adEnded(true);
    });
}

void HUDManager::onDisable() {
    MyVideoAdManager::videoCompleted.remove(this);
}

void HUDManager::findSceneComponents() {
    eng::World& w = world();
    if (eng::GameObject* body = w.findWithTag("body")) {
        carMover = body->getComponent<CarMover>();
        carCollisionDetector = body->getComponent<CarCollisionDetector>();
    }
    // Only a warning: the driving controls test carMover on each call and then do nothing.
    if (!carMover) eng::logWarning("HUDManager: no player's car (an object tagged \"body\" with a CarMover)");
    if (eng::GameObject* o = w.find("RandomCarSpawner")) randomCarSpawner = o->getComponent<LaneSource>();
}

// The first frame of the race.
void HUDManager::start() {
    eng::World& w = world();
    // Class-wide values outlive the scene, so what the last race left must be reset by hand; this
    // one before the speed-up sequence starts.
    Globals::reachedMaxSpeed = false;
    startSequence(scoring.speedUpManager());
    GameStateManager::crashedOnce = false;

    setupSleepTimeout();
    findSceneComponents();

    if (eng::GameObject* music = w.find("MenuMusic")) {
        eng::AudioSource* source = music->getComponent<eng::AudioSource>();
        // The fade runs as the SoundManager's own sequence and ends the music object. With no
        // manager or no source there is nothing to fade, so the object goes at once.
        if (SoundManager* sm = soundManager.get(); sm && source)
            sm->startSequence(sm->fadeoutAndDestroy(1, source));
        else
            w.destroy(*music);
    }

    steering.showCarFunctionButtons();
    scoring.resetRaceFigures();
    pauseMenu.paused = false;
    pauseMenu.exitButtonReady = true;
    startSequence(CountDown());
    steering.SwitchSteeringPanelTo(ControllerMode::DIGITAL, AccelerationMode::AUTO);
    hints.startBrakeReminderIfDue();

    // CountDown() shows the left and right HUD panels again, at the earliest 1.7 s later (0.2 s,
    // then three numbers of 0.5 s), so hiding them after it was started does not undo its work.
    for (const auto* o :
         {&ui.panelDailyContinue, &ui.gameOverPanel, &ui.optionsPanel, &ui.buttonsPanel, &ui.panel_hud_left,
          &ui.panel_hud_right, &ui.textureDirtyLens, &ui.spriteWhiteThunder, &ui.spriteCheckFor500,
          &ui.panel_top_right_money, &ui.valueTimeLeftPlus, &ui.speedUpText, &ui.label_your_bonus,
          &ui.panel_vungle_reward})
        HUDObjects::show(*o, false);
    cover.setTouchBlock(false);
    // The figure on the button comes from RaceResults::VIDEO_REWARD, so it follows that constant.
    if (eng::UILabel* l = ui.label_500_button.get()) {
        l->key.clear();
        l->text =
            LocalizeAtlas::getLabel("label_watch_video_cash", {fmt::format("{}", RaceResults::VIDEO_REWARD)});
    }
}

// Race flow ---------------------------------------------------------------------------------------------

eng::Sequence HUDManager::CountDown() {
    // While the state is STARTING, update() ignores the back key and fixedUpdate() leaves a heard
    // crash waiting. The screen stays black until the traffic has warmed up, polled every 0.1 s.
    GameStateManager::changeState(world(), GameState::STARTING);
    while (!Globals::trafficWarmedUp) co_await eng::waitSeconds(0.1);
    cover.fadeBlackOut(1.75f);
    co_await eng::waitSeconds(0.2);
    for (const char* n : {"3", "2", "1"}) {
        ui.showCountdown(n);
        co_await eng::waitSeconds(0.5);
    }
    ui.showCountdown(LocalizeAtlas::getGoLabel());
    // From here crashes count and the back key works. The go label stays up for another 0.7 s,
    // about 2.4 s after the traffic was ready.
    GameStateManager::changeState(world(), GameState::RUNNING);
    HUDObjects::show(ui.panel_hud_left, true);
    HUDObjects::show(ui.panel_hud_right, true);
    steering.setupHUDForGameMode();
    if (SoundManager* sm = soundManager.get()) sm->startSequence(sm->playCarEngine(false));
    co_await eng::waitSeconds(0.7);
    ui.hideCountdown();
    hints.ArrowsFader(4);
}

eng::Sequence HUDManager::waitAndOver() {
    co_await eng::waitSeconds(GAME_OVER_DELAY);
    results.playGameOverScreen();
}

void HUDManager::crashTest() {
    // The crash may have been heard some time ago, as the flag waits for a RUNNING game, so the
    // car's present state decides.
    if (GameStateManager::carState != CarState::CRASHED) return;
    // No offer without a video to show, and none after the first: a second crash in the same race
    // goes straight to game over.
    if (!MyVideoAdManager::IsVideoAvailable() || dailyContinuedOnce) {
        // During the 0.9 s wait the state is already FINISHED, so no new crash is tested and the
        // back key leads to the main menu.
        startSequence(waitAndOver());
        GameStateManager::changeState(world(), GameState::FINISHED);
        HUDObjects::show(ui.button_pause, false);
        pauseMenu.exitButtonReady = false;
        return;
    }
    // Set when the offer is made, not when it is accepted, so the offer is used up whatever the
    // player answers.
    dailyContinuedOnce = true;
    GameStateManager::changeState(world(), GameState::FINISHED);
    HUDObjects::show(ui.hudPanel, false);
    HUDObjects::show(ui.panelDailyContinue, true);
    cover.fadeBlackIn(DIALOG_FADE);
    if (SoundManager* sm = soundManager.get()) sm->fadeOutAllSounds(DIALOG_FADE);
    if (eng::GameObject* panel = ui.panelDailyContinue.get()) {
        glm::vec3 to = panel->transform().localPosition();
        to.y = CONTINUE_PANEL_Y;
        const eng::Handle<HUDManager> self = this;
        // The slide waits 0.5 s and takes 0.35 s, so the pause comes about 0.85 s after the offer
        // begins. It has to wait for onComplete, since the pause freezes the race.
        world()
            .tweens()
            .moveLocal(*panel, to, DIALOG_FADE)
            .setDelay(CONTINUE_SLIDE_DELAY)
            .setEase(eng::Ease::InQuad)
            .onComplete([self] {
                if (HUDManager* h = self.get()) h->afterDailyContinueAnim();
            });
    }
}

// The offer has slid in: frozen, and the back key refuses it.
void HUDManager::afterDailyContinueAnim() {
    pauseMenu.pause(true);
    const eng::Handle<HUDManager> self = this;
    // The name goes to the traced class-wide field, while the function does the closing. It runs
    // the same refusal as the button.
    dialog.open("dailyContinueRejected", [self] {
        if (HUDManager* h = self.get()) h->dailyContinueRejected();
    });
}

void HUDManager::watchVideoContinuePressed() {
    // Asked again here, because the video that was available at the crash may be gone by the time
    // of the press.
    if (!MyVideoAdManager::IsVideoAvailable()) return;  // the offer stays usable, the music on
    // Set before the video starts, so that adEnded() takes the reward as a continue and not as
    // prize money.
    shouldRewardContinue = true;
    // Stops a second press from asking for another video while this one is being shown.
    if (eng::UIButton* b = ui.dailyContinueButton.get()) b->isEnabled = false;
    MyVideoAdManager::DisplayVideo();
    if (SoundManager* sm = soundManager.get()) sm->fadeOutMusic(0.5f);
}

void HUDManager::dailyContinueAccepted() {
    // Cleared first, so that a later video, watched from the results screen, is paid out there
    // instead of continuing the race.
    shouldRewardContinue = false;
    GameStateManager::changeState(world(), GameState::RUNNING);
    cover.fadeBlackOut(DIALOG_FADE);
    startSequence(pauseMenu.CountDownAfterPause(false));
    HUDObjects::show(ui.panelDailyContinue, false);
    // Without this the back key would still refuse an offer already accepted, and end the resumed
    // race.
    dialog.clear();
    if (CarCollisionDetector* detector = carCollisionDetector.get())
        detector->resetGame();
    else
        eng::logWarning("HUDManager: the car has no CarCollisionDetector to put it back on the road");
}

void HUDManager::dailyContinueRejected() {
    shouldRewardContinue = false;
    HUDObjects::show(ui.hudPanel, false);
    HUDObjects::show(ui.panelDailyContinue, false);
    GameStateManager::changeState(world(), GameState::FINISHED);
    // Lifts the freeze that afterDailyContinueAnim() put on, before the game-over screen starts.
    PauseMenu::freezeWorld(world(), false);
    results.playGameOverScreen();
    // Needed when the button refused the offer; on the back key's path closeByBackKey() has
    // already forgotten the dialog.
    dialog.clear();
}

void HUDManager::adEnded(bool /*isWatchedFull*/) {
    // Both kinds of video report through the same event, and only this flag tells them apart. The
    // music returns either way.
    if (shouldRewardContinue)
        dailyContinueAccepted();
    else
        results.videoRewardEarned();
    if (SoundManager* sm = soundManager.get()) sm->fadeInMusic(0.5f);
}

void HUDManager::leaveRace(const char* menu, bool restoreSleepSetting) {
    // Undoes setupSleepTimeout(). A restart skips it, as the next race keeps the screen awake
    // again from its start().
    if (restoreSleepSetting) eng::Device::setNeverSleep(false);
    GameStateManager::menuToLoad = menu;
    // The race can be left while it is frozen, from the pause menu or the offer, so the freeze is
    // lifted before the next scene loads.
    PauseMenu::freezeWorld(world(), false);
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
    // True only when a dialog was really closed. An unknown name is logged and the same press goes
    // on to its usual action below.
    if (dialog.closeByBackKey()) return;
    if (state == GameState::FINISHED) {
        mainMenuPressed();
    } else if (pauseMenu.exitButtonReady) {
        pauseMenu.pausePressed();
        // Further presses do nothing here until the flag is set again, so the back key cannot
        // pause twice.
        pauseMenu.exitButtonReady = false;
    }
}

void HUDManager::fixedUpdate() {
    // The flag is cleared only when it is acted on: a crash heard in another state waits for the
    // next step of a running game.
    if (crashHeard_ && GameStateManager::gameState == GameState::RUNNING) {
        crashHeard_ = false;
        crashTest();
    }
    // Runs in every state, and after the crash test, so on the step of a crash the scoring comes
    // after the change to FINISHED.
    scoring.fixedStep(time().fixedDeltaTime);
}

void HUDManager::onApplicationPause(bool pausedBySystem) {
    pauseMenu.applicationPaused(pausedBySystem);
}

// Controls ----------------------------------------------------------------------------------------------

void HUDManager::leftPressed(bool /*pressed*/) {
    // The argument is ignored and every call asks for a lane change, so a caller must call once
    // per touch, not on both press and release. rightPressed() works the same way.
    if (CarMover* car = carMover.get()) car->goLeftLane();
}

void HUDManager::rightPressed(bool /*pressed*/) {
    if (CarMover* car = carMover.get()) car->goRightLane();
}

void HUDManager::gasPressed(bool pressed) {
    // The car is told of both edges, so each press needs a matching call with false.
    if (CarMover* car = carMover.get()) car->setGasPressed(pressed);
}

void HUDManager::brakePressed(bool pressed) {
    if (CarMover* car = carMover.get()) car->setBrakePressed(pressed);
    // Counts presses, not releases, and only while racing: press, release, press adds 2. It counts
    // even when there is no car.
    if (pressed && GameStateManager::gameState == GameState::RUNNING) ++GameStateManager::timesBrakePressed;
}

void HUDManager::selektorPressed(bool pressed) {
    // Press and release each start a sequence of their own, with the flag telling which it is.
    startSequence(headlights.turnSelektorOn(pressed));
}

void HUDManager::sirenPressed() {
    if (CarMover* car = carMover.get()) car->fire();
}

void HUDManager::shareScreenPressed() {
    // The sequence belongs to the share component, not to this one. With subject "Race" and link
    // "L" the text reads "#Race : L".
    if (AndroidNativeShare* share = androidNativeShare.get())
        share->startSequence(
            share->ShareScreenshot(shareSubject, "#" + shareSubject + " : " + googlePlayLink));
}
