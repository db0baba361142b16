#pragma once
// Which on-screen controls the race shows: the control panels of the three steering schemes and two
// acceleration modes (switched from the options screen), the car-function buttons, and the race layout
// of the in-race display (score shown; time, cash and the score arrows hidden).
#include "core/GameEnums.h"

class HUDManager;

class SteeringPanels {
public:
    explicit SteeringPanels(HUDManager& hud) : hud_(hud) {}

    void SwitchSteeringPanelTo(ControllerMode controllerMode, AccelerationMode accelerationMode);
    // ANALOG -> DIGITAL -> WHEEL -> ANALOG, keeping the acceleration mode.
    void steeringTypePressed();
    void accelerationTypePressed();
    // Horn and headlight flash on; the flash button hidden and shown again.
    void showCarFunctionButtons();
    void setupHUDForGameMode();
    void disablePanels();  // every control panel hidden
    // The options screen's labels of the current modes, when it has them.
    void showOptionValues();

    static ControllerMode nextControllerMode(ControllerMode mode);

private:
    HUDManager& hud_;
};
