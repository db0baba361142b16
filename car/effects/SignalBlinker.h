#pragma once
// A turn-signal lamp of a traffic car: blinks its renderer while switched on.
#include "engine/scene/Component.h"

namespace eng {
class MeshRenderer;
}

class SignalBlinker : public eng::Component {
public:
    float signalLength = 0.3f;  // seconds per blink phase
    bool signalOn = false;
    float curSignalTimer = 0;                   // seconds
    eng::Handle<eng::GameObject> signalMirror;  // the child "signal_mirror" (its reflection)

    // Switches the lamp on (blinking) or off. A later call with false ends a running blink.
    eng::Sequence setSignalOn(bool on);

    void awake() override;

private:
    eng::Handle<eng::MeshRenderer> lamp_;
};
