#pragma once
// The brake control: held down, the car holds its speed; lifted, it accelerates again. Sits next to a
// UIButton.
#include "engine/scene/Component.h"

class CarControls;

class BrakeButton : public eng::Component {
public:
    eng::Handle<CarControls> hudManager;  // the race screen, found when created

    void awake() override;
    void onPress(bool down) override;
};
