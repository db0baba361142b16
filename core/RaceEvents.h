#pragma once
// What happens in a race, as events on the world's event channel (engine/scene/EventChannel.h): the
// player's car and the traffic publish them, the scoring, the race screen and the sound listen, so
// that none of the publishers knows its listeners. docs/architecture.md has the whole table.
//
// All but RocketHit are queued (publish): they are heard in the frame's event pass, after the steps
// that raised them, in the order they happened.
#include <glm/glm.hpp>

#include "engine/scene/Handle.h"

namespace eng {
class GameObject;
}

// The player has passed a traffic car (the traffic car tells, at a fixed step): once per car and trip,
// never for a car crashed into, and only while the player's car is GOING.
struct CarPassed {
    float posX = 0;      // world X of the traffic car passed
    float carSpeed = 0;  // the player's speed at that moment
};

// A light contact that knocked a traffic car out of the flow: the player was less than 5 speed units
// faster than it. A contact with a car already knocked out tells nothing.
struct LightContact {
    float mySpeed = 0, trafficSpeed = 0;  // speed units
    bool side = false;                    // a side volume; else the rear one
};

// A crash: the player was 5 or more speed units faster than the traffic car touched. The car's state
// moves to CRASHED at the same moment, and that change is heard at once (CarStateChanged).
struct Crash {
    float mySpeed = 0, trafficSpeed = 0;  // speed units
};

// The player's car hit the road edge: once, until it has been 1.5 units inside the edge again.
struct RoadEdgeHit {
    float speed = 0;  // the player's speed
};

// The player's car was made faster (the race screen's speed-up schedule).
struct SpeedUp {
    float amount = 0;  // speed units added
    float speed = 0;   // the speed now
};

// A rocket hit a traffic car's volume and switched the car off. Heard at once (publishNow): the traffic
// pool takes the car back at its next step.
struct RocketHit {
    eng::Handle<eng::GameObject> target;  // the object switched off (the volume's parent)
    glm::vec3 at{0};                      // where the volume was
};
