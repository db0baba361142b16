#pragma once
// Keeps a car's wheel holders and shadow on its body's markers every frame, for a car whose own driving
// component does not (the player's car does it in CarMover).
#include "car/WheelRig.h"
#include "engine/scene/Component.h"

class WheelMover : public eng::Component {
public:
    WheelRig wheels;

    void start() override;
    void update() override;
};
