#pragma once
// Carries a crash's fireball, flames, sparks and debris on down the road with the momentum of the car
// that crashed, slowing as they go. The chase camera runs on at the car's speed after a crash and passes
// the wreck within a third of a second; the blast rolling on ahead of it is what the player sees of the
// crash until the results come up.
//
// On the root of the crash's explosion model; the car is the one tagged "body", read when it is created.
#include "engine/scene/Component.h"

class ExplosionDrift : public eng::Component {
public:
    float momentum = 0.985f;  // share of the car's road speed the blast starts with
    float drag = 0.1f;        // share of its speed lost per second

    float roadSpeed = 0;  // world units per second now

    void awake() override;
    void update() override;
};
