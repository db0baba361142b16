/*
 * Chooses which steering and pedal controls are on screen for a pair of controller and
 * acceleration modes. The two option buttons each change one mode and keep the other, and both go
 * through SwitchSteeringPanelTo, which rebuilds the panels from nothing, stores the modes in
 * GameStateManager, releases the pedals and refreshes the option labels. The modes live in that
 * shared state, not in this class.
 */
#include "race/controls/SteeringPanels.h"

#include "car/CarMover.h"
#include "core/GameStateManager.h"
#include "engine/ui/UILabel.h"
#include "race/HUDObjects.h"

// Steps round the ring tilt, touch, wheel and back to tilt; a value outside the enum falls through
// to touch.
ControllerMode SteeringPanels::nextControllerMode(ControllerMode mode) {
    switch (mode) {
        case ControllerMode::ANALOG:
            return ControllerMode::DIGITAL;
        case ControllerMode::DIGITAL:
            return ControllerMode::WHEEL;
        case ControllerMode::WHEEL:
            return ControllerMode::ANALOG;
    }
    return ControllerMode::DIGITAL;
}

void SteeringPanels::disablePanels() {
    for (const auto* panel : {&ui_.panelAnalogSteer, &ui_.panelDigitalSteer, &ui_.panelDigitalGasBrake,
                              &ui_.panelDigitalSteerAutoAcc, &ui_.panelWheelSteer})
        HUDObjects::show(*panel, false);
}

// The order matters: all panels go off first, so none of the previous mode's is left behind, then
// the new mode's are shown, then the acceleration mode adjusts the result.
void SteeringPanels::SwitchSteeringPanelTo(ControllerMode controllerMode, AccelerationMode accelerationMode) {
    const HUDObjects& ui = ui_;
    disablePanels();
    GameStateManager::controllerMode = controllerMode;
    const bool manual = accelerationMode == AccelerationMode::MANUAL;
    switch (controllerMode) {
        case ControllerMode::ANALOG:
            HUDObjects::show(ui.panelAnalogSteer, true);
            HUDObjects::show(ui.arrows, false);  // "tap left or right" would contradict the tilt panel's hint
            break;
        case ControllerMode::DIGITAL:
            HUDObjects::show(manual ? ui.panelDigitalSteer : ui.panelDigitalSteerAutoAcc, true);
            // The gas and brake panel belongs to manual acceleration only, for touch and wheel
            // alike; the tilt mode does not use it.
            if (manual) HUDObjects::show(ui.panelDigitalGasBrake, true);
            break;
        case ControllerMode::WHEEL:
            HUDObjects::show(ui.panelWheelSteer, true);
            if (manual) HUDObjects::show(ui.panelDigitalGasBrake, true);
            break;
    }
    GameStateManager::accelerationMode = accelerationMode;
    if (manual) {
        HUDObjects::show(ui.buttonBrakeForAutoAccAnalog, false);
        HUDObjects::show(ui.buttonBrakeForAutoAccDigital, false);
        if (CarMover* car = car_.get()) car->setGasPressed(false);  // the gas released
    } else {
        // Has to follow the switch above, which has just shown this panel for the tilt mode; in
        // automatic mode it ends up hidden.
        HUDObjects::show(ui.panelAnalogSteer, false);
        const bool analog = controllerMode == ControllerMode::ANALOG;
        HUDObjects::show(ui.buttonBrakeForAutoAccAnalog, analog);
        // Exactly one brake button is shown in automatic mode: the wheel shares the one for touch.
        HUDObjects::show(ui.buttonBrakeForAutoAccDigital, !analog);
    }
    // Released in both acceleration modes, since the control that was holding the brake may just
    // have been hidden.
    if (CarMover* car = car_.get()) car->setBrakePressed(false);  // ... and the brake
    // Comes last because it reads both modes back from GameStateManager.
    showOptionValues();
}

void SteeringPanels::steeringTypePressed() {
    SwitchSteeringPanelTo(nextControllerMode(GameStateManager::controllerMode),
                          GameStateManager::accelerationMode);
}

void SteeringPanels::accelerationTypePressed() {
    const AccelerationMode other = GameStateManager::accelerationMode == AccelerationMode::AUTO
                                       ? AccelerationMode::MANUAL
                                       : AccelerationMode::AUTO;
    SwitchSteeringPanelTo(GameStateManager::controllerMode, other);
}

void SteeringPanels::showCarFunctionButtons() {
    // DesktopControls ignores its horn key until this flag is set.
    GameStateManager::hornEnabled = true;
    GameStateManager::selektorEnabled = true;
    HUDObjects::show(ui_.button_selektor, false);
    if (GameStateManager::hornEnabled || GameStateManager::selektorEnabled)
        HUDObjects::show(ui_.button_selektor, true);
}

void SteeringPanels::setupHUDForGameMode() {
    HUDObjects::show(ui_.spriteScoreUp1, false);
    HUDObjects::show(ui_.spriteScoreUp2, false);
    HUDObjects::show(ui_.panelTimeLeft, false);
    HUDObjects::show(ui_.panelCash, false);
}

// Only the localization keys are chosen here, from the stored modes; a label that does not exist
// is skipped.
void SteeringPanels::showOptionValues() {
    if (eng::UILabel* l = ui_.steeringValue.get()) {
        switch (GameStateManager::controllerMode) {
            case ControllerMode::ANALOG:
                l->key = "label_steering_tilt";
                break;
            case ControllerMode::DIGITAL:
                l->key = "label_steering_touch";
                break;
            case ControllerMode::WHEEL:
                l->key = "label_steering_wheel";
                break;
        }
    }
    if (eng::UILabel* l = ui_.accelerationValue.get())
        l->key = GameStateManager::accelerationMode == AccelerationMode::AUTO ? "label_acceleration_auto"
                                                                              : "label_acceleration_manual";
}
