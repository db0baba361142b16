#pragma once
// Which on-screen controls the race shows: the control panels of the three steering schemes and two
// acceleration modes (switched from the options screen), the car-function buttons, and the race layout
// of the in-race display (score shown; time, cash and the score arrows hidden).
#include "core/GameEnums.h"
#include "engine/scene/Handle.h"

class CarMover;
struct HUDObjects;

class SteeringPanels {
public:
    // `ui` holds the panels; `car` is the player's car, whose pedals a switch releases.
    SteeringPanels(const HUDObjects& ui, const eng::Handle<CarMover>& car) : ui_(ui), car_(car) {}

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
    const HUDObjects& ui_;
    const eng::Handle<CarMover>& car_;
};
