#pragma once
// Where the road's lanes lie, for the player's car: world X of each lane's centre line, lane 0 the
// leftmost, four lanes from left to right. The traffic spawner ("RandomCarSpawner") answers, as it owns
// the road's lanes; the car knows only this.
#include <vector>

#include "engine/scene/Component.h"

class LaneSource : public eng::Component {
public:
    virtual const std::vector<float>& getLanes() const = 0;
};
