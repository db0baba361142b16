/*
 * Runs a race with no screen of its own. At start it looks up the sound manager and the car, ends
 * the menu music, moves the game state on to running and then applies the saved control modes.
 * Those modes live in the static GameStateManager, while pedal, lane and siren input goes straight
 * to the car. Each relay tests its handle first, so a scene without a car simply ignores the
 * input.
 */
#include "race/HUDManagerNoUI.h"

#include "audio/SoundManager.h"
#include "car/CarMover.h"
#include "core/GameStateManager.h"
#include "engine/platform/Device.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/scene/World.h"
#include "save/SaveGameManager.h"

ENG_COMPONENT(HUDManagerNoUI) {}

// The comparison is exact and case-sensitive: "MANUAL" gives MANUAL, but "manual" would give AUTO.
AccelerationMode HUDManagerNoUI::accelerationModeFromSaved(const std::string& saved) {
    return saved.empty() || saved == "MANUAL" ? AccelerationMode::MANUAL : AccelerationMode::AUTO;
}

ControllerMode HUDManagerNoUI::controllerModeFromSaved(const std::string& saved) {
    return saved.empty() || saved == "TILT" ? ControllerMode::ANALOG : ControllerMode::DIGITAL;
}

void HUDManagerNoUI::start() {
    eng::World& w = world();
    if (eng::GameObject* o = w.find("SoundManager")) soundManager = o->getComponent<SoundManager>();
    // Follows the mode the game held before this scene; the saved one is applied below.
    setupSleepTimeout();
    if (eng::GameObject* body = w.findWithTag("body")) carMover = body->getComponent<CarMover>();

    // The fade runs as a sequence on the sound manager. With no manager or no audio source there
    // is nothing to fade, so the music object is destroyed at once.
    if (eng::GameObject* music = w.find("MenuMusic")) {
        eng::AudioSource* source = music->getComponent<eng::AudioSource>();
        if (SoundManager* sm = soundManager.get(); sm && source)
            sm->startSequence(sm->fadeoutAndDestroy(2, source));
        else
            w.destroy(*music);
    }

    CountDown();

    SwitchSteeringPanelTo(controllerModeFromSaved(SaveGameManager::getSteeringMode()),
                          accelerationModeFromSaved(SaveGameManager::getAccelerationMode()));
}

void HUDManagerNoUI::update() {
    if (world().input().backPressed()) eng::Device::quit();
}

void HUDManagerNoUI::setupSleepTimeout() {
    eng::Device::setNeverSleep(GameStateManager::accelerationMode == AccelerationMode::AUTO);
}

// No countdown here: the race runs at once.
void HUDManagerNoUI::CountDown() {
    // Both changes happen in one call, so no frame is spent in STARTING.
    GameStateManager::changeState(world(), GameState::STARTING);
    GameStateManager::changeState(world(), GameState::RUNNING);
}

// No panels to show or hide; only the modes are stored and the pedals released.
void HUDManagerNoUI::SwitchSteeringPanelTo(ControllerMode controllerMode, AccelerationMode accelerationMode) {
    // Any other controller value leaves the stored mode as it was; the acceleration mode below
    // follows the same rule.
    if (controllerMode == ControllerMode::DIGITAL || controllerMode == ControllerMode::ANALOG)
        GameStateManager::controllerMode = controllerMode;
    if (accelerationMode == AccelerationMode::MANUAL) {
        GameStateManager::accelerationMode = accelerationMode;
        // A change to MANUAL starts with the gas released, so a pedal state from before does not
        // carry over. AUTO leaves the gas untouched here.
        gasPressed(false);
    } else if (accelerationMode == AccelerationMode::AUTO) {
        GameStateManager::accelerationMode = accelerationMode;
    }
    brakePressed(false);
}

void HUDManagerNoUI::leftPressed(bool /*pressed*/) {
    if (CarMover* car = carMover.get()) car->goLeftLane();
}

void HUDManagerNoUI::rightPressed(bool /*pressed*/) {
    if (CarMover* car = carMover.get()) car->goRightLane();
}

void HUDManagerNoUI::sirenPressed() {
    if (CarMover* car = carMover.get()) car->fire();
}

void HUDManagerNoUI::gasPressed(bool pressed) {
    if (CarMover* car = carMover.get()) car->setGasPressed(pressed);
}

void HUDManagerNoUI::brakePressed(bool pressed) {
    if (CarMover* car = carMover.get()) car->setBrakePressed(pressed);
    // The car hears of the brake in any game state, but only a press while RUNNING counts: one
    // press and its release add 1.
    if (pressed && GameStateManager::gameState == GameState::RUNNING) ++GameStateManager::timesBrakePressed;
}
