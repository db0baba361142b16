#pragma once
// The share button: a click shares a screenshot of the race. Sits next to a UIButton.
#include "engine/scene/Component.h"

class CarControls;

class ShareButton : public eng::Component {
public:
    eng::Handle<CarControls> osdManager;  // the race screen, found when created

    void awake() override;
    void onClick() override;
};
