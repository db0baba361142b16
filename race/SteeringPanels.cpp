/*
 * Maps the pair of controller mode and acceleration mode to the set of visible controls. The two
 * option buttons each change one half of the pair and go through SwitchSteeringPanelTo, which
 * hides the old panels, stores both modes in GameStateManager, shows the new controls, releases
 * pedals and refreshes the option labels. The modes live in GameStateManager's static fields, so
 * the next press starts from what the last switch stored.
 */
#include "race/SteeringPanels.h"

#include "core/GameStateManager.h"
#include "engine/ui/UILabel.h"
#include "race/HUDManager.h"

ControllerMode SteeringPanels::nextControllerMode(ControllerMode mode) {
    switch (mode) {
        case ControllerMode::ANALOG:
            return ControllerMode::DIGITAL;
        case ControllerMode::DIGITAL:
            return ControllerMode::WHEEL;
        case ControllerMode::WHEEL:
            return ControllerMode::ANALOG;
    }
    // Reached only by a value outside the three modes, which falls back to touch steering.
    return ControllerMode::DIGITAL;
}

// The two brake buttons for automatic acceleration are not in this list, so SwitchSteeringPanelTo
// sets them itself in both of its branches.
void SteeringPanels::disablePanels() {
    for (const auto* panel :
         {&hud_.ui.panelAnalogSteer, &hud_.ui.panelDigitalSteer, &hud_.ui.panelDigitalGasBrake,
          &hud_.ui.panelDigitalSteerAutoAcc, &hud_.ui.panelWheelSteer})
        HUDManager::show(*panel, false);
}

void SteeringPanels::SwitchSteeringPanelTo(ControllerMode controllerMode, AccelerationMode accelerationMode) {
    HUDObjects& ui = hud_.ui;
    disablePanels();
    GameStateManager::controllerMode = controllerMode;
    const bool manual = accelerationMode == AccelerationMode::MANUAL;
    switch (controllerMode) {
        case ControllerMode::ANALOG:
            HUDManager::show(ui.panelAnalogSteer, true);
            HUDManager::show(ui.arrows, false);  // "tap left or right" would contradict the tilt panel's hint
            break;
        case ControllerMode::DIGITAL:
            // Touch steering has a separate panel for each acceleration mode, whereas the wheel
            // uses the same one for both and only adds the pedals when manual.
            HUDManager::show(manual ? ui.panelDigitalSteer : ui.panelDigitalSteerAutoAcc, true);
            if (manual) HUDManager::show(ui.panelDigitalGasBrake, true);
            break;
        case ControllerMode::WHEEL:
            HUDManager::show(ui.panelWheelSteer, true);
            if (manual) HUDManager::show(ui.panelDigitalGasBrake, true);
            break;
    }
    GameStateManager::accelerationMode = accelerationMode;
    if (manual) {
        HUDManager::show(ui.buttonBrakeForAutoAccAnalog, false);
        HUDManager::show(ui.buttonBrakeForAutoAccDigital, false);
        // Manual driving starts with the gas released, until the player presses the pedal.
        hud_.gasPressed(false);
    } else {
        // Takes back the panel the ANALOG case showed above: tilt with automatic acceleration
        // leaves just its brake button. For the other modes it is hidden already.
        HUDManager::show(ui.panelAnalogSteer, false);
        const bool analog = controllerMode == ControllerMode::ANALOG;
        HUDManager::show(ui.buttonBrakeForAutoAccAnalog, analog);
        // WHEEL shares this button with DIGITAL, as only ANALOG has its own.
        HUDManager::show(ui.buttonBrakeForAutoAccDigital, !analog);
    }
    // Released in both modes, so a brake held during the switch does not carry over to the new
    // controls.
    hud_.brakePressed(false);
    // Has to come last, after both modes are stored, because the labels are chosen from the stored
    // values.
    showOptionValues();
}

void SteeringPanels::steeringTypePressed() {
    // For example, WHEEL with AUTO becomes ANALOG with AUTO.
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
    GameStateManager::hornEnabled = true;
    GameStateManager::selektorEnabled = true;
    HUDManager::show(hud_.ui.button_selektor, false);
    if (GameStateManager::hornEnabled || GameStateManager::selektorEnabled)
        HUDManager::show(hud_.ui.button_selektor, true);
}

void SteeringPanels::setupHUDForGameMode() {
    HUDManager::show(hud_.ui.spriteScoreUp1, false);
    HUDManager::show(hud_.ui.spriteScoreUp2, false);
    HUDManager::show(hud_.ui.panelTimeLeft, false);
    HUDManager::show(hud_.ui.panelCash, false);
}

// Sets label keys instead of finished text, and skips a label the scene does not have.
void SteeringPanels::showOptionValues() {
    if (eng::UILabel* l = hud_.ui.steeringValue.get()) {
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
    if (eng::UILabel* l = hud_.ui.accelerationValue.get())
        l->key = GameStateManager::accelerationMode == AccelerationMode::AUTO ? "label_acceleration_auto"
                                                                              : "label_acceleration_manual";
}
