#include "car/effects/SignalBlinker.h"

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

// Each blink keeps its own timer (curSignalTimer shows the latest), so two blinks started together flip
// the lamp in the same frames and cancel out.
eng::Sequence SignalBlinker::setSignalOn(bool on) {
    float timer = 0;
    curSignalTimer = 0;
    signalOn = on;
    if (eng::MeshRenderer* r = lamp_.get()) r->setEnabled(on);
    if (!on) co_return;
    while (signalOn) {
        if (timer > signalLength) {
            if (eng::MeshRenderer* r = lamp_.get()) r->setEnabled(!r->enabled());
            timer = 0;
        }
        timer += time().deltaTime;
        curSignalTimer = timer;
        co_await eng::nextFrame();
    }
}
