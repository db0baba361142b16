/*
 * Slows a hit traffic car and switches its light objects; the speed itself stays in TrafficMover,
 * which is read and written through a handle. Awake looks the lights up by child name, and later
 * calls go through those handles and do nothing when a part is absent. knockOut() switches the
 * component on, which starts the braking in update() and also marks the contact as counted.
 * TrafficMover reads that mark before it reports a pass, and its reset() clears it.
 */
#include "traffic/TrafficCrashedMover.h"

#include <algorithm>

#include "car/effects/SignalBlinker.h"
#include "core/GameStateManager.h"
#include "engine/graphics/MeshRenderer.h"
#include "engine/scene/ObjectSearch.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/scene/World.h"
#include "traffic/TrafficMover.h"

ENG_COMPONENT(TrafficCrashedMover) {
    t.state("stopsOn", &TrafficCrashedMover::stopsOn);
}

void TrafficCrashedMover::awake() {
    myTransform = &transform();
    eng::Transform& me = transform();
    trafficMover = getComponent<TrafficMover>();
    if (eng::GameObject* o = eng::findNamedInside(me, "signal_left"))
        leftSignal = o->getComponent<SignalBlinker>();
    if (eng::GameObject* o = eng::findNamedInside(me, "signal_right"))
        rightSignal = o->getComponent<SignalBlinker>();
    if (eng::GameObject* stop = eng::findNamedInside(me, "stop_left")) {
        leftStop = stop;
        if (eng::Transform* m = stop->transform().find("left_flare_mirror"))
            leftStopMirror = &m->gameObject();
    }
    if (eng::GameObject* stop = eng::findNamedInside(me, "stop_right")) {
        rightStop = stop;
        if (eng::Transform* m = stop->transform().find("right_flare_mirror"))
            rightStopMirror = &m->gameObject();
    }
    if (!GameStateManager::canShowFlares()) turnFlareMirrorsOff();
    stopsOn = false;
}

// Braking to a standstill; at speed 5 or less the car itself starts blinking out.
void TrafficCrashedMover::update() {
    TrafficMover* tm = trafficMover.get();
    if (!tm) return;
    const float speed = tm->getSpeed();
    // From speed 60 this alone takes 3 s to reach 0. The clamp keeps the last frame from going
    // below zero, which would make the car roll backwards.
    if (speed > 0) tm->setSpeed(std::max(0.0f, speed - 20 * time().deltaTime));
}

bool TrafficCrashedMover::isTrafficCar() const {
    return trafficMover.get() != nullptr;
}

float TrafficCrashedMover::contactSpeed() const {
    const TrafficMover* tm = trafficMover.get();
    return tm ? tm->getSpeed() : 0;
}

void TrafficCrashedMover::knockOut() {
    // From here on knockedOut() answers true, so the switch is both the brake and the record of
    // the contact.
    setEnabled(true);
    turnSignalsOn(true);
    turnStopsOn(true);
}

// The mirrors under the stop lights stay off: they are inactive children.
void TrafficCrashedMover::turnStopsOn(bool so) {
    eng::GameObject* left = leftStop.get();
    eng::GameObject* right = rightStop.get();
    // Both lights or neither: with one missing, stopsOn keeps its old value as well.
    if (!left || !right) return;
    left->setActive(so);
    right->setActive(so);
    stopsOn = so;
}

void TrafficCrashedMover::turnSignalsOn(bool so) {
    SignalBlinker* left = leftSignal.get();
    SignalBlinker* right = rightSignal.get();
    if (!left || !right) return;
    if (!so) {  // every reset and blink-out comes here: no sequence is needed to switch off
        switchSignalOff(*left);
        switchSignalOff(*right);
        return;
    }
    startSequence(left->setSignalOn(true));
    startSequence(right->setSignalOn(true));
}

void TrafficCrashedMover::switchSignalOff(SignalBlinker& signal) {
    // Clearing the timer lets the next blink begin with a full phase.
    signal.curSignalTimer = 0;
    signal.signalOn = false;
    if (auto* lamp = signal.getComponent<eng::MeshRenderer>()) lamp->setEnabled(false);
}

void TrafficCrashedMover::turnFlareMirrorsOff() {
    if (eng::GameObject* m = leftStopMirror.get()) m->setActive(false);
    if (eng::GameObject* m = rightStopMirror.get()) m->setActive(false);
}
