#pragma once
// What the player's contacts need of the traffic car they touched (the parent of the volume touched).
// The traffic car's TrafficCrashedMover answers; the car knows only this.
#include "engine/scene/Component.h"

class TrafficContact : public eng::Component {
public:
    // Whether this belongs to a traffic car that drives (false: a layout fault, the contact is ignored).
    virtual bool isTrafficCar() const = 0;
    virtual float contactSpeed() const = 0;  // the traffic car's speed now
    virtual bool knockedOut() const = 0;     // already out of the flow, braking to a stop
    // Out of the flow: it brakes to a stop with its hazard lights and stop lights on, then blinks out.
    virtual void knockOut() = 0;
};
