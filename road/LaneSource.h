#pragma once
// The road's lanes as the player's car sees them: where each lane lies (world X of its centre line,
// lane 0 the leftmost, four lanes from left to right) and which traffic car is ahead in one. The traffic
// spawner ("RandomCarSpawner") answers, as it owns the lanes and the traffic in them; the car knows
// only this.
#include <vector>

#include "engine/scene/Component.h"

// A traffic car in a lane, as the headlight flash asks it to make way; its TrafficMover answers.
class LaneCar : public eng::Component {
public:
    virtual bool getLaneSwitched() const = 0;  // a lane change is under way
    virtual void makeWay() = 0;                // change lanes at the next chance, at the faster lateral speed
};

class LaneSource : public eng::Component {
public:
    virtual const std::vector<float>& getLanes() const = 0;
    // The nearest car in the lane whose body reaches into the window from `from` beyond our front (or,
    // for a negative `from`, beyond our rear) to `to` beyond our front; null when there is none.
    virtual LaneCar* getTrafficAhead(int laneNo, float ourPosZ, float frontLength, float backLength,
                                     float from, float to) const = 0;
};
