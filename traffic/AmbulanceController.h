#pragma once
// The warning lights of an ambulance: while its siren is on they flash alternately, half a second each.
// The siren's sound is the audio source of the car's child "siren", switched by the TrafficMover. The
// same component on the player's car (the object tagged "body") hides its siren bodies while the car
// blinks after a continue: it hears the car's state move to BLINKING and back to GOING.
#include "engine/scene/Component.h"

class AmbulanceController : public eng::Component {
public:
    bool sirenOn = false;
    bool isLeftOn = false;                               // the left light is the lit one in this phase
    eng::Handle<eng::GameObject> leftSiren, rightSiren;  // template data: the warning-light objects
    eng::Handle<eng::GameObject> left_siren_obj, left_siren_obj_alt, right_siren_obj;  // each optional
    bool isRunning = false;  // a flashing sequence runs

    void start() override;  // wakes the warning lights once, so their first flash in a race makes nothing
    void setSirenOn(bool turnOn);
    eng::Sequence runSiren();
    void blinkStarted();
    void blinkFinished();

    void awake() override;

private:
    bool blinking_ = false;  // on the player's car: blinkStarted was the last of the two
};
