#pragma once
// The wheel holders and the shadow of a car follow marker objects on its body: fully along the road,
// only partly sideways and with only some of the body's roll and yaw, so that the wheels stay on the
// road while the body leans. Shared by the player's car (CarMover) and the stand-alone WheelMover.
#include <string>

#include "engine/scene/GameObject.h"
#include "engine/scene/Handle.h"

class WheelRig {
public:
    // Finds every marker, follower and wheel mesh by name under `root` and records the wheels' heights
    // and the shadow's X angle. Throws eng::LoadError naming `owner` and the first missing object.
    void setUp(eng::Transform& root, const std::string& owner);
    bool ready() const { return ready_; }

    // The follow-up; `suspension` also lifts and drops the wheels of one side with the lean.
    void follow(bool suspension);
    // Turns each wheel mesh about its own X axis: the left wheels forward, the right ones backward.
    void spin(float degrees);

    // Heights of the wheel meshes and the shadow's X angle when the car was set up.
    float wheelFirstPosY_FL = 0, wheelFirstPosY_FR = 0, wheelFirstPosY_RL = 0, wheelFirstPosY_RR = 0;
    float shadowFirstRotX = 0;

    enum Role { FrontLeft, FrontRight, RearLeft, RearRight, Shadow, RoleCount };
    eng::Handle<eng::GameObject> marker[RoleCount];    // on the body: "front_left_dummy", ...
    eng::Handle<eng::GameObject> follower[RoleCount];  // wheel holders "front_left", ... and "shadow_car"
    eng::Handle<eng::GameObject> wheel[4];             // "wheel_FL", ... inside the holders

private:
    bool ready_ = false;
};
