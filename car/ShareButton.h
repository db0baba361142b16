#pragma once
// The share button: a click shares a screenshot of the race. Sits next to a UIButton.
#include "engine/scene/Component.h"

class HUDManager;

class ShareButton : public eng::Component {
public:
    eng::Handle<HUDManager> osdManager;  // the race screen, found when created

    void awake() override;
    void onClick() override;
};
