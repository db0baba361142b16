#pragma once
// A race controller for a race scene without any race screen: no countdown, pause, score or results.
// It puts the race straight into the running state, sets the control scheme from the saved settings,
// relays gas and brake to the car, and quits the game on the back key.
#include <string>

#include "core/GameEnums.h"
#include "car/CarControls.h"

class CarMover;
class SoundManager;

class HUDManagerNoUI : public CarControls {
public:
    eng::Handle<CarMover> carMover;          // the player's car, from the object tagged "body"
    eng::Handle<SoundManager> soundManager;  // "SoundManager"

    void SwitchSteeringPanelTo(ControllerMode controllerMode, AccelerationMode accelerationMode);
    void gasPressed(bool pressed) override;
    void brakePressed(bool pressed) override;
    // The other controls drive the car itself; there is no pause, no flash and nothing to share.
    void leftPressed(bool pressed) override;
    void rightPressed(bool pressed) override;
    void selektorPressed(bool /*pressed*/) override {}
    void sirenPressed() override;
    void shareScreenPressed() override {}
    void pausePressed() override {}
    bool dialogOpen() const override { return false; }
    void setupSleepTimeout();
    void CountDown();

    // The saved modes as the race reads them: missing, empty or "MANUAL" is MANUAL, anything else AUTO;
    // missing, empty or "TILT" is ANALOG (tilt), anything else DIGITAL (touch buttons).
    static AccelerationMode accelerationModeFromSaved(const std::string& saved);
    static ControllerMode controllerModeFromSaved(const std::string& saved);

    void start() override;
    void update() override;
};
