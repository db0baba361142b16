#pragma once
// The options' usage-statistics switch: shows whether analytics are on when it starts and switches them
// (stored by the platform) when the player flips it. Sits on an object with a UIToggle.
#include "engine/scene/Component.h"

class AnalyticsToggle : public eng::Component {
public:
    void start() override;
    void onValueChanged() override;

private:
    bool showing_ = false;  // while start() sets the toggle, its change is not the player's
};
