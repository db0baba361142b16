#pragma once
// Sits on each traffic car beside its TrafficMover. Owns the car's stop lights and hazard signals and,
// switched on after a contact with the player, brakes the car to a standstill (20 speed units a
// second); the standstill makes the car blink out and go back to the pool. Off in the car template: only
// a contact switches it on, the car's reset switches it off, and while it is on the car is never
// reported as passed.
#include "car/TrafficContact.h"

class SignalBlinker;
class TrafficMover;

class TrafficCrashedMover : public TrafficContact {
public:
    eng::Handle<TrafficMover> trafficMover;
    eng::Handle<SignalBlinker> leftSignal, rightSignal;  // "signal_left", "signal_right"
    eng::Handle<eng::GameObject> leftStop, rightStop;    // "stop_left", "stop_right"
    eng::Handle<eng::GameObject> leftStopMirror,
        rightStopMirror;  // their "left_flare_mirror", "right_flare_mirror"
    eng::Transform* myTransform = nullptr;
    bool stopsOn = false;

    void turnStopsOn(bool so);
    void turnSignalsOn(bool so);  // both signals together: hazard lights
    // A signal lamp switched off, as its setSignalOn(false) does, without starting a sequence for it: a
    // running blink ends by itself at its next frame once signalOn is cleared.
    static void switchSignalOff(SignalBlinker& signal);
    void turnFlareMirrorsOff();
    bool isStopsOn() const { return stopsOn; }

    // The player's contacts: switched on (braking) with hazard and stop lights, once per contact that
    // counts.
    bool isTrafficCar() const override;
    float contactSpeed() const override;
    bool knockedOut() const override { return enabled(); }
    void knockOut() override;

    void awake() override;
    void update() override;
};
