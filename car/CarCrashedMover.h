#pragma once
// The player's wreck after a crash: it drifts on along the road at the crashed traffic car's speed
// divided by 2.1. On the car's object tagged "body"; off until a crash switches it on.
#include "engine/scene/Component.h"

class CarCrashedMover : public eng::Component {
public:
    float crashedTrafficSpeed = 0;  // speed units
    eng::Transform* carTransform = nullptr;

    // The player's speed is passed too but plays no part in the drift.
    void setCrashSpeed(float trafficSpeed, float mySpeed);

    void awake() override;
    void update() override;
};
