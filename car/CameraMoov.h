#pragma once
// Moves its object forward along the road at a steady 8 units per second (a slow drifting view).
#include "engine/scene/Component.h"

class CameraMoov : public eng::Component {
public:
    float unitsPerSecond = 8;  // world units per second along +Z

    void update() override;
};
