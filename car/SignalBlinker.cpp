/*
 * Blinks a lamp by switching its renderer on and off from a sequence that resumes once a frame
 * until the signal flag is cleared.
 */
#include "car/SignalBlinker.h"

#include "core/GameStateManager.h"
#include "engine/graphics/MeshRenderer.h"
#include "engine/scene/Time.h"
#include "engine/scene/TypeRegistry.h"

ENG_COMPONENT(SignalBlinker) {
    t.field("signalLength", &SignalBlinker::signalLength);
    t.state("signalOn", &SignalBlinker::signalOn);
    t.state("curSignalTimer", &SignalBlinker::curSignalTimer);
}

void SignalBlinker::awake() {
    lamp_ = getComponent<eng::MeshRenderer>();
    if (eng::Transform* mirror = transform().find("signal_mirror")) {
        signalMirror = &mirror->gameObject();
        if (!GameStateManager::canShowFlares()) mirror->gameObject().setActive(false);
    }
}

eng::Sequence SignalBlinker::setSignalOn(bool on) {
    curSignalTimer = 0;
    signalOn = on;
    if (eng::MeshRenderer* r = lamp_.get()) r->setEnabled(on);
    if (!on) co_return;
    // Switching off clears the flag, so a waiting loop ends here on its next resume, before it can
    // light the lamp again.
    while (signalOn) {
        // Time past the limit is dropped: with a length of 0.5 and frames of 0.2 seconds, the lamp
        // flips at 0.6 and counts from zero again.
        if (curSignalTimer > signalLength) {
            if (eng::MeshRenderer* r = lamp_.get()) r->setEnabled(!r->enabled());
            curSignalTimer = 0;
        }
        curSignalTimer += time().deltaTime;
        co_await eng::nextFrame();
    }
}
