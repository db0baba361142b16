#pragma once
// Owns the traffic of a race and answers where the road's lanes lie. One object named
// "RandomCarSpawner" per race scene.
#include <vector>

#include "engine/scene/Component.h"

class RandomCarSpawner : public eng::Component {
public:
    std::vector<float> lanes;  // world X of lanes 0 (leftmost) to 3, scene data

    const std::vector<float>& getLanes() const { return lanes; }

    void awake() override;
};
