#pragma once
// The gas control: held down, the car is told the gas is pressed; lifted, released. Sits next to a UIButton.
#include "engine/scene/Component.h"

class CarControls;

class GasButton : public eng::Component {
public:
    eng::Handle<CarControls> hudManager;  // the race screen, found when created

    void awake() override;
    void onPress(bool down) override;
};
