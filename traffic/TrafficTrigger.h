#pragma once
// A trigger volume on a traffic car (the object with its TrafficMover and TrafficCrashedMover, which
// must have a parent): when the player's car body enters it, the traffic car is marked as crashed,
// knocked back a unit, slowed to the player's speed - 2 and a hit is heard; the parent object is pushed
// forward by the player's speed x 0.02 every time, also once the player has crashed.
#include "engine/scene/Component.h"

class CarMover;
class SoundManager;
class TrafficCrashedMover;
class TrafficMover;

class TrafficTrigger : public eng::Component {
public:
    eng::Handle<CarMover> carMover;  // tag "body"
    eng::Handle<TrafficMover> trafficMover;
    eng::Handle<TrafficCrashedMover> trafficCrashedMover;
    eng::Handle<SoundManager> soundManager;  // "SoundManager"

    void start() override;
    void onTriggerEnter(eng::BoxTrigger& other) override;
};
