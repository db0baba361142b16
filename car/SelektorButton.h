#pragma once
// The headlight-flash control: held down, lights and horn are on; the touch down also asks the car ahead to
// make way. Sits next to a UIButton.
#include "engine/scene/Component.h"

class CarControls;

class SelektorButton : public eng::Component {
public:
    eng::Handle<CarControls> hudManager;  // the race screen, found when created

    void awake() override;
    void onPress(bool down) override;
};
