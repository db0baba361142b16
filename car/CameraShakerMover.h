#pragma once
// The chase camera: rolls down the road with the player's car, keeps a speed-dependent distance behind
// it and shakes on hits and crashes. It never turns; it moves along Z and jitters in X and Y inside a
// small box around where it started.
#include <glm/glm.hpp>

#include "core/RaceMeasures.h"
#include "engine/scene/Component.h"

class CarMover;

class CameraShakerMover : public eng::Component {
public:
    float speed = kSpeedFactor;  // world units per second per unit of car speed (the car's speedFactor)
    float distanceSmooth = 10;   // rate at which the distance error is closed, per second
    float shakeAmount = 10;      // strength of the shake
    float shakeDuration = 0;     // seconds of shaking left; shakes while 0 or more
    bool isShaking = false;

    glm::vec3 initCameraPos{0};  // where the scene put the camera: the centre of the shake
    float minCameraDistance = 0, maxCameraDistance = 0;  // car's extraCameraDistance + kCameraDistanceMin/Max
    float carCameraDistance = 0, carCameraDistanceToBe = 0;  // current and wanted distance along Z
    float curCarSpeed = 0;
    eng::Handle<CarMover> carMover;

    void shakeWithSpeed(float s);     // a road-edge hit (the car's speed) or a crash (three times it)
    void shakeWithDuration(float d);  // a light contact: same strength, new duration
    float getPosZ() const;

    void start() override;
    void update() override;
};
